/*
 * Drives the interstitial, rewarded video and banner objects against the simulated network,
 * checking the events they raise and the ops they journal. A test may first set a JSON profile for
 * fill, latency and viewer behaviour; it then subscribes lambdas that write to locals and steps
 * the virtual clock, because load answers arrive only as frames run. Whole lists of ops can be
 * compared because the fixture resets class state around each test.
 */
#include <gtest/gtest.h>

#include "sdk/admob/mobile_ads.hpp"
#include "sdk/ads/banner_board.hpp"
#include "sdk/ads/full_screen_ad.hpp"
#include "tests/sdk/ad_network_fixture.hpp"

namespace sdk::admob {
namespace {

using ads::Format;
using ads::Network;
using MobileAdsTest = ads::test::AdNetworkTest;
using Names = std::vector<std::string>;

// One load serves one showing. The nine ops trace as follows: show_failed for Show with nothing
// loaded, request and ignored for the two LoadAd calls, fill, show, show_failed for Show during
// the ad, impression, close, and failure for the late reload.
TEST_F(MobileAdsTest, AnInterstitialLoadsOnceShowsOnceAndRefusesAReload) {
  // The load is answered after 0.5 s and the viewer closes the ad 1 s after it opens, so the waits
  // of 0.6 s and 1.1 s below each end just past one of these moments.
  Profile(R"({"admob": {"interstitial": {"latency": 0.5, "viewer": "close", "after": 1}}})");
  InterstitialAd ad("inter-1");
  Names events;
  ad.OnAdLoaded().Subscribe([&] { events.push_back("loaded"); });
  ad.OnAdFailedToLoad().Subscribe([&](const std::string& m) { events.push_back("failed " + m); });
  ad.OnAdOpening().Subscribe([&] { events.push_back("opening"); });
  ad.OnAdClosed().Subscribe([&] { events.push_back("closed"); });

  ad.Show();  // nothing loaded yet: nothing opens
  ad.LoadAd({});
  ad.LoadAd({});  // on its way already: not doubled
  EXPECT_TRUE(events.empty());
  RunFor(0.6);
  EXPECT_EQ(events, Names{"loaded"});
  ASSERT_TRUE(ad.IsLoaded());

  ad.Show();
  EXPECT_FALSE(ad.IsLoaded());
  EXPECT_TRUE(ads::FullScreenAd::IsShowing());
  // Refused because an ad is already up: it journals show_failed and raises no second opening
  // event.
  ad.Show();
  RunFor(1.1);
  EXPECT_EQ(events, (Names{"loaded", "opening", "closed"}));
  // A used interstitial does not load again. Its failure is heard within one frame, not after the
  // profile's 0.5 s.
  ad.LoadAd({});
  Frames(1);
  EXPECT_EQ(events.back(), "failed Internal error");
  EXPECT_EQ(Ops(Network::AdMob, Format::Interstitial),
            (Names{"show_failed", "request", "ignored", "fill", "show", "show_failed", "impression",
                   "close", "failure"}));
}

TEST_F(MobileAdsTest, FailuresCarryTheSdkMessageOrTheProfilesText) {
  // Nothing fills here. "plain" has no entry and gets the ordinary no-fill message, "net" changes
  // the kind of failure, and "odd" supplies a text that is passed on unchanged. The empty unit
  // used below has a message of its own.
  Profile(R"({"admob": {"interstitial": {"fill": false,
                         "units": {"net": {"failure": "network_error"},
                                   "odd": {"error": "Too many requests"}}}}})");
  std::map<std::string, std::string> messages;
  // The ads must outlive the loop, since a destroyed ad hears no answer.
  std::vector<std::unique_ptr<InterstitialAd>> ads;
  for (const char* unit : {"plain", "net", "odd", ""}) {
    ads.push_back(std::make_unique<InterstitialAd>(unit));
    // The unit is captured by value because the loop variable is gone by the time RunFor delivers
    // the failures.
    ads.back()->OnAdFailedToLoad().Subscribe(
        [&messages, unit](const std::string& m) { messages[unit] = m; });
    ads.back()->LoadAd({});
  }
  RunFor(1);
  EXPECT_EQ(messages["plain"], "No fill");
  EXPECT_EQ(messages["net"], "Network Error");
  EXPECT_EQ(messages["odd"], "Too many requests");
  EXPECT_EQ(messages[""], "Invalid request");
}

// Both requests are still unanswered when their objects go, the interstitial by its destructor and
// the banner by Destroy.
TEST_F(MobileAdsTest, NoEventReachesADestroyedAd) {
  int heard = 0;
  {
    auto ad = std::make_unique<InterstitialAd>("inter-1");
    ad->OnAdLoaded().Subscribe([&] { ++heard; });
    ad->LoadAd({});
    BannerView banner("banner-1", AdSize::Banner, AdPosition::Bottom);
    banner.OnAdLoaded().Subscribe([&] { ++heard; });
    banner.LoadAd({});
    // The banner's destructor still runs at the end of the scope, so it has to cope with a banner
    // already destroyed.
    banner.Destroy();
    ad.reset();
  }
  // One second is enough for a default load in the other tests, so a zero count means the answers
  // were dropped, not that they are still on their way.
  RunFor(1);
  EXPECT_EQ(heard, 0);
  EXPECT_TRUE(ads::BannerBoard::Live().empty());
}

TEST_F(MobileAdsTest, TheSharedRewardedVideoDeliversToEverySubscriptionAndOnlyForAWatchedVideo) {
  // "short" inherits the 3 s duration from the format entry and changes only the viewer, who
  // closes after 1 s.
  Profile(R"({"admob": {"rewarded": {"duration": 3, "units": {"short": {"viewer": "close",
                                                                         "after": 1}}}}})");
  RewardBasedVideoAd& video = RewardBasedVideoAd::Instance();
  EXPECT_EQ(&video, &RewardBasedVideoAd::Instance());
  std::vector<double> rewards;
  int closes = 0;
  video.OnAdRewarded().Subscribe([&](const Reward& r) { rewards.push_back(r.Amount); });
  // The -1 marks this second subscriber, so {10, -1} shows both that each one heard the reward and
  // that they were called in subscription order.
  RewardBasedVideoAd::Instance().OnAdRewarded().Subscribe(
      [&](const Reward&) { rewards.push_back(-1); });
  video.OnAdClosed().Subscribe([&] { ++closes; });

  video.LoadAd({}, "long");
  RunFor(1);
  ASSERT_TRUE(video.IsLoaded());
  video.Show();
  RunFor(3.1);
  EXPECT_EQ(rewards, (std::vector<double>{10.0, -1}));
  EXPECT_EQ(closes, 1);

  // Unlike an interstitial, the shared video object can load again after a showing.
  video.LoadAd({}, "short");
  RunFor(1);
  video.Show();
  RunFor(3.1);
  EXPECT_EQ(rewards.size(), 2u);  // closed after 1 s of a 3 s video: no reward
  EXPECT_EQ(closes, 2);
  // The journal counts rewards per video, not per subscriber: two lambdas heard it, but there is
  // one op.
  EXPECT_EQ(ads::AdJournal::Of(Network::AdMob, Format::Rewarded, "reward").size(), 1u);
}

TEST_F(MobileAdsTest, TheRewardNamesTheVideoShownWhileTheNextOneLoadsWithAnotherUnit) {
  RewardBasedVideoAd& video = RewardBasedVideoAd::Instance();
  int rewards = 0;
  video.OnAdRewarded().Subscribe([&](const Reward&) { ++rewards; });
  video.LoadAd({}, "first");
  RunFor(1);
  video.Show();
  // This load starts while "first" is on screen, so the object holds a newer unit when the reward
  // is given; the reward must still carry the unit that was shown.
  video.LoadAd({}, "second");
  // Long enough for the first video to run out and the second load to be answered. The second
  // video is not shown, so one reward is expected.
  RunFor(6);
  EXPECT_EQ(rewards, 1);
  const auto entries = ads::AdJournal::Of(Network::AdMob, Format::Rewarded, "reward");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].unit, "first");
  EXPECT_TRUE(video.IsLoaded());
}

TEST_F(MobileAdsTest, ABannerIsOnScreenOnceLoadedUnlessHidden) {
  BannerView banner("banner-1", AdSize::SmartBanner, AdPosition::Top);
  int loaded = 0;
  banner.OnAdLoaded().Subscribe([&] { ++loaded; });
  banner.LoadAd({});
  // Hiding comes before the fill. The load still completes and raises its event, but show and
  // impression are journalled only after the later Show call.
  banner.Hide();
  RunFor(1);
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(banner.IsLoaded());
  EXPECT_FALSE(banner.IsOnScreen());
  EXPECT_TRUE(ads::BannerBoard::OnScreen().empty());
  banner.Show();
  ASSERT_EQ(ads::BannerBoard::OnScreen().size(), 1u);
  EXPECT_EQ(ads::BannerBoard::OnScreen()[0]->size, "smart");
  EXPECT_EQ(ads::BannerBoard::OnScreen()[0]->position, "top");
  EXPECT_EQ(Ops(Network::AdMob, Format::Banner),
            (Names{"request", "hide", "fill", "show", "impression"}));
}

TEST_F(MobileAdsTest, AViewerWhoTapsABannerLeavesTheAppAndComesBack) {
  Profile(R"({"admob": {"banner": {"viewer": "click", "after": 1, "duration": 2}}})");
  BannerView banner("banner-1", AdSize::Banner, AdPosition::Bottom);
  Names events;
  banner.OnAdOpening().Subscribe([&] { events.push_back("opening"); });
  banner.OnAdLeavingApplication().Subscribe([&] { events.push_back("leaving"); });
  banner.OnAdClosed().Subscribe([&] { events.push_back("closed"); });
  banner.LoadAd({});
  // The tap comes 1 s after the banner appears, which leaves 0.6 s of this wait for the load. The
  // closed event marks the viewer's return and must still be missing here.
  RunFor(1.6);
  EXPECT_EQ(events, (Names{"opening", "leaving"}));
  RunFor(2);
  EXPECT_EQ(events, (Names{"opening", "leaving", "closed"}));
}

}  // namespace
}  // namespace sdk::admob
