/*
 * These tests drive the Audience Network interstitial, rewarded video and banner adapters against
 * simulated networks whose fill, timing and viewer behaviour come from a JSON profile. Adding an
 * adapter to the manager's object starts its first load, and a failed load moves on to the next
 * identifier of its chain. The tests let simulated time pass, then compare the journalled
 * requests, the adapter's flags and the log. A profile has to be set before the requests it is
 * meant to govern.
 */
#include <gtest/gtest.h>

#include "adsdk/ad_ids.hpp"
#include "mediation/ads_fb_banner_controller.hpp"
#include "mediation/ads_fb_interstitial_controller.hpp"
#include "mediation/ads_fb_reward_video_controller.hpp"
#include "mediation/ads_manager_main_menu.hpp"
#include "mediation/ads_unity_ads_controller.hpp"
#include "mediation_fixture.hpp"
#include "sdk/ads/banner_board.hpp"
#include "sdk/ads/full_screen_ad.hpp"
#include "sdk/analytics/analytics_journal.hpp"

namespace mediationtest {
namespace {

using OrvAdSdk::AdIDs;
using Units = std::vector<std::string>;

// Every identifier gets its own readable value, so a list of requests tells which step of which
// chain made each one.
class AudienceAdapters : public AdapterTest {
 protected:
  void SetUp() override {
    AdapterTest::SetUp();
    auto& ids = AdIDs::state;
    ids.FBInter_CustomID = "main-custom";
    ids.FBInterID = "main";
    ids.FBInter_AllID = "main-all";
    ids.FBInterExit_CustomID = "exit-custom";
    ids.FBInterPanel_CustomID = "panel-custom";
    ids.FBVideoID_Custom = "video-custom";
    ids.FBVideoID = "video";
    ids.FBVideoID_All = "video-all";
    ids.FBBannerID = "banner";
  }
  // Adds the adapter and runs one frame, after which its first load is under way without a further
  // call. Identifiers and profile must therefore be in place before this.
  template <class Adapter>
  Adapter* Start() {
    auto* adapter = adManager->AddComponent<Adapter>();
    Frames(1);
    return adapter;
  }
};

// The three loads need far less than 10 s; the rest of the time proves that the chain ends after
// its last identifier instead of starting over.
TEST_F(AudienceAdapters, AllThreeInterstitialIdentifiersFailingMakeExactlyThreeLoads) {
  Profile(R"({"audience": {"interstitial": {"fill": false}}})");
  auto* fb = Start<AdsFBInterstitialController>();
  RunFor(10);
  EXPECT_EQ(Requests(Network::Audience, Format::Interstitial),
            (Units{"main-custom", "main", "main-all"}));
  EXPECT_TRUE(log->Contains("Interstitial ad failed to load with error:-main-all-:No Fill"));
  EXPECT_FALSE(fb->isLoaded);
}

// The profile fails one unit only, so the chain is main-custom, then main, and stops there:
// main-all is not requested. Both check flags are down again once an ad has loaded.
TEST_F(AudienceAdapters, AFailedCustomIdentifierFallsBackToThePlainOne) {
  Profile(R"({"audience": {"interstitial": {"units": {"main-custom": {"fill": false}}}}})");
  auto* fb = Start<AdsFBInterstitialController>();
  RunFor(2);
  EXPECT_EQ(Requests(Network::Audience, Format::Interstitial), (Units{"main-custom", "main"}));
  EXPECT_TRUE(fb->isLoaded);
  EXPECT_FALSE(fb->check1);
  EXPECT_FALSE(fb->check2);
  EXPECT_TRUE(log->Contains("Interstitial ad loaded."));
}

// A selector outside the known ones, such as 7, falls back to the main family. No time passes
// between the rows, so each load is asked for without waiting for the previous answer, and only
// the newest request is compared.
TEST_F(AudienceAdapters, TheSelectorPicksTheIdentifierFamilyAtEveryLoad) {
  const std::pair<int, const char*> rows[] = {
      {0, "main-custom"}, {1, "exit-custom"}, {2, "panel-custom"}, {7, "main-custom"}};
  auto* fb = Start<AdsFBInterstitialController>();
  for (const auto& [selector, unit] : rows) {
    fb->fb_idSelector = selector;
    fb->LoadInterstitial();
    EXPECT_EQ(Requests(Network::Audience, Format::Interstitial).back(), unit) << selector;
  }
}

// Showing with nothing loaded puts no ad on screen but asks again from the custom identifier. Once
// the profile fills, the same chain reaches an ad and a second show succeeds.
TEST_F(AudienceAdapters, ShowingWithoutALoadedAdOnlyRestartsTheChain) {
  Profile(R"({"audience": {"interstitial": {"fill": false}}})");
  auto* fb = Start<AdsFBInterstitialController>();
  RunFor(2);
  fb->ShowInterstitial();
  EXPECT_FALSE(sdk::ads::FullScreenAd::IsShowing());
  EXPECT_EQ(Requests(Network::Audience, Format::Interstitial).back(), "main-custom");
  EXPECT_FALSE(log->Contains("show fb interestitial"));

  // Merging changes only the interstitial's fill and affects requests answered from here on.
  sdk::ads::AdNetworks::MergeProfile(
      nlohmann::json::parse(R"({"audience": {"interstitial": {"fill": true}}})"), "t");
  RunFor(1);
  ASSERT_TRUE(fb->isLoaded);
  fb->ShowInterstitial();
  EXPECT_TRUE(sdk::ads::FullScreenAd::IsShowing());
  EXPECT_TRUE(log->Contains("show fb interestitial"));
  // The flag drops as soon as the ad is shown, so one loaded ad cannot be shown twice.
  EXPECT_FALSE(fb->isLoaded);
  // Three at the start, custom (answered before the change) and plain after the first show.
  EXPECT_EQ(Requests(Network::Audience, Format::Interstitial).size(), 5u);
}

// The interstitial on screen is disposed when it closes, not when it is shown: its callbacks
// reach the adapter, a load asked for meanwhile waits, and the next one loads after the close.
TEST_F(AudienceAdapters, TheShownInterstitialIsDisposedWhenItClosesThenTheNextLoads) {
  // The viewer clicks 1 s into the ad and the ad lasts 4 s. The check 2 s in therefore finds it
  // clicked but still open, and the one at 4.5 s finds it closed.
  Profile(R"({"audience": {"interstitial": {"viewer": "click", "after": 1, "duration": 4}}})");
  auto* fb = Start<AdsFBInterstitialController>();
  RunFor(1);
  ASSERT_TRUE(fb->isLoaded);
  fb->ShowInterstitial();
  ASSERT_TRUE(sdk::ads::FullScreenAd::IsShowing());
  EXPECT_TRUE(fb->onScreen());
  fb->LoadInterstitial();  // the manager's step while the ad is up
  RunFor(2);
  EXPECT_TRUE(log->Contains("Interstitial ad logged impression."));
  EXPECT_TRUE(log->Contains("Interstitial ad clicked."));
  EXPECT_TRUE(AdJournal::Of(Network::Audience, Format::Interstitial, "dispose").empty());
  // The load asked for during the show has made no request yet; the single entry is the one that
  // loaded the ad on screen.
  EXPECT_EQ(Requests(Network::Audience, Format::Interstitial), Units{"main-custom"});
  RunFor(2.5);
  EXPECT_FALSE(sdk::ads::FullScreenAd::IsShowing());
  EXPECT_EQ(LogCount("Interstitial ad did close."), 1);
  EXPECT_FALSE(fb->onScreen());
  EXPECT_EQ(AdJournal::Of(Network::Audience, Format::Interstitial, "dispose").size(), 1u);
  // The waiting load goes out with the close itself, without another call from the test. It still
  // needs time to fill, hence the further second before isLoaded is checked.
  EXPECT_EQ(Requests(Network::Audience, Format::Interstitial),
            (Units{"main-custom", "main-custom"}));
  RunFor(1);
  EXPECT_TRUE(fb->isLoaded);
}

// The custom identifier does not fill, so the video comes from the plain one. The run of 3.1 s
// just passes its 3 s length, so both the completion and the close arrive, and together they must
// give one reward.
TEST_F(AudienceAdapters, ACompletedVideoRewardsOnceAndTheManagerAsksForTheNext) {
  Profile(
      R"({"audience": {"rewarded": {"duration": 3, "units": {"video-custom": {"fill": false}}}}})");
  CountRewards();
  auto* video = Start<AdsFB_RewardVideoController>();
  // The other two networks' adapters join the manager's object before the video ends, because the
  // manager takes part in what follows the reward.
  adManager->AddComponent<AdsManagerMainMenu>();
  adManager->AddComponent<AdsUnityAdsController>();
  Frames(1);
  RunFor(1.5);
  ASSERT_TRUE(video->isLoaded);
  EXPECT_EQ(video->interID, "video");
  video->ShowRewardedVideo();
  EXPECT_FALSE(video->isLoaded);
  RunFor(3.1);
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(log->Contains("RewardedVideo ad complete"));
  EXPECT_TRUE(log->Contains("RewardedVideo ad Close"));
  EXPECT_TRUE(log->Contains("fb-FalseUn-FalseAd-False"));
  EXPECT_EQ(sdk::analytics::AnalyticsJournal::EventNames(sdk::analytics::kEventsService),
            Units{"Video Reward"});
  // The manager's re-cache starts the chain again from its custom identifier.
  EXPECT_EQ(Requests(Network::Audience, Format::Rewarded),
            (Units{"video-custom", "video", "video-custom"}));
}

// The first showBanner comes before the banner has loaded and must leave the flag down. After the
// load the manager's flag is up and the same call works.
TEST_F(AudienceAdapters, TheBannerGoesOnScreenOnlyWhenShownAndAClickHidesOnlyTheSmartBanner) {
  Profile(R"({"audience": {"banner": {"viewer": "click", "after": 1}}})");
  auto* admob = adManager->AddComponent<AdsManagerMainMenu>();
  auto* banner = Start<AdsFB_BannerController>();
  banner->showBanner();
  EXPECT_FALSE(banner->is_fb_bannershow);
  RunFor(0.6);
  ASSERT_TRUE(manager->is_facebookbaner);
  // A smart banner is loaded as well so that the click has something to hide; the list at the end
  // must then hold the Audience banner alone.
  admob->request_smart_banner();
  RunFor(0.6);
  banner->showBanner();
  EXPECT_TRUE(banner->is_fb_bannershow);
  EXPECT_TRUE(log->Contains("Showing facebook banner ad"));
  RunFor(1.1);
  EXPECT_TRUE(log->Contains("Ad view clicked."));
  Units onScreen;
  for (const auto& b : sdk::ads::BannerBoard::OnScreen()) onScreen.push_back(b->unit);
  EXPECT_EQ(onScreen, Units{"banner"});
  EXPECT_EQ(sdk::ads::BannerBoard::OnScreen()[0]->position, "0,310");
}

TEST_F(AudienceAdapters, HidingTheBannersSwapsTheAudienceBannerForAFreshOneOffScreen) {
  adManager->AddComponent<AdsManagerMainMenu>();
  auto* banner = Start<AdsFB_BannerController>();
  RunFor(0.6);
  banner->showBanner();
  manager->hide_Banner();
  EXPECT_FALSE(banner->is_fb_bannershow);
  EXPECT_FALSE(manager->is_facebookbaner);
  EXPECT_EQ(Requests(Network::Audience, Format::Banner), (Units{"banner", "banner"}));
  RunFor(0.6);
  EXPECT_TRUE(manager->is_facebookbaner);
  Units onScreen;
  for (const auto& b : sdk::ads::BannerBoard::OnScreen()) {
    // Filtered by network, since the board lists the banners of every network.
    if (b->network == Network::Audience) onScreen.push_back(b->unit);
  }
  EXPECT_TRUE(onScreen.empty());
}

// The object is destroyed while the three first loads are still unanswered. Two seconds is longer
// than a load takes in the tests above, so a late callback would have shown up as one of these
// lines or as an error.
TEST_F(AudienceAdapters, NoCallbackReachesADestroyedAdapter) {
  Start<AdsFBInterstitialController>();
  Start<AdsFB_RewardVideoController>();
  Start<AdsFB_BannerController>();
  engine::Object::Destroy(adManager);
  RunFor(2);
  EXPECT_FALSE(log->Contains("Interstitial ad loaded."));
  EXPECT_FALSE(log->Contains("RewardedVideo ad loaded."));
  EXPECT_FALSE(log->Contains("Ad view loaded."));
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace mediationtest
