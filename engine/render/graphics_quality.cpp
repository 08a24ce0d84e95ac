#include "engine/render/graphics_quality.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
struct GraphicsQuality::State {
  float resolutionScale = 1.0f;
  bool shadows = true;
};

GraphicsQuality::State& GraphicsQuality::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

void GraphicsQuality::Set(float resolutionScale, bool shadows) {
  state() = {std::clamp(resolutionScale, kMinResolutionScale, 1.0f), shadows};
}

float GraphicsQuality::resolutionScale() {
  return state().resolutionScale;
}

bool GraphicsQuality::shadows() {
  return state().shadows;
}

int GraphicsQuality::Scaled(int size) {
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * resolutionScale())));
}

void GraphicsQuality::ResetClassState() {
  state() = {};
}

}  // namespace engine
