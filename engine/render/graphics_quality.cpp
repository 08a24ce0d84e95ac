#include "engine/render/graphics_quality.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct QualityState {
  float resolutionScale = 1.0f;
  bool shadows = true;
};

QualityState& State() {
  static QualityState state;
  return state;
}

}  // namespace

void GraphicsQuality::Set(float resolutionScale, bool shadows) {
  State() = {std::clamp(resolutionScale, kMinResolutionScale, 1.0f), shadows};
}

float GraphicsQuality::resolutionScale() {
  return State().resolutionScale;
}

bool GraphicsQuality::shadows() {
  return State().shadows;
}

int GraphicsQuality::Scaled(int size) {
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * resolutionScale())));
}

void GraphicsQuality::ResetClassState() {
  State() = {};
}

}  // namespace engine
