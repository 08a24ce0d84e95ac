/*
 * Runs interstitial, rewarded, banner and native ads through loading, showing and disposal against
 * a simulated network. A JSON profile decides whether a request fills, how long a video lasts and
 * what the viewer does, and the fixture's RunFor and Frames move time forward so that the
 * callbacks arrive. Each test follows the order the classes need: set the callbacks, load, let
 * time pass, then show. Results are read from the callbacks, from the ad journal and from the
 * banner board.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/platform/application.hpp"
#include "sdk/ads/banner_board.hpp"
#include "sdk/ads/full_screen_ad.hpp"
#include "sdk/audience/audience_network.hpp"
#include "tests/sdk/ad_network_fixture.hpp"

namespace sdk::audience {
namespace {

using ads::Format;
using ads::Network;
using AudienceNetworkTest = ads::test::AdNetworkTest;
using Names = std::vector<std::string>;

TEST_F(AudienceNetworkTest, CallbacksStopWhenTheAdIsDisposedOrItsObjectIsGone) {
  engine::GameObject* owner = engine::GameObject::Create("AdManager");
  // The callbacks that must stay silent add 1 and the one that must arrive adds 10, so a total of
  // 10 proves both at once; 11 or 12 would reveal a stray call.
  int heard = 0;
  InterstitialAd registered("p1");
  registered.Register(owner);
  registered.InterstitialAdDidLoad = [&] { ++heard; };
  registered.LoadAd();
  InterstitialAd disposed("p2");
  disposed.InterstitialAdDidLoad = [&] { ++heard; };
  disposed.LoadAd();
  disposed.Dispose();
  InterstitialAd kept("p3");
  kept.InterstitialAdDidLoad = [&] { heard += 10; };
  kept.LoadAd();
  // All three loads are still pending here. Destroying the owner silences only the ad registered
  // with it; "p3" has no owner and is still heard.
  engine::Object::Destroy(owner);
  RunFor(1);
  EXPECT_EQ(heard, 10);
  EXPECT_FALSE(disposed.IsValid());
}

TEST_F(AudienceNetworkTest, ACallbackMayDisposeAndReplaceItsOwnAd) {
  // With filling switched off each load ends in the error callback, which drives the chain below.
  Profile(R"({"audience": {"fill": false}})");
  std::unique_ptr<InterstitialAd> ad;
  int loads = 0;
  std::function<void()> load = [&] {
    // From the second round on this runs inside the error callback of the very ad being disposed
    // and replaced, so an ad has to survive its own destruction during a notification.
    if (ad) ad->Dispose();
    ad = std::make_unique<InterstitialAd>("p" + std::to_string(++loads));
    ad->InterstitialAdDidFailWithError = [&](const std::string&) {
      // The failures of "p1" and "p2" start new loads; the failure of "p3" finds loads at 3 and
      // ends the chain, giving three requests.
      if (loads < 3) load();
    };
    ad->LoadAd();
  };
  load();
  RunFor(3);
  EXPECT_EQ(loads, 3);
  EXPECT_EQ(ads::AdJournal::Of(Network::Audience, Format::Interstitial, "request").size(), 3u);
}

TEST_F(AudienceNetworkTest, ARewardedVideoCompletesOnlyWhenWatchedToTheEnd) {
  // Videos last 4 seconds. The unit "skipper" overrides the viewer to skip after 1 second, while
  // "watcher" keeps the default and sees the end.
  Profile(R"({"audience": {"rewarded": {"duration": 4, "units": {"skipper": {"viewer": "skip",
                                                                            "after": 1}}}}})");
  for (const char* unit : {"watcher", "skipper"}) {
    RewardedVideoAd video(unit);
    Names events;
    video.RewardedVideoAdDidLoad = [&] { events.push_back("loaded"); };
    video.RewardedVideoAdComplete = [&] { events.push_back("complete"); };
    video.RewardedVideoAdDidClose = [&] { events.push_back("close"); };
    EXPECT_FALSE(video.Show());
    video.LoadAd();
    RunFor(1);
    ASSERT_TRUE(video.Show());
    // Showing uses up the loaded ad, so it stops being valid at once and not when the video
    // closes.
    EXPECT_FALSE(video.IsValid());
    // Just past the 4 second duration, which also covers the skip at 1 second. Both units close,
    // but only the watched one completes.
    RunFor(4.1);
    if (std::string(unit) == "watcher") {
      EXPECT_EQ(events, (Names{"loaded", "complete", "close"}));
    } else {
      EXPECT_EQ(events, (Names{"loaded", "close"}));
    }
  }
}

TEST_F(AudienceNetworkTest, ABannerShowsOnlyOnceLoadedWhereItIsPut) {
  AdView view("banner-1", AdSize::BANNER_HEIGHT_50);
  int impressions = 0;
  view.AdViewWillLogImpression = [&] { ++impressions; };
  EXPECT_FALSE(view.Show(0, 0));
  view.LoadAd();
  RunFor(1);
  // Puts the 50 high banner at the bottom edge: the converted screen height is 360, so y is 360 -
  // 50 = 310, the value in the position text below.
  EXPECT_TRUE(view.Show(0, AdUtility::Convert(engine::Screen::height) - 50));
  Frames(1);
  EXPECT_EQ(impressions, 1);
  ASSERT_EQ(ads::BannerBoard::OnScreen().size(), 1u);
  EXPECT_EQ(ads::BannerBoard::OnScreen()[0]->position, "0,310");
  // Disposal takes the banner off the board immediately; no frame is run before the check.
  view.Dispose();
  EXPECT_TRUE(ads::BannerBoard::OnScreen().empty());
}

TEST_F(AudienceNetworkTest, ANativeAdFillsItsContentAndTakesClicksOnlyOnRegisteredViews) {
  // The simulated viewer clicks 2 seconds into the impression, without any call from the test.
  Profile(R"({"audience": {"native": {"viewer": "click", "after": 2}}})");
  engine::GameObject* panel = engine::GameObject::Create("Panel");
  engine::GameObject* media = engine::GameObject::Create("Media");
  engine::GameObject* button = engine::GameObject::Create("CallToAction");
  NativeAd ad("native-1");
  ad.Register(panel);
  Names events;
  ad.NativeAdDidLoad = [&] { events.push_back("loaded"); };
  ad.NativeAdWillLogImpression = [&] { events.push_back("impression"); };
  ad.NativeAdDidClick = [&] { events.push_back("click"); };
  ad.LoadAd();
  RunFor(1);
  ASSERT_EQ(events, Names{"loaded"});
  EXPECT_FALSE(ad.AdvertiserName.empty());
  EXPECT_EQ(ad.CallToAction, "Install Now");
  ASSERT_NE(ad.CoverImage, nullptr);
  EXPECT_GT(ad.IconImage->width(), 0);
  EXPECT_FALSE(ad.AdChoicesLinkURL.empty());

  EXPECT_FALSE(ad.Click(button));  // not registered yet
  // The impression is logged only after this registration: a second of loading gave "loaded"
  // alone, and one frame from here adds "impression".
  ad.RegisterGameObjectForInteraction(media, button);
  Frames(1);
  EXPECT_EQ(events, (Names{"loaded", "impression"}));
  // The panel is the object the ad was registered with, but it is not among the views registered
  // for interaction, so it takes no click.
  EXPECT_FALSE(ad.Click(panel));
  RunFor(2.1);  // the profile's viewer taps the call to action
  EXPECT_EQ(events, (Names{"loaded", "impression", "click"}));
  auto clicks = ads::AdJournal::Of(Network::Audience, Format::Native, "click");
  ASSERT_EQ(clicks.size(), 1u);
  // The detail holds the name of the clicked object, which tells the button from the media view.
  EXPECT_EQ(clicks[0].detail, "CallToAction");
}

}  // namespace
}  // namespace sdk::audience
