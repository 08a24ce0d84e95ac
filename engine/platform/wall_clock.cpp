/*
 * Tells the local date and time, either from one process-wide fixed value or, while that is empty,
 * from the system clock. A fixed time stands still: readings repeat it until another fix or a
 * reset. The parsers leave that state alone, so a parsed time takes effect only once it is passed
 * to a fix.
 */
#include "engine/platform/wall_clock.hpp"

#include <cstdio>
#include <ctime>

namespace engine {

struct WallClock::State {
  std::optional<LocalTime> fixed;
};

WallClock::State& WallClock::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

namespace {

LocalTime SystemLocalTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace

LocalTime WallClock::Now() {
  return WallClock::state().fixed ? *WallClock::state().fixed : SystemLocalTime();
}

void WallClock::Fix(const LocalTime& time) {
  WallClock::state().fixed = time;
}

// Starts from Now(), so an earlier fixed date is kept; with none, today's date is frozen along
// with the new time.
void WallClock::FixTimeOfDay(int hour, int minute, int second) {
  LocalTime time = Now();
  time.hour = hour;
  time.minute = minute;
  time.second = second;
  WallClock::state().fixed = time;
}

void WallClock::ResetClassState() {
  WallClock::state().fixed.reset();
}

std::optional<LocalTime> WallClock::ParseTimeOfDay(const std::string& text) {
  LocalTime time;
  char rest = 0;
  int matched =
      std::sscanf(text.c_str(), "%d:%d:%d%c", &time.hour, &time.minute, &time.second, &rest);
  // The trailing %c catches leftovers: "12:30:45x" fills four fields instead of three and is
  // refused.
  if (matched != 3 || time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 ||
      time.second < 0 || time.second > 59) {
    return std::nullopt;
  }
  // The date is left at the default 1970-01-01.
  return time;
}

std::optional<LocalTime> WallClock::ParseDateTime(const std::string& text) {
  LocalTime time;
  char separator = 0;
  char rest = 0;
  int matched = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%d:%d:%d%c", &time.year, &time.month,
                            &time.day, &separator, &time.hour, &time.minute, &time.second, &rest);
  if (matched != 7 || (separator != 'T' && separator != ' ')) return std::nullopt;
  static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (time.year < 1970 || time.month < 1 || time.month > 12) return std::nullopt;
  // Century years count only when divisible by 400: 2000 has a 29 February, 2100 does not.
  const bool leap = (time.year % 4 == 0 && time.year % 100 != 0) || time.year % 400 == 0;
  const int days = kDaysInMonth[time.month - 1] + (time.month == 2 && leap ? 1 : 0);
  if (time.day < 1 || time.day > days) return std::nullopt;
  // Goes back through the time parser to share its range checks: hour 24 becomes "24:0:0" and is
  // refused.
  auto timeOfDay = ParseTimeOfDay(std::to_string(time.hour) + ":" + std::to_string(time.minute) +
                                  ":" + std::to_string(time.second));
  if (!timeOfDay) return std::nullopt;
  return time;
}

}  // namespace engine
