/*
 * Counts a level's time limit down and reports failure when it runs out. Awake decides whether the
 * clock runs and completes the list of limits, and Start picks the current level's entry from it,
 * so that order matters. Update then subtracts frame time. The shared isTimeOver flag holds the
 * failure to one call per run-out, and starton_failtime clears it while setting new time, so the
 * clock can fail the game again.
 */
#include "gameplay/flow/time_controller.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/ui/text.hpp"
#include "gameplay/flow/game_manager.hpp"
#include "gameplay/flow/level_tables.hpp"
#include "menus/global_scripts.hpp"

namespace gameplay {

TimeController::State TimeController::state;

ROBOCITY_REGISTER(TimeController, t) {
  t.Field("timeTM", &TimeController::timeTM)
      .Field("timeToCompleteLevels", &TimeController::timeToCompleteLevels)
      .Field("levelTables", &TimeController::levelTables)
      .Method("starton_failtime", &TimeController::starton_failtime);
}

namespace {

constexpr float kRestartSeconds = 10.0f;

std::string TwoDigits(int value) {
  return (value <= 9 ? "0" : "") + std::to_string(value);
}

}  // namespace

std::string TimeController::Format(float secondsLeft) {
  // The cast drops the fraction: 125.7 gives 125 % 60 = 5 seconds and 2 minutes, so "02:05". A
  // last step just below zero, such as -0.02, shows "00:00".
  const int seconds = static_cast<int>(secondsLeft) % 60;
  const int minutes = static_cast<int>(std::fabs(secondsLeft / 60.0f));
  return TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

void TimeController::Awake() {
  if (!GlobalScripts::state.modeSelection && timeTM) timeTM->gameObject()->SetActive(false);
  // Free mode has no time limit: its game ends only when the player is destroyed or leaves.
  counting_ = engine::PlayerPrefs::GetInt("FreeMode") != 1;
  // Limits set in the scene win; the table is read only when there are none.
  if (timeToCompleteLevels.empty() && levelTables) {
    for (const LevelRow& row : levelTables->levels) timeToCompleteLevels.push_back(row.timeLimit);
  }
}

void TimeController::Start() {
  const int index = GlobalScripts::state.CurrLevelIndex;
  if (index >= 0 && index < static_cast<int>(timeToCompleteLevels.size())) {
    timeToCompleteLevel = static_cast<float>(timeToCompleteLevels[static_cast<std::size_t>(index)]);
  }
  // The flag is static and outlives the scene, so a run-out in the previous game would otherwise
  // block this one's failure.
  state.isTimeOver = false;
}

void TimeController::Update() {
  if (!counting_) return;
  if (timeToCompleteLevel >= 0.0f) timeToCompleteLevel -= engine::Time::deltaTime();
  if (timeToCompleteLevel < 0.0f && !state.isTimeOver) {
    state.isTimeOver = true;
    if (GameManager::state.instance != nullptr) GameManager::state.instance->OnFail();
  }
  if (timeTM) timeTM->text = Format(timeToCompleteLevel);
}

void TimeController::starton_failtime() {
  timeToCompleteLevel = kRestartSeconds;
  state.isTimeOver = false;
}

engine::Routine TimeController::Delay(float t) {
  co_await engine::WaitForSeconds{t};
  if (GameManager::state.instance != nullptr) GameManager::state.instance->OnFail();
}

}  // namespace gameplay
