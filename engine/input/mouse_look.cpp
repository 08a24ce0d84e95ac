#include "engine/input/mouse_look.hpp"

#include <algorithm>

namespace engine {
struct MouseLook::State {
  float sensitivity = 1.0f;
  bool invertY = false;
};

MouseLook::State& MouseLook::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

void MouseLook::Set(float sensitivity, bool invertY) {
  state() = {std::clamp(sensitivity, kMinSensitivity, kMaxSensitivity), invertY};
}

float MouseLook::sensitivity() {
  return state().sensitivity;
}

bool MouseLook::invertY() {
  return state().invertY;
}

Vector2 MouseLook::Axes(float dx, float dy) {
  const State& s = state();
  return {dx * s.sensitivity, (s.invertY ? -dy : dy) * s.sensitivity};
}

void MouseLook::ResetClassState() {
  state() = {};
}

}  // namespace engine
