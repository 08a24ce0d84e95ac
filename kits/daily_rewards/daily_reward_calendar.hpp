// DailyRewardCalendar: the calendar rules of the daily-rewards panel, apart from any screen. A
// week of prizes is claimed one a day: the next day's prize unlocks at local midnight, a missed
// day starts the week again, and a clock turned back before the last claim unlocks nothing until
// the calendar passes that claim again.
#pragma once

#include <cstdint>

#include "engine/platform/wall_clock.hpp"

namespace kits {

// Days since 1970-01-01 of a local calendar date.
[[nodiscard]] std::int64_t LocalDayNumber(const engine::LocalTime& time);

struct DailyRewardProgress {
  std::int64_t lastClaimDay = 0;  // local day number of the last claim; 0 = never claimed
  int streak = 0;                 // prizes claimed in the current week run, 0..days
};

class DailyRewardCalendar {
 public:
  DailyRewardCalendar(DailyRewardProgress progress, int days) : progress_(progress), days_(days) {}

  [[nodiscard]] bool CanClaim(const engine::LocalTime& now) const;
  // Zero-based day of the week run whose prize the next claim gives.
  [[nodiscard]] int NextDay(const engine::LocalTime& now) const;
  // Seconds until the next claim unlocks; 0 when one can be claimed now.
  [[nodiscard]] std::int64_t SecondsToNextClaim(const engine::LocalTime& now) const;
  // Claims today's prize: the day claimed, or -1 when nothing can be claimed now.
  int Claim(const engine::LocalTime& now);

  [[nodiscard]] const DailyRewardProgress& progress() const { return progress_; }

 private:
  DailyRewardProgress progress_;
  int days_;
};

}  // namespace kits
