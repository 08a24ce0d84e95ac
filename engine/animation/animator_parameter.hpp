// AnimatorParameter: a named value (float, int, bool or trigger) that game code sets on an
// animator and its controller's transitions test.
#pragma once

#include <string>

#include "engine/core/field_codec.hpp"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float floatValue = 0.0f;
  int intValue = 0;
  bool boolValue = false;  // also a trigger's "set" state
  // Speed of a damped float on its way to its target (SetFloat with a damping time).
  float dampVelocity = 0.0f;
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
