#include "engine/animation/animator.hpp"

#include <algorithm>

#include "engine/core/registry.hpp"

namespace engine {

ROBOCITY_REGISTER(Animator, t) {
  t.Field("parameters", &Animator::parameters).Field("speed", &Animator::speed);
}

const AnimatorParameter* Animator::FindParameter(std::string_view name) const {
  auto it = std::find_if(parameters.begin(), parameters.end(),
                         [&](const AnimatorParameter& p) { return p.name == name; });
  return it == parameters.end() ? nullptr : &*it;
}

bool Animator::HasParameter(std::string_view name) const {
  return FindParameter(name) != nullptr;
}

AnimatorParameter& Animator::Parameter(std::string_view name, AnimatorParameterType type) {
  if (const AnimatorParameter* found = FindParameter(name)) {
    return const_cast<AnimatorParameter&>(*found);
  }
  AnimatorParameter added;
  added.name = std::string(name);
  added.type = type;
  parameters.push_back(std::move(added));
  return parameters.back();
}

void Animator::SetFloat(std::string_view name, float value) {
  Parameter(name, AnimatorParameterType::Float).floatValue = value;
}

float Animator::GetFloat(std::string_view name) const {
  const AnimatorParameter* p = FindParameter(name);
  return p != nullptr ? p->floatValue : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
  Parameter(name, AnimatorParameterType::Int).intValue = value;
}

int Animator::GetInteger(std::string_view name) const {
  const AnimatorParameter* p = FindParameter(name);
  return p != nullptr ? p->intValue : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
  Parameter(name, AnimatorParameterType::Bool).boolValue = value;
}

bool Animator::GetBool(std::string_view name) const {
  const AnimatorParameter* p = FindParameter(name);
  return p != nullptr && p->boolValue;
}

void Animator::SetTrigger(std::string_view name) {
  Parameter(name, AnimatorParameterType::Trigger).boolValue = true;
}

void Animator::ResetTrigger(std::string_view name) {
  Parameter(name, AnimatorParameterType::Trigger).boolValue = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  const AnimatorParameter* p = FindParameter(name);
  return p != nullptr && p->type == AnimatorParameterType::Trigger && p->boolValue;
}

}  // namespace engine
