// Demo object that survives scene changes: its repeating delayed call goes on in the next scene.
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/platform/log.hpp"
#include "engine/core/registry.hpp"

namespace app {

class DemoKeeper : public engine::Behaviour {
 public:
  float interval = 1.0f;

  void Start() override { InvokeRepeating("Tick", interval, interval); }
  void Tick() { engine::Debug::Log("keeper tick " + std::to_string(++ticks_)); }

 private:
  int ticks_ = 0;
};

ROBOCITY_REGISTER(DemoKeeper, t) {
  t.Field("interval", &DemoKeeper::interval).Method("Tick", &DemoKeeper::Tick);
}

}  // namespace app
