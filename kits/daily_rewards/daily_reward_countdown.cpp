/*
 * Rebuilds the calendar from stored progress in each Update and boils the label down to one
 * number, which is compared with the last one shown.
 */
#include "kits/daily_rewards/daily_reward_countdown.hpp"

#include <cstdio>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/platform/wall_clock.hpp"
#include "engine/ui/text.hpp"
#include "kits/daily_rewards/daily_reward_calendar.hpp"
#include "kits/daily_rewards/daily_rewards_panel.hpp"

namespace kits {

ROBOCITY_REGISTER(DailyRewardCountdown, t) {
  t.Field("prefix", &DailyRewardCountdown::prefix)
      .Field("readyText", &DailyRewardCountdown::readyText)
      .Field("days", &DailyRewardCountdown::days);
}

std::string DailyRewardCountdown::Format(long long seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  // 3661 seconds gives 01:01:01. Hours are not wrapped at a day, so 90000 gives 25:00:00.
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

void DailyRewardCountdown::Update() {
  auto* label = gameObject()->GetComponent<engine::Text>();
  if (label == nullptr) return;
  const DailyRewardCalendar calendar(DailyRewardsPanel::StoredProgress(), days);
  const engine::LocalTime now = engine::WallClock::Now();
  // -1 stands for ready and cannot clash with a time left; `shownSeconds_` starts at -2, so the
  // first Update with a label writes its text.
  const long long seconds =
      calendar.CanClaim(now) ? -1 : static_cast<long long>(calendar.SecondsToNextClaim(now));
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  label->text = seconds < 0 ? readyText : prefix + Format(seconds);
}

}  // namespace kits
