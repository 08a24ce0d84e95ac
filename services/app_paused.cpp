/*
 * Measures a stay in the background: a pause stores the time of day, and the next resume subtracts
 * it and sends the result to the analytics services and the log. The first resume, told by the
 * saved FirstTime setting, only stores the time, and quitting clears the setting for the next run.
 */
#include "services/app_paused.hpp"

#include <string>
#include <utility>

#include "engine/core/registry.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/wall_clock.hpp"
#include "sdk/analytics/app_events.hpp"
#include "sdk/analytics/event_analytics.hpp"

AppPaused::State AppPaused::state;

namespace {

constexpr const char* kFirstTimeKey = "FirstTime";

AppPaused::WallTime LocalTimeOfDay() {
  engine::LocalTime now = engine::WallClock::Now();
  return {now.hour, now.minute, now.second};
}

}  // namespace

void AppPaused::Awake() {
  DontDestroyOnLoad(gameObject());
}

void AppPaused::OnApplicationPause(bool pausing) {
  // A missing setting reads as 0. While it is 0, a pause leaves it alone and a resume sets it to
  // 1, so reports start with the second resume.
  int firstTimeSetting = engine::PlayerPrefs::GetInt(kFirstTimeKey, 0);
  if (firstTimeSetting == 1) {
    state.FirstTime = false;
  } else if (firstTimeSetting == 0) {
    state.FirstTime = true;
    if (!pausing) engine::PlayerPrefs::SetInt(kFirstTimeKey, 1);
  }

  WallTime now = Now();
  if (pausing || state.FirstTime) {
    Record(now, pausing);
    return;
  }
  ReportDuration(now);
}

void AppPaused::OnApplicationQuit() {
  engine::PlayerPrefs::SetInt(kFirstTimeKey, 0);
}

void AppPaused::Record(const WallTime& now, bool pausing) {
  hour = now.hour;
  mint = now.minute;
  seconds = now.second;
  isPaused = pausing;
}

// Field by field; only a negative second count is replaced (by the current second).
void AppPaused::ReportDuration(const WallTime& now) {
  // The differences overwrite the stored pause time, so the next report needs a fresh Record
  // first. A pause at 10:15:20 and a resume at 10:17:45 give 0:2:25.
  hour = now.hour - hour;
  mint = now.minute - mint;
  seconds = now.second - seconds;
  if (seconds < 0) seconds = now.second;
  std::string duration =
      std::to_string(hour) + ":" + std::to_string(mint) + ":" + std::to_string(seconds);

  sdk::analytics::EventAnalytics::LogEvent("Paused For: " + duration);
  if (sdk::analytics::AppEvents::IsInitialized()) {
    sdk::analytics::AppEvents::LogAppEvent("Paused For: " + duration, 1.0f);
  }
  engine::Debug::Log("resume: " + duration);
  isPaused = false;
}

void AppPaused::SetWallClock(WallClock clock) {
  state.clock = std::move(clock);
}

AppPaused::WallTime AppPaused::Now() {
  return state.clock ? state.clock() : LocalTimeOfDay();
}

ROBOCITY_REGISTER(AppPaused, t) {}
