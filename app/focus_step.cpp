/*
 * Queues SDL focus events for the game's window on a scenario's behalf and checks how long the
 * focus has been away. FocusStep queues the event, then sets or clears the time in LostAt, and
 * ExpectUnfocusedFor measures from that time. RegisterFocusStep has to run before a script uses
 * either.
 */
#include "app/focus_step.hpp"

#include <SDL2/SDL.h>

#include <chrono>
#include <optional>
#include <string>

#include "engine/scenario/scenario.hpp"

namespace app {
namespace {

using WallTime = std::chrono::steady_clock::time_point;

// When the last "focus": false took the window's focus; empty while it has it.
std::optional<WallTime>& LostAt() {
  static std::optional<WallTime> at;
  return at;
}

void PushFocusEvent(bool focused) {
  SDL_Window* window = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GL_GetCurrentWindow() : nullptr;
  if (window == nullptr) throw engine::ScenarioFailure("no window to take the focus from");
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SDL_GetWindowID(window);
  event.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  if (SDL_PushEvent(&event) < 0) {
    throw engine::ScenarioFailure(std::string("window event not queued: ") + SDL_GetError());
  }
}

void FocusStep(const engine::ScenarioStep& step, engine::Scenario&) {
  if (!step.argument.is_boolean()) throw engine::ScenarioFailure("\"focus\" is true or false");
  const bool focused = step.argument.get<bool>();
  // Queued first: if this throws, LostAt keeps its old value and still matches the last event that
  // was queued.
  PushFocusEvent(focused);
  if (focused) {
    LostAt().reset();
  } else if (!LostAt()) {
    // A second false in a row keeps the first time, so the count goes on from the first loss.
    LostAt() = std::chrono::steady_clock::now();
  }
}

void ExpectUnfocusedFor(const nlohmann::json& expect, engine::Scenario&) {
  const nlohmann::json& seconds = expect["unfocused_for"];
  if (!seconds.is_number() || seconds.get<double>() < 0) {
    throw engine::ScenarioFailure("\"unfocused_for\" is a number of seconds");
  }
  if (!LostAt()) throw engine::ScenarioFailure("the window has its focus");
  // Steady wall time, not the run's own clock: with 2 asked for and 1.5 s gone by, the check
  // fails.
  const std::chrono::duration<double> away = std::chrono::steady_clock::now() - *LostAt();
  if (away.count() < seconds.get<double>()) {
    throw engine::ScenarioFailure("the window has been in the background for " +
                                  std::to_string(away.count()) + " s");
  }
}

}  // namespace

void RegisterFocusStep() {
  engine::Scenario::RegisterAction(
      "focus",
      "true|false: the window gets its focus back or loses it to another window (in a window)",
      FocusStep);
  engine::Scenario::RegisterExpectation(
      "unfocused_for",
      "S: the window lost its focus (\"focus\": false) at least S seconds of wall time ago",
      ExpectUnfocusedFor);
}

}  // namespace app
