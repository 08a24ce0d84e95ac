#include "engine/input/mouse_look.hpp"

#include <algorithm>

namespace engine {
namespace {

struct LookState {
  float sensitivity = 1.0f;
  bool invertY = false;
};

LookState& State() {
  static LookState state;
  return state;
}

}  // namespace

void MouseLook::Set(float sensitivity, bool invertY) {
  State() = {std::clamp(sensitivity, kMinSensitivity, kMaxSensitivity), invertY};
}

float MouseLook::sensitivity() {
  return State().sensitivity;
}

bool MouseLook::invertY() {
  return State().invertY;
}

Vector2 MouseLook::Axes(float dx, float dy) {
  const LookState& s = State();
  return {dx * s.sensitivity, (s.invertY ? -dy : dy) * s.sensitivity};
}

void MouseLook::ResetClassState() {
  State() = {};
}

}  // namespace engine
