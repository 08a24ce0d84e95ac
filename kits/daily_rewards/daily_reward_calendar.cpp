/*
 * Works out which prize is due by comparing whole local day numbers, so the time of day matters
 * only for the countdown. Claim relies on CanClaim and NextDay and changes the progress in memory;
 * storing it is up to the caller.
 */
#include "kits/daily_rewards/daily_reward_calendar.hpp"

namespace kits {

std::int64_t LocalDayNumber(const engine::LocalTime& time) {
  // Days from the civil date (proleptic Gregorian calendar).
  const std::int64_t y = time.year - (time.month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t m = time.month;
  // Counts days from 1 March, which puts a leap day last in the year: 1 March gives 0 and 1
  // January gives 306.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + time.day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool DailyRewardCalendar::CanClaim(const engine::LocalTime& now) const {
  return days_ > 0 && (progress_.lastClaimDay == 0 || LocalDayNumber(now) > progress_.lastClaimDay);
}

int DailyRewardCalendar::NextDay(const engine::LocalTime& now) const {
  if (days_ <= 0 || progress_.lastClaimDay == 0) return 0;
  const std::int64_t today = LocalDayNumber(now);
  // A day without a claim in between starts the run again.
  if (today > progress_.lastClaimDay + 1) return 0;
  // After a full run of 7 the remainder is 0, so the first prize comes round again.
  return progress_.streak % days_;
}

std::int64_t DailyRewardCalendar::SecondsToNextClaim(const engine::LocalTime& now) const {
  if (CanClaim(now)) return 0;
  const std::int64_t secondsToday = now.hour * 3600 + now.minute * 60 + now.second;
  const std::int64_t daysAhead = progress_.lastClaimDay + 1 - LocalDayNumber(now);
  // A claim made today, asked about at 23:00:00, gives 86400 - 82800 = 3600 seconds.
  return daysAhead * 86400 - secondsToday;
}

int DailyRewardCalendar::Claim(const engine::LocalTime& now) {
  if (!CanClaim(now)) return -1;
  const int day = NextDay(now);
  progress_.streak = day + 1;
  progress_.lastClaimDay = LocalDayNumber(now);
  return day;
}

}  // namespace kits
