// Demo panel of the second scene: its OK button is bound in scene data; pressing it updates the
// status label.
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/platform/log.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/text.hpp"

namespace app {

class DemoPanel : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> status;

  void Awake() override { engine::Debug::Log("DemoPanel.Awake"); }
  void Start() override { engine::Debug::Log("DemoPanel.Start"); }
  void OnOk(int code) {
    engine::Debug::Log("OK pressed with " + std::to_string(code));
    if (status) status->text = "pressed " + std::to_string(++presses_);
  }

 private:
  int presses_ = 0;
};

ROBOCITY_REGISTER(DemoPanel, t) {
  t.Field("status", &DemoPanel::status).Method("OnOk", &DemoPanel::OnOk);
}

}  // namespace app
