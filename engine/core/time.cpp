/*
 * Clock reads and writes go straight to the single world object and nothing is kept here, so
 * time() and deltaTime() can answer differently inside a fixed step than later in the same frame.
 */
#include "engine/core/time.hpp"

#include "engine/core/world.hpp"

namespace engine {

using detail::TheWorld;

double Time::time() {
  const auto& w = TheWorld();
  return w.inFixedStep ? w.fixedTime : w.time;
}

float Time::deltaTime() {
  const auto& w = TheWorld();
  return w.inFixedStep ? w.fixedDeltaTime : w.deltaTime;
}

double Time::unscaledTime() {
  return TheWorld().unscaledTime;
}
float Time::unscaledDeltaTime() {
  return TheWorld().unscaledDeltaTime;
}
double Time::realtimeSinceStartup() {
  return TheWorld().RealNow();
}
double Time::fixedTime() {
  return TheWorld().fixedTime;
}
float Time::fixedDeltaTime() {
  return TheWorld().fixedDeltaTime;
}

void Time::SetFixedDeltaTime(float seconds) {
  // Zero, negative and NaN steps are ignored and the former step stays.
  if (seconds > 0.0f) TheWorld().fixedDeltaTime = seconds;
}

std::int64_t Time::frameCount() {
  return TheWorld().frameCount;
}
float Time::timeScale() {
  return TheWorld().timeScale;
}
void Time::SetTimeScale(float scale) {
  TheWorld().timeScale = scale > 0.0f ? scale : 0.0f;
}

double Time::timeSinceLevelLoad() {
  auto& w = TheWorld();
  const auto* scene = w.FindScene(w.activeScene());
  // Counts on w.time even inside a fixed step, where time() would give fixedTime.
  return scene ? w.time - scene->loadTime : w.time;
}

}  // namespace engine
