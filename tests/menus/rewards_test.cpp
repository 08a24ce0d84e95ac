// The main menu's opening chain of welcome, rating and daily-reward panels under the three
// configuration flags, and the rewarded-video counter.
#include <string>

#include "adsdk/kestrova_ads.hpp"
#include "engine/ui/text.hpp"
#include "kits/daily_rewards/daily_rewards_panel.hpp"
#include "mediation/ads_main_manager_controller.hpp"
#include "menus/watch_video_caller.hpp"
#include "menus/welcome_reward.hpp"
#include "menus_fixture.hpp"

namespace {

using engine::PlayerPrefs;
using menustest::MenusTest;
using OrvAdSdk::KestrovaAds;

using Rewards = MenusTest;

struct ChainCase {
  const char* name;
  bool welcomeFlag, rateFlag, dailyFlag;
  int welcomeSeen, rateSeen;  // stored keys before the visit
  const char* shown;          // the panel shown, or "" for none
  int welcomeAfter, rateAfter;
};

// First matching case only; a one-time key is set when its panel is shown.
TEST_F(Rewards, OpeningChainShowsTheFirstPanelItsFlagsAndKeysAllow) {
  const ChainCase cases[] = {
      {"fresh install, every flag", true, true, true, 0, 0, "WelcomePanel", 1, 0},
      {"welcome off", false, true, true, 0, 0, "RatePanel", 0, 1},
      {"both seen", true, true, true, 1, 1, "DailyRewardPanel", 1, 1},
      {"welcome seen, rating off", true, false, true, 1, 0, "DailyRewardPanel", 1, 0},
      {"every flag off", false, false, false, 0, 0, "", 0, 0},
      {"only one-time panels, both seen", true, true, false, 1, 1, "", 1, 1},
  };
  const char* panels[] = {"WelcomePanel", "RatePanel", "DailyRewardPanel"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KestrovaAds::state.AD_WellcomeRewardFlag = c.welcomeFlag;
    KestrovaAds::state.RatePanelMainD = c.rateFlag;
    KestrovaAds::state.AD_DailyRewardFlag = c.dailyFlag;
    PlayerPrefs::DeleteKey("WellcomeReward");
    PlayerPrefs::DeleteKey("RatePanal");
    if (c.welcomeSeen) PlayerPrefs::SetInt("WellcomeReward", 1);
    if (c.rateSeen) PlayerPrefs::SetInt("RatePanal", 1);
    Load("MainMenu");
    for (const char* panel : panels)
      EXPECT_EQ(Active(std::string("Canvas/") + panel), std::string(c.shown) == panel) << panel;
    EXPECT_EQ(Active("Canvas/DailyRewardButton"), std::string(c.shown) == "DailyRewardPanel");
    EXPECT_EQ(PlayerPrefs::GetInt("WellcomeReward"), c.welcomeAfter);
    EXPECT_EQ(PlayerPrefs::GetInt("RatePanal"), c.rateAfter);
  }
}

// Fresh install with every flag: welcome, then the rating prompt, then the daily rewards; the
// next visit goes straight to the daily rewards, and the prompt never comes back.
TEST_F(Rewards, WelcomeLeadsToTheRatingPromptOnceAndThenToTheDailyRewards) {
  KestrovaAds::state.AD_WellcomeRewardFlag = true;
  KestrovaAds::state.RatePanelMainD = true;
  KestrovaAds::state.AD_DailyRewardFlag = true;
  Load("MainMenu");
  ASSERT_TRUE(Click("Canvas/WelcomePanel/CollectButton"));
  EXPECT_FALSE(Active("Canvas/WelcomePanel"));
  EXPECT_TRUE(Active("Canvas/RatePanel"));
  EXPECT_TRUE(Logged("RatePanelMainD true"));
  EXPECT_EQ(PlayerPrefs::GetInt("RatePanal"), 1);
  EXPECT_FALSE(Active("Canvas/DailyRewardPanel"));

  ASSERT_TRUE(Click("Canvas/RatePanel/RateNowButton"));
  EXPECT_FALSE(Active("Canvas/RatePanel"));
  EXPECT_TRUE(Active("Canvas/DailyRewardPanel"));
  EXPECT_TRUE(Active("Canvas/DailyRewardButton"));
  ASSERT_EQ(engine::Application::openedURLs().size(), 1u);
  EXPECT_EQ(sdk::analytics::AnalyticsJournal::EventNames("events"),
            (std::vector<std::string>{"RateUs MainMenu"}));

  Load("MainMenu");
  EXPECT_FALSE(Active("Canvas/WelcomePanel"));
  EXPECT_FALSE(Active("Canvas/RatePanel"));
  EXPECT_TRUE(Active("Canvas/DailyRewardPanel"));
  // Collecting again (the welcome panel's button) finds the prompt already shown.
  WelcomeReward::state.Welcome_ins->GetReward(0);
  EXPECT_FALSE(Active("Canvas/RatePanel"));
}

// The daily-reward button opens the panel the chain may have left closed.
TEST_F(Rewards, DailyRewardButtonOpensThePanel) {
  KestrovaAds::state.AD_DailyRewardFlag = true;
  PlayerPrefs::SetInt("WellcomeReward", 1);
  Load("MainMenu");
  ASSERT_TRUE(Click("Canvas/DailyRewardPanel/CloseButton"));
  EXPECT_FALSE(Active("Canvas/DailyRewardPanel"));
  ASSERT_TRUE(Click("Canvas/DailyRewardButton"));
  EXPECT_TRUE(Active("Canvas/DailyRewardPanel"));
}

// Each completed video adds 100 to the screen's counter and stores it; the coins go to the
// balance, which outlives the screen.
TEST_F(Rewards, TwoCompletedVideosOnOneScreenCreditTwoHundred) {
  Load("MainMenu");
  auto* caller = Find("Canvas/WatchVideo")->GetComponent<WatchVideoCaller>();
  ASSERT_TRUE(Click("Canvas/WatchVideo"));
  EXPECT_EQ(AdsMainManagerController::state.videocomplete.count(), 1u);
  AdsMainManagerController::state.videocomplete.Raise();
  // A second press replaces the subscription instead of adding one.
  ASSERT_TRUE(Click("Canvas/WatchVideo"));
  EXPECT_EQ(AdsMainManagerController::state.videocomplete.count(), 1u);
  AdsMainManagerController::state.videocomplete.Raise();
  EXPECT_EQ(caller->rewardamount, 200);
  EXPECT_EQ(PlayerPrefs::GetInt("TotalEarning"), 200);
  EXPECT_EQ(kits::DailyRewardsPanel::Coins(), 200);
  Frames(1);
  EXPECT_EQ(Find("Canvas/CoinText")->GetComponent<engine::Text>()->text, "Coins: 200");

  // A new screen counts from its scene value again; the balance keeps what was earned.
  Load("MainMenu");
  ASSERT_TRUE(Click("Canvas/WatchVideo"));
  AdsMainManagerController::state.videocomplete.Raise();
  EXPECT_EQ(PlayerPrefs::GetInt("TotalEarning"), 100);
  EXPECT_EQ(kits::DailyRewardsPanel::Coins(), 300);
  // A reward after the menu is gone reaches no dead screen.
  Load("mode selection_223");
  AdsMainManagerController::state.videocomplete.Raise();
  EXPECT_EQ(kits::DailyRewardsPanel::Coins(), 300);
}

}  // namespace
