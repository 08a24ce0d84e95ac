/*
 * Checks the AdMob adapter on its own: what it requests at start, when it shows an ad or holds it
 * back, and how results reach the manager and the native panel. A test adds the adapter, moves
 * simulated time forward and compares the adapter's flags with the ad journal, the banner board
 * and the log. Loads are finished after 0.6 s, so that wait separates a request from its result.
 */
#include <gtest/gtest.h>

#include "adsdk/ad_ids.hpp"
#include "houseads/native_ad_area.hpp"
#include "mediation/ads_manager_main_menu.hpp"
#include "mediation_fixture.hpp"
#include "sdk/ads/banner_board.hpp"
#include "sdk/ads/full_screen_ad.hpp"

namespace mediationtest {
namespace {

using OrvAdSdk::AdIDs;
using Units = std::vector<std::string>;

// Stands in for the native panel and counts the two ways the adapter can hand over to it, so a
// test can tell which one was chosen without anything being drawn.
class NativePanelStandIn : public NativeAdTest {
 public:
  void OnDisable() override {}
  void showGif() override { ++gifs; }
  void showfbNative() override {}
  engine::Routine ReadyToNative() override {
    ++readies;
    // Makes this a coroutine that ends right after counting, with nothing to wait for.
    co_return;
  }
  int gifs = 0;
  int readies = 0;
};

class AdMobAdapter : public AdapterTest {
 protected:
  void SetUp() override {
    AdapterTest::SetUp();
    // Each identifier is different, so the unit in a journal entry tells which one the adapter
    // picked.
    AdIDs::state.AdmobVideoID = "video";
    AdIDs::state.AdmobInterID = "inter";
    AdIDs::state.AdmobInter_HighID = "inter-high";
    AdIDs::state.AdmobInter_CustomID = "inter-custom";
    AdIDs::state.AdmobNormalBannerID = "normal";
    AdIDs::state.AdmobBannerID = "smart";
  }
  // The frame lets the adapter's start-up run, and its first requests are made by the time this
  // returns. A profile or the AdmobFill switch therefore has to be set before this call.
  AdsManagerMainMenu* Start() {
    auto* adapter = adManager->AddComponent<AdsManagerMainMenu>();
    Frames(1);
    return adapter;
  }
};

TEST_F(AdMobAdapter, StartsWithTheRewardedVideoTheInterstitialAndTheNormalBanner) {
  AdsManagerMainMenu* admob = Start();
  EXPECT_EQ(AdsManagerMainMenu::state.instance.Get(), admob);
  auto requests = AdJournal::Entries();
  // Fatal, because the lines below index into the list.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].format, Format::Rewarded);
  EXPECT_EQ(requests[0].unit, "video");
  EXPECT_EQ(requests[1].unit, "inter");  // request_interestitial starts at the last stage
  EXPECT_EQ(requests[2].unit, "normal");
  RunFor(0.6);
  EXPECT_TRUE(admob->check_interestitialAdmob);
  EXPECT_TRUE(admob->checknormalbanner);
  EXPECT_TRUE(manager->is_admobbaner);
  // The banner arrived while a rewarded video was loaded: the video stays loaded for when the
  // player asks for one, and nothing covers the screen.
  EXPECT_TRUE(admob->check_VideoAdmob);
  EXPECT_FALSE(sdk::ads::FullScreenAd::IsShowing());
  EXPECT_TRUE(AdJournal::Of(Network::AdMob, Format::Rewarded, "show").empty());
  EXPECT_TRUE(log->Contains("onvideo load"));
  EXPECT_TRUE(log->Contains("HandleAdLoaded event received."));
}

// The switch stops requests inside the adapter, whatever the profile would fill. The show method
// still writes its log line, so the log is no proof that AdMob was reached.
TEST_F(AdMobAdapter, WithAdmobFillOffNoRequestIsEverMade) {
  OrvAdSdk::KestrovaAds::state.AdmobFill = false;
  AdsManagerMainMenu* admob = Start();
  admob->request_smart_banner();
  admob->request_Big_banner("big");
  admob->request_rewardvideo();
  admob->showrewardvideo();
  admob->show_interestitial();
  RunFor(2);
  EXPECT_TRUE(AdJournal::Entries().empty());
  EXPECT_TRUE(log->Contains("show Admob interestitial"));
  EXPECT_TRUE(Errors().empty());
}

// request_normal_banner does two jobs: it shows a banner that is already loaded and requests one
// otherwise. The single "normal" entry is therefore the one from start-up.
TEST_F(AdMobAdapter, ABannerLoadedInTheBackgroundStaysHiddenUntilShown) {
  Profile(R"({"admob": {"rewarded": {"fill": false}}})");
  AdsManagerMainMenu* admob = Start();
  RunFor(0.6);
  ASSERT_TRUE(admob->checknormalbanner);
  EXPECT_FALSE(admob->is_admobban_show);
  EXPECT_TRUE(sdk::ads::BannerBoard::OnScreen().empty());
  admob->request_normal_banner();  // loaded: shown, not requested again
  ASSERT_EQ(sdk::ads::BannerBoard::OnScreen().size(), 1u);
  EXPECT_EQ(sdk::ads::BannerBoard::OnScreen()[0]->position, "bottom");
  EXPECT_TRUE(admob->is_admobban_show);
  EXPECT_EQ(Requests(Network::AdMob, Format::Banner), Units{"normal"});
  manager->hide_Banner();
  EXPECT_TRUE(sdk::ads::BannerBoard::OnScreen().empty());
}

// check1 and check2 mark how far the chain has come. Start-up begins at the last stage, so a
// failure there ends it after "inter". With both flags cleared, each failure moves on to the next
// unit: "inter-custom", "inter-high", then "inter".
TEST_F(AdMobAdapter, TheInterstitialChainRunsOnlyWhenStartedBeforeItsLastStage) {
  Profile(R"({"admob": {"interstitial": {"fill": false}, "rewarded": {"fill": false}}})");
  AdsManagerMainMenu* admob = Start();
  RunFor(2);
  EXPECT_EQ(Requests(Network::AdMob, Format::Interstitial), Units{"inter"});
  EXPECT_FALSE(admob->check_interestitialAdmob);

  admob->check1 = false;
  admob->check2 = false;
  admob->Request_AdmobInterestitial();
  RunFor(2);
  EXPECT_EQ(Requests(Network::AdMob, Format::Interstitial),
            (Units{"inter", "inter-custom", "inter-high", "inter"}));
}

// The ad on screen keeps its object until it closes (a manager step asking for a load meanwhile
// changes nothing); then it goes and the next one loads.
TEST_F(AdMobAdapter, AShownInterstitialIsReplacedWhenItCloses) {
  Profile(R"({"admob": {"rewarded": {"fill": false}}})");
  AdsManagerMainMenu* admob = Start();
  RunFor(0.6);
  ASSERT_TRUE(admob->check_interestitialAdmob);
  admob->show_interestitial();
  // The flag drops as soon as the ad is shown, so it cannot be what holds back the request made
  // below while the ad is still up.
  EXPECT_FALSE(admob->check_interestitialAdmob);
  EXPECT_TRUE(sdk::ads::FullScreenAd::IsShowing());
  admob->request_interestitial();
  // Two seconds into a 5 s ad; the 3.5 s further down bring the total to 5.5 s, just past its end.
  RunFor(2);
  EXPECT_EQ(Requests(Network::AdMob, Format::Interstitial), Units{"inter"});
  EXPECT_TRUE(AdJournal::Of(Network::AdMob, Format::Interstitial, "destroy").empty());
  RunFor(3.5);  // the viewer watches it to its end (5 s)
  EXPECT_FALSE(sdk::ads::FullScreenAd::IsShowing());
  EXPECT_TRUE(log->Contains("Interstitial_HandleAdClosed event received"));
  EXPECT_EQ(AdJournal::Of(Network::AdMob, Format::Interstitial, "destroy").size(), 1u);
  // The second "inter" is the reload made on closing, not the request made during the show.
  EXPECT_EQ(Requests(Network::AdMob, Format::Interstitial), (Units{"inter", "inter"}));
  RunFor(0.6);
  EXPECT_TRUE(admob->check_interestitialAdmob);
}

// Repeated requests must not leave extra reward handlers behind, or one watched video would pay
// out several times. The reward is counted at three points: the subscriber, the adapter's log line
// and the manager's.
TEST_F(AdMobAdapter, OneWatchedVideoRewardsOnceHoweverOftenItWasRequested) {
  Profile(R"({"admob": {"banner": {"fill": false}, "rewarded": {"duration": 2}}})");
  CountRewards();
  AdsManagerMainMenu* admob = Start();
  RunFor(0.6);
  ASSERT_TRUE(admob->check_VideoAdmob);
  admob->check_VideoAdmob = false;  // as after a show elsewhere: the next requests pass the guard
  admob->request_rewardvideo();
  admob->request_rewardvideo();
  RunFor(0.6);
  admob->showrewardvideo();
  RunFor(2.1);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(LogCount("onvideo give reward"), 1);
  EXPECT_EQ(LogCount("Manager Controller Give Reward."), 1);
}

// The viewer closes after 1 s of 5. Running 5.5 s goes past the full length, so a reward tied to
// the playing time alone would show up.
TEST_F(AdMobAdapter, AVideoClosedEarlyGivesNoReward) {
  Profile(R"({"admob": {"banner": {"fill": false},
                        "rewarded": {"duration": 5, "viewer": "close", "after": 1}}})");
  CountRewards();
  AdsManagerMainMenu* admob = Start();
  RunFor(0.6);
  admob->showrewardvideo();
  RunFor(5.5);
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(log->Contains("onvideo adopened"));
  EXPECT_FALSE(log->Contains("onvideo give reward"));
}

// Hiding keeps the big banner loaded, and a loaded one is reused without looking at the
// identifier: "big-2" makes no request and "big-1" returns to the screen.
TEST_F(AdMobAdapter, ALoadedBigBannerIsShownAgainWhateverIdentifierIsAskedFor) {
  AdsManagerMainMenu* admob = Start();
  admob->request_Big_banner("big-1");
  RunFor(0.6);
  EXPECT_TRUE(admob->checkbigbanner);
  EXPECT_TRUE(AdsManagerMainMenu::state.IsBigBannerShowing);
  admob->hide_Big_banner();
  admob->request_Big_banner("big-2");
  EXPECT_EQ(Requests(Network::AdMob, Format::Banner), (Units{"normal", "big-1"}));
  auto onScreen = sdk::ads::BannerBoard::OnScreen();
  ASSERT_FALSE(onScreen.empty());
  EXPECT_EQ(onScreen.back()->unit, "big-1");
  EXPECT_EQ(onScreen.back()->position, "top_left");
}

// A failed big banner sets admobFail on the panel and then looks at fbFail. While that is false
// the native ad gets its turn through ReadyToNative; once it is true the GIF is shown instead, so
// the second failure raises gifs to 1 and leaves readies at 1.
TEST_F(AdMobAdapter, AFailedBigBannerHandsThePanelToTheNativeAdOrTheGif) {
  Profile(R"({"admob": {"banner": {"units": {"big": {"fill": false}}}}})");
  AdsManagerMainMenu* admob = Start();
  auto* panel = engine::GameObject::Create("Panel")->AddComponent<NativePanelStandIn>();
  // The adapter finds the panel through this static pointer, so it must be set before the failure
  // arrives.
  NativeAdTest::state.native_ins = panel;
  admob->request_Big_banner("big");
  RunFor(0.6);
  EXPECT_TRUE(panel->admobFail);
  EXPECT_EQ(panel->readies, 1);
  EXPECT_EQ(panel->gifs, 0);
  EXPECT_TRUE(log->Contains("BigHandleFailedToReceiveAd event received with message: No fill"));

  panel->fbFail = true;
  admob->request_Big_banner("big");
  RunFor(0.6);
  EXPECT_EQ(panel->gifs, 1);
  EXPECT_EQ(panel->readies, 1);
}

// The adapter goes away while its start-up requests are still unanswered. Two seconds cover their
// results, and none may call back into the destroyed component.
TEST_F(AdMobAdapter, NothingReachesTheAdapterOnceItIsDestroyed) {
  AdsManagerMainMenu* admob = Start();
  engine::Object::Destroy(admob);
  RunFor(2);
  EXPECT_FALSE(log->Contains("onvideo load"));
  EXPECT_FALSE(log->Contains("Interstitial_HandleAdLoaded event received."));
  EXPECT_FALSE(sdk::ads::FullScreenAd::IsShowing());
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace mediationtest
