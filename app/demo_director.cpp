// Demo scene controller: shows the lifecycle, a routine, a delayed call, a surviving object and a
// scene change in the log of a headless run.
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/log.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/routine.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/text.hpp"

namespace app {

// Two timers start together in Start: the greeting after 1 s, and a countdown that ends in the
// scene change. With the defaults the countdown waits 3 x 0.5 = 1.5 s, so the greeting comes
// first; a shorter countdown can load the next scene before it.
class DemoDirector : public engine::Behaviour {
 public:
  std::string nextScene = "Demo Second";
  float countdownStep = 0.5f;
  int countdown = 3;
  engine::Ref<engine::Text> status;
  engine::Ref<engine::GameObject> keeper;

  void Awake() override { engine::Debug::Log("DemoDirector.Awake"); }
  void OnEnable() override { engine::Debug::Log("DemoDirector.OnEnable"); }
  void Start() override {
    engine::Debug::Log("DemoDirector.Start");
    // Has to happen before Countdown loads the next scene, or the keeper would go with this one.
    // An unset keeper is allowed.
    if (keeper) DontDestroyOnLoad(keeper.Get());
    Invoke("ShowGreeting", 1.0f);
    StartCoroutine(Countdown(), "Countdown");
  }
  void Update() override {
    // The flag limits the log to one line, though Update runs every frame.
    if (!sawUpdate_) {
      sawUpdate_ = true;
      engine::Debug::Log("DemoDirector first Update at frame " +
                         std::to_string(engine::Time::frameCount()));
    }
  }
  void OnDisable() override { engine::Debug::Log("DemoDirector.OnDisable"); }
  void OnDestroy() override { engine::Debug::Log("DemoDirector.OnDestroy"); }

  void ShowGreeting() {
    engine::Debug::Log("delayed call ShowGreeting");
    if (status) status->text = "greeting shown";
  }

 private:
  engine::Routine Countdown() {
    // A countdown of 3 logs 3, 2, 1 with a wait after each. Zero or a negative value skips the
    // loop and loads the scene with no wait.
    for (int left = countdown; left > 0; --left) {
      engine::Debug::Log("countdown " + std::to_string(left));
      co_await engine::WaitForSeconds{countdownStep};
    }
    engine::Debug::Log("countdown done, loading " + nextScene);
    engine::SceneManager::LoadScene(nextScene);
  }

  bool sawUpdate_ = false;
};

// ShowGreeting is listed because Invoke finds it by name; Countdown is called directly and needs
// no entry.
ROBOCITY_REGISTER(DemoDirector, t) {
  t.Field("nextScene", &DemoDirector::nextScene)
      .Field("countdownStep", &DemoDirector::countdownStep)
      .Field("countdown", &DemoDirector::countdown)
      .Field("status", &DemoDirector::status)
      .Field("keeper", &DemoDirector::keeper)
      .Method("ShowGreeting", &DemoDirector::ShowGreeting);
}

}  // namespace app
