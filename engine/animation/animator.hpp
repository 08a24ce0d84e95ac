// Animator: the parameters of an animation controller (float, int, bool, trigger) that game code
// sets and reads. States, transitions and animation events join with gameplay; a parameter set
// by code that the controller does not declare is added on the spot.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/field_codec.hpp"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float floatValue = 0.0f;
  int intValue = 0;
  bool boolValue = false;  // also a trigger's "set" state
};

class Animator : public Behaviour {
 public:
  // Declared parameters with their start values, from scene data.
  std::vector<AnimatorParameter> parameters;
  float speed = 1.0f;

  void SetFloat(std::string_view name, float value);
  [[nodiscard]] float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  [[nodiscard]] int GetInteger(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  [[nodiscard]] bool GetBool(std::string_view name) const;
  // A trigger stays set until a transition consumes it or ResetTrigger clears it.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  [[nodiscard]] bool IsTriggerSet(std::string_view name) const;
  [[nodiscard]] bool HasParameter(std::string_view name) const;
  [[nodiscard]] const AnimatorParameter* FindParameter(std::string_view name) const;

 private:
  AnimatorParameter& Parameter(std::string_view name, AnimatorParameterType type);
};

}  // namespace engine

ROBOCITY_ENUM_NAMES(engine::AnimatorParameterType, {"Float", engine::AnimatorParameterType::Float},
                    {"Int", engine::AnimatorParameterType::Int},
                    {"Bool", engine::AnimatorParameterType::Bool},
                    {"Trigger", engine::AnimatorParameterType::Trigger});

ROBOCITY_RECORD(engine::AnimatorParameter, r) {
  r.Field("name", &engine::AnimatorParameter::name)
      .Field("type", &engine::AnimatorParameter::type)
      .Field("float", &engine::AnimatorParameter::floatValue)
      .Field("int", &engine::AnimatorParameter::intValue)
      .Field("bool", &engine::AnimatorParameter::boolValue);
}
