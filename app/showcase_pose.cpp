// Showcase pose: puts a model of the showcase scenes (assets/showcase) into the state a screenshot
// shows, the way the gameplay components would: sets parameters on the model's animator (its own
// or its body's) when the scene starts, and shows parts that the gameplay shows (the dragon's
// fire). It also hears the enemy car's end of transformation, as the enemy robot would.
#include <string>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/platform/log.hpp"

namespace app {

class ShowcasePose : public engine::Behaviour {
 public:
  std::vector<engine::AnimatorParameter> parameters;
  std::vector<std::string> show;  // paths below this object

  void TransformationComplete() {
    engine::Debug::Log(gameObject()->name() + " has become a robot");
  }

  void Start() override {
    auto* animator = GetComponentInChildren<engine::Animator>();
    for (const engine::AnimatorParameter& p : parameters) {
      if (animator == nullptr) break;
      switch (p.type) {
        case engine::AnimatorParameterType::Float:
          animator->SetFloat(p.name, p.floatValue);
          break;
        case engine::AnimatorParameterType::Int:
          animator->SetInteger(p.name, p.intValue);
          break;
        case engine::AnimatorParameterType::Bool:
          animator->SetBool(p.name, p.boolValue);
          break;
        case engine::AnimatorParameterType::Trigger:
          if (p.boolValue) animator->SetTrigger(p.name);
          break;
      }
    }
    for (const std::string& path : show) {
      engine::Transform* part = transform()->Find(path);
      if (part == nullptr) {
        engine::Debug::LogError("ShowcasePose on " + gameObject()->path() + ": no part \"" + path +
                                "\"");
        continue;
      }
      part->gameObject()->SetActive(true);
    }
  }
};

ROBOCITY_REGISTER(ShowcasePose, t) {
  t.Field("parameters", &ShowcasePose::parameters)
      .Field("show", &ShowcasePose::show)
      .Method("TransformationComplete", &ShowcasePose::TransformationComplete);
}

}  // namespace app
