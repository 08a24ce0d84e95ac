/*
 * Checks the Unity Ads adapter and the Unity banner component through their whole cycle:
 * initialising, waiting for a placement, showing, and reporting the result to the log and the
 * manager. The timings in each profile are picked so that a check falls shortly before or after an
 * expected answer. Rewards are counted at the manager's event, not at the adapter, so the path
 * between them is tested as well.
 */
#include <gtest/gtest.h>

#include "adsdk/ad_ids.hpp"
#include "mediation/ads_fb_reward_video_controller.hpp"
#include "mediation/ads_manager_main_menu.hpp"
#include "mediation/ads_unity_ads_controller.hpp"
#include "mediation/unity_banner.hpp"
#include "mediation_fixture.hpp"
#include "sdk/ads/full_screen_ad.hpp"
#include "sdk/unityads/advertisement.hpp"

namespace mediationtest {
namespace {

using sdk::unityads::Advertisement;

// The game identifier is set after the base reset and before any component is added, so it is in
// place when the adapter starts.
class UnityAdapters : public AdapterTest {
 protected:
  void SetUp() override {
    AdapterTest::SetUp();
    OrvAdSdk::AdIDs::state.UnityAdID = "1234567";
  }
  AdsUnityAdsController* Start() {
    // The manager's re-cache after a reward reaches the other two networks.
    adManager->AddComponent<AdsManagerMainMenu>();
    adManager->AddComponent<AdsFB_RewardVideoController>();
    auto* unity = adManager->AddComponent<AdsUnityAdsController>();
    Frames(1);
    return unity;
  }
};

TEST_F(UnityAdapters, OnlyAFinishedRewardedVideoRewardsAndEachFinishedShowOnce) {
  struct Row {
    const char* viewer;
    const char* line;
    int rewards;
  };
  const Row rows[] = {
      {"skip", "The unity reward ad was skipped before reaching the end.", 0},
      {"watch", "The unity reward ad was successfully shown.", 1},
  };
  CountRewards();
  AdsUnityAdsController* unity = Start();
  for (const Row& row : rows) {
    // For the first row this builds {"unityads": {"duration": 3, "after": 1, "viewer": "skip"}}.
    // The temporary string lives until Profile returns, and Profile parses it within the call.
    Profile((std::string(R"({"unityads": {"duration": 3, "after": 1, "viewer": ")") + row.viewer +
             "\"}}")
                .c_str());
    // Both rows share one subscriber and one adapter, so the counter goes back to zero for each
    // row. The second after it gives the next video time to load.
    rewards = 0;
    RunFor(1);
    ASSERT_TRUE(unity->is_unityrewardvideo_Available());
    unity->ShowRewardedAd();
    RunFor(3.1);
    EXPECT_TRUE(log->Contains("HandleRewardResult")) << row.viewer;
    EXPECT_TRUE(log->Contains(row.line)) << row.viewer;
    EXPECT_EQ(rewards, row.rewards) << row.viewer;
  }
}

TEST_F(UnityAdapters, AnInterstitialAskedForEarlyWaitsForItsPlacementAndShowsOnce) {
  Profile(R"({"unityads": {"interstitial": {"latency": 2, "viewer": "close", "after": 1}}})");
  AdsUnityAdsController* unity = Start();
  EXPECT_TRUE(log->Contains("******************initialize*********************"));
  EXPECT_FALSE(unity->is_unityadready());
  unity->show_interestAd();
  EXPECT_TRUE(log->Contains("show unity interestitial"));
  // The placement needs 2 seconds. At 1.5 the request is still waiting, and at 2.1 the ad has come
  // up without a second call. The viewer closes it after 1 second, which the further 1.1 covers;
  // this early close is reported as skipped.
  RunFor(1.5);
  EXPECT_FALSE(sdk::ads::FullScreenAd::IsShowing());
  RunFor(0.6);
  EXPECT_TRUE(sdk::ads::FullScreenAd::IsShowing());
  RunFor(1.1);
  EXPECT_TRUE(log->Contains("HandleInterstitialResult"));
  EXPECT_TRUE(log->Contains("The unity ad was skipped before reaching the end."));
  EXPECT_EQ(AdJournal::Of(Network::UnityAds, Format::Interstitial, "show").size(), 1u);
}

TEST_F(UnityAdapters, AnUnsupportedDeviceIsNotInitialisedAndNothingIsLogged) {
  Profile(R"({"unityads": {"supported": false}})");
  AdsUnityAdsController* unity = Start();
  RunFor(1);
  // The missing initialize line shows that the adapter stops before initialising, and the empty
  // journal that it asks for no placement later either.
  EXPECT_FALSE(Advertisement::isInitialized());
  EXPECT_FALSE(unity->is_unityadready());
  EXPECT_FALSE(log->Contains("******************initialize*********************"));
  EXPECT_TRUE(AdJournal::Of(Network::UnityAds, Format::Interstitial, "request").empty());
}

TEST_F(UnityAdapters, TheBannerTellsTheManagerWhenItIsOnScreenAndWhenItFailed) {
  auto* banner = adManager->AddComponent<UnityBanner>();
  Frames(1);
  EXPECT_EQ(UnityBanner::state.BannerAds_ins.Get(), banner);
  banner->ShowUnityBanner();
  RunFor(1.1);
  EXPECT_TRUE(manager->is_unitybanner);
  EXPECT_TRUE(log->Contains("unityBannerShow"));
  EXPECT_TRUE(Advertisement::Banner::isOnScreen());
  banner->HideBanner();
  // The hide is reported back through a callback, so a frame is run before the flag and the log
  // line are checked.
  Frames(1);
  EXPECT_FALSE(banner->unitybannershow);
  EXPECT_TRUE(log->Contains("unityBannerhide"));

  Profile(R"({"unityads": {"banner": {"fill": false}}})");
  // Hiding with true also discards the loaded banner, so LoadBanner has to ask again and meets the
  // profile without fill.
  Advertisement::Banner::Hide(true);
  banner->LoadBanner();
  RunFor(1);
  EXPECT_TRUE(log->Contains("unityBannerLoad error"));
  EXPECT_FALSE(manager->is_unitybanner);
}

}  // namespace
}  // namespace mediationtest
