// The countdown label says a reward is ready until today's is claimed, then counts down to local
// midnight, and follows the wall clock as it moves.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/player_prefs.hpp"
#include "engine/platform/wall_clock.hpp"
#include "engine/ui/text.hpp"
#include "kits/daily_rewards/daily_reward_calendar.hpp"
#include "kits/daily_rewards/daily_reward_countdown.hpp"
#include "kits/daily_rewards/daily_rewards_panel.hpp"
#include "tests/kits/kits_fixture.hpp"

namespace {

namespace fs = std::filesystem;

// Checks the label's text against a wall clock fixed by hand and a preferences store in a
// temporary directory, so the real time of day has no part in the result. SetUp opens the store
// before the test body writes the claim day and streak to it. Each step then changes the clock or
// the stored claim and runs one frame before reading the label again.
class DailyRewardCountdownTest : public kitstest::KitsTest {
 protected:
  void SetUp() override {
    KitsTest::SetUp();
    data = fs::temp_directory_path() /
           ("kits_countdown_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(data);
    fs::create_directories(data);
    ASSERT_TRUE(engine::PlayerPrefs::Open(data));
  }
  void TearDown() override {
    KitsTest::TearDown();
    fs::remove_all(data);
  }
  fs::path data;
};

TEST_F(DailyRewardCountdownTest, ReadyUntilClaimedThenCountsDownToMidnight) {
  const engine::LocalTime evening{2026, 3, 10, 22, 30, 15};
  engine::WallClock::Fix(evening);
  auto* go = engine::GameObject::Create("NextReward");
  auto* label = go->AddComponent<engine::Text>();
  go->AddComponent<kits::DailyRewardCountdown>();
  Frames(1);
  EXPECT_EQ(label->text, "Reward ready!");

  // The claim is stored under the fixed clock's own day, so today's reward counts as taken. From
  // 22:30:15 to midnight is 1 h 29 min 45 s.
  engine::PlayerPrefs::SetInt(kits::DailyRewardsPanel::kLastClaimDayKey,
                              static_cast<int>(kits::LocalDayNumber(evening)));
  engine::PlayerPrefs::SetInt(kits::DailyRewardsPanel::kStreakKey, 1);
  Frames(1);
  EXPECT_EQ(label->text, "Next reward in 01:29:45");
  engine::WallClock::Fix({2026, 3, 10, 23, 59, 59});
  Frames(1);
  EXPECT_EQ(label->text, "Next reward in 00:00:01");
  // No preference changes here: the day number alone moves past the stored claim.
  engine::WallClock::Fix({2026, 3, 11, 0, 0, 0});
  Frames(1);
  EXPECT_EQ(label->text, "Reward ready!");
}

}  // namespace
