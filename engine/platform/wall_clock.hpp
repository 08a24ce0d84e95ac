// WallClock: the local date and time of day the game reads (how long the app was paused, and
// later calendar rules). Tests and scenarios fix it, so no run depends on today's date or hour;
// unfixed, it reads the system's local time.
#pragma once

#include <optional>
#include <string>

namespace engine {

struct LocalTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const LocalTime&) const = default;
};

class WallClock {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  [[nodiscard]] static LocalTime Now();
  static void Fix(const LocalTime& time);
  // Keeps today's (or the fixed) date and fixes the time of day.
  static void FixTimeOfDay(int hour, int minute, int second);
  // Back to the real clock.
  static void ResetClassState();

  // "H:M:S" with hours 0..23 and minutes and seconds 0..59; nullopt for anything else.
  [[nodiscard]] static std::optional<LocalTime> ParseTimeOfDay(const std::string& text);
  // "YYYY-MM-DDTHH:MM:SS" (or a space for the T), a real calendar date; nullopt for anything else.
  [[nodiscard]] static std::optional<LocalTime> ParseDateTime(const std::string& text);
};

}  // namespace engine
