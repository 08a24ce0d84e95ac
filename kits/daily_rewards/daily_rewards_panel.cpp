/*
 * Shows the run of prizes and pays them out. Coins, streak and last claim day live in PlayerPrefs,
 * and a calendar is rebuilt from them for each query, so the panel holds no second copy of the
 * progress. Claim stores its result and calls Refresh, which redraws the labels, button and
 * countdown; Update calls it too when the countdown text has changed. CoinBalanceText polls the
 * stored balance separately.
 */
#include "kits/daily_rewards/daily_rewards_panel.hpp"

#include <cstdio>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/log.hpp"

namespace kits {

ROBOCITY_REGISTER(DailyRewardsPanel, t) {
  t.Field("prizes", &DailyRewardsPanel::prizes);
  t.Field("dayLabels", &DailyRewardsPanel::dayLabels);
  t.Field("claimButton", &DailyRewardsPanel::claimButton);
  t.Field("countdownText", &DailyRewardsPanel::countdownText);
  t.Method("Claim", &DailyRewardsPanel::Claim);
  t.Method("Close", &DailyRewardsPanel::Close);
}

ROBOCITY_REGISTER(CoinBalanceText, t) {
  t.Field("prefix", &CoinBalanceText::prefix);
}

namespace {

DailyRewardCalendar StoredCalendar(int days) {
  return DailyRewardCalendar(DailyRewardsPanel::StoredProgress(), days);
}

std::string Countdown(std::int64_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

}  // namespace

DailyRewardProgress DailyRewardsPanel::StoredProgress() {
  DailyRewardProgress progress;
  progress.lastClaimDay = engine::PlayerPrefs::GetInt(kLastClaimDayKey);
  progress.streak = engine::PlayerPrefs::GetInt(kStreakKey);
  return progress;
}

int DailyRewardsPanel::Coins() {
  return engine::PlayerPrefs::GetInt(kCoinsKey);
}

void DailyRewardsPanel::AddCoins(int amount) {
  engine::PlayerPrefs::SetInt(kCoinsKey, Coins() + amount);
}

void DailyRewardsPanel::OnEnable() {
  Refresh();
}

void DailyRewardsPanel::Update() {
  // The number of prizes is the length of the run; with an empty list nothing can be claimed.
  const auto calendar = StoredCalendar(static_cast<int>(prizes.size()));
  const std::string countdown =
      calendar.CanClaim(engine::WallClock::Now())
          ? "Ready"
          : Countdown(calendar.SecondsToNextClaim(engine::WallClock::Now()));
  // The panel stays current when midnight passes while it is open.
  if (countdown != shownCountdown_) Refresh();
}

void DailyRewardsPanel::Claim() {
  auto calendar = StoredCalendar(static_cast<int>(prizes.size()));
  const int day = calendar.Claim(engine::WallClock::Now());
  // A second press on the same day ends here. Otherwise the day is a remainder by the number of
  // prizes, which keeps the index below within the list.
  if (day < 0) return;
  // The prize first: a claim cut short never leaves the day spent without its coins.
  AddCoins(prizes[day]);
  engine::PlayerPrefs::SetInt(kStreakKey, calendar.progress().streak);
  // Written last because this key closes the day: until it is stored, CanClaim still answers from
  // the previous claim.
  engine::PlayerPrefs::SetInt(kLastClaimDayKey, static_cast<int>(calendar.progress().lastClaimDay));
  engine::Debug::Log("Daily reward day " + std::to_string(day + 1) + ": +" +
                     std::to_string(prizes[day]));
  Refresh();
}

void DailyRewardsPanel::Close() {
  gameObject()->SetActive(false);
}

void DailyRewardsPanel::Refresh() {
  const engine::LocalTime now = engine::WallClock::Now();
  const auto calendar = StoredCalendar(static_cast<int>(prizes.size()));
  const bool claimable = calendar.CanClaim(now);
  const int next = calendar.NextDay(now);
  for (std::size_t i = 0; i < dayLabels.size() && i < prizes.size(); ++i) {
    if (!dayLabels[i]) continue;
    const int day = static_cast<int>(i);
    // With a streak of 3, days 1 to 3 read "claimed", day 4 reads "today" or, if today's claim is
    // made, "next", and later days stay blank. Once the last prize is claimed, the next day is 0
    // again and the "claimed" marks go.
    const char* mark = day < next ? "claimed" : day == next ? (claimable ? "today" : "next") : "";
    dayLabels[i]->text =
        "Day " + std::to_string(day + 1) + "\n+" + std::to_string(prizes[i]) + "\n" + mark;
  }
  if (claimButton) claimButton->interactable = claimable;
  // Kept even without a countdown label, since Update compares against it to decide when to
  // refresh.
  shownCountdown_ = claimable ? "Ready" : Countdown(calendar.SecondsToNextClaim(now));
  if (countdownText) countdownText->text = shownCountdown_;
}

void CoinBalanceText::Update() {
  const int coins = DailyRewardsPanel::Coins();
  // Polling picks up a new balance whichever code changed it, and the text is rebuilt only on a
  // change.
  if (coins == shown_) return;
  shown_ = coins;
  if (auto* text = GetComponent<engine::Text>()) text->text = prefix + std::to_string(coins);
}

}  // namespace kits
