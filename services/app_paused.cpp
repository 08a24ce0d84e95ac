/*
 * Notes the time of day when the game is paused and, on resume, turns the difference into a text
 * for analytics and the log. The same three fields hold first the pause time and then the result.
 * A stored setting makes the first resume of a run record the time instead of reporting it, and
 * quitting clears that setting for the next run.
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
  int firstTimeSetting = engine::PlayerPrefs::GetInt(kFirstTimeKey, 0);
  if (firstTimeSetting == 1) {
    state.FirstTime = false;
  } else if (firstTimeSetting == 0) {
    state.FirstTime = true;
    // Written after the flag was taken, so this resume still counts as the first and the 1 takes
    // effect from the next call.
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

// The time away as hours, minutes and seconds, each field within its range: the wall clock's
// time of day subtracted whole, so 10:59:30 to 11:00:45 is 0:1:15 (never "1:-59:15"), and a
// pause over midnight counts on into the next day.
void AppPaused::ReportDuration(const WallTime& now) {
  constexpr int kDay = 24 * 60 * 60;
  const int then = (hour * 60 + mint) * 60 + seconds;
  const int at = (now.hour * 60 + now.minute) * 60 + now.second;
  // `%` keeps the sign of a negative difference, hence the added day. A pause at 23:59:50 (86390)
  // and a resume at 0:00:20 (20) give -86370, then 30 seconds. Whole days drop out of the result.
  const int away = ((at - then) % kDay + kDay) % kDay;
  hour = away / 3600;
  mint = away / 60 % 60;
  seconds = away % 60;
  std::string duration =
      std::to_string(hour) + ":" + std::to_string(mint) + ":" + std::to_string(seconds);

  sdk::analytics::EventAnalytics::LogEvent("Paused For: " + duration);
  // App events get the report only once initialised, while the analytics call above is made for
  // each reported resume.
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
