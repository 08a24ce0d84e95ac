// The daily-rewards kit's calendar: one claim per local calendar day, the week run reset by a
// missed day, and a clock set back that unlocks nothing; and the panel on the settings store.
#include <gtest/gtest.h>

#include "adsdk/kestrova_ads.hpp"
#include "engine/platform/wall_clock.hpp"
#include "engine/ui/text.hpp"
#include "kits/daily_rewards/daily_reward_calendar.hpp"
#include "kits/daily_rewards/daily_rewards_panel.hpp"
#include "menus_fixture.hpp"

namespace {

using engine::LocalTime;
using kits::DailyRewardCalendar;

LocalTime At(int month, int day, int hour, int minute = 0, int second = 0) {
  return {2026, month, day, hour, minute, second};
}

struct ClaimStep {
  const char* name;
  LocalTime now;
  int claimed;  // day of the run claimed, or -1 for no claim
};

TEST(DailyRewardCalendar, ClaimsFollowTheLocalCalendar) {
  const ClaimStep steps[] = {
      {"first ever", At(3, 10, 23, 59, 59), 0},
      {"same day again", At(3, 10, 23, 59, 59), -1},
      {"just after midnight", At(3, 11, 0, 0, 0), 1},
      {"clock set back a day", At(3, 10, 12), -1},
      {"clock set back a year", {2025, 3, 11, 12, 0, 0}, -1},
      {"back to the right day, already claimed", At(3, 11, 18), -1},
      {"next day", At(3, 12, 8), 2},
      {"a day missed", At(3, 14, 8), 0},
      {"next day after the reset", At(3, 15, 8), 1},
      {"and the day after", At(3, 16, 8), 2},
  };
  DailyRewardCalendar calendar({}, 7);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(calendar.Claim(step.now), step.claimed);
  }
}

TEST(DailyRewardCalendar, AFullWeekStartsTheRunAgain) {
  DailyRewardCalendar calendar({}, 7);
  for (int day = 0; day < 7; ++day) EXPECT_EQ(calendar.Claim(At(4, 1 + day, 9)), day);
  EXPECT_EQ(calendar.Claim(At(4, 8, 9)), 0);
  EXPECT_EQ(kits::LocalDayNumber({2026, 3, 1, 0, 0, 0}) - kits::LocalDayNumber(At(2, 28, 0)), 1);
  EXPECT_EQ(kits::LocalDayNumber({1970, 1, 2, 0, 0, 0}), 1);
}

TEST(DailyRewardCalendar, CountdownRunsToTheNextLocalMidnight) {
  DailyRewardCalendar calendar({}, 7);
  EXPECT_EQ(calendar.SecondsToNextClaim(At(5, 1, 18)), 0);
  ASSERT_EQ(calendar.Claim(At(5, 1, 18)), 0);
  EXPECT_EQ(calendar.SecondsToNextClaim(At(5, 1, 18)), 6 * 3600);
  EXPECT_EQ(calendar.SecondsToNextClaim(At(5, 1, 23, 59, 59)), 1);
  EXPECT_EQ(calendar.SecondsToNextClaim(At(5, 2, 0)), 0);
  // Set back a day: the wait is to the midnight after the claim, never negative.
  EXPECT_EQ(calendar.SecondsToNextClaim(At(4, 30, 18)), 30 * 3600);
}

using DailyRewardsPanelTest = menustest::MenusTest;

// The panel on the menu: the claim goes to the coin balance under the kit's keys, once a day,
// and survives a restart of the settings store.
TEST_F(DailyRewardsPanelTest, ClaimCreditsTheBalanceOncePerDay) {
  engine::WallClock::Fix(At(6, 1, 10));
  OrvAdSdk::KestrovaAds::state.AD_DailyRewardFlag = true;
  engine::PlayerPrefs::SetInt("WellcomeReward", 1);
  Load("MainMenu");
  ASSERT_TRUE(Active("Canvas/DailyRewardPanel"));
  const std::string claim = "Canvas/DailyRewardPanel/ClaimButton";
  EXPECT_TRUE(Interactable(claim));
  ASSERT_TRUE(Click(claim));
  EXPECT_EQ(kits::DailyRewardsPanel::Coins(), 100);
  EXPECT_FALSE(Interactable(claim));
  EXPECT_FALSE(Click(claim));
  EXPECT_EQ(kits::DailyRewardsPanel::Coins(), 100);
  Frames(1);
  EXPECT_EQ(Find("Canvas/DailyRewardPanel/Countdown")->GetComponent<engine::Text>()->text,
            "14:00:00");
  EXPECT_EQ(Find("Canvas/CoinText")->GetComponent<engine::Text>()->text, "Coins: 100");

  engine::PlayerPrefs::Close();
  engine::PlayerPrefs::Open((scratch / "data").string());
  // Midnight passes while the panel is open: the next day's prize unlocks without a reload.
  engine::WallClock::Fix(At(6, 2, 0, 0, 1));
  Frames(1);
  EXPECT_TRUE(Interactable(claim));
  ASSERT_TRUE(Click(claim));
  EXPECT_EQ(kits::DailyRewardsPanel::Coins(), 250);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(kits::DailyRewardsPanel::kStreakKey), 2);
}

}  // namespace
