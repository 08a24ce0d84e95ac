// Full-screen pacing as the configuration sets it: the screens' placements and the splash's show
// nothing before the first delay, inside the interval after a show and past the session cap,
// each with one line; rewarded videos are never paced.
#include <gtest/gtest.h>

#include "adsdk/ad_ids.hpp"
#include "manager_fixture.hpp"
#include "mediation/ad_layer_snapshot.hpp"
#include "mediation/ad_pacing.hpp"

namespace mediationtest {
namespace {

using OrvAdSdk::AdIDs;
using sdk::ads::FullScreenAd;

// Everything fills at once and the viewer closes every full-screen ad after a second.
constexpr const char* kQuickFills = R"({
  "admob": {"latency": 0.1, "viewer": "close", "after": 1},
  "audience": {"fill": false}, "unityads": {"fill": false}})";

class AdPacingTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    for (int mp_id : {0, 1, 2, 4, 8}) Order(mp_id, "admob");
  }
  static int Shows(Format format) {
    return static_cast<int>(AdJournal::Of(Network::AdMob, format, "show").size());
  }
  // One placement call; whether a full-screen ad came up.
  bool Ask(void (AdsMainManagerController::*placement)()) {
    const int before = Shows(Format::Interstitial);
    (manager->*placement)();
    const bool shown = Shows(Format::Interstitial) > before;
    RunFor(1.5);  // closed, and the next one loaded
    return shown;
  }
};

TEST_F(AdPacingTest, PlacementsWaitForTheFirstDelayAndTheIntervalAndStopAtTheCap) {
  AdIDs::state.FullScreenFirstDelaySeconds = 20;
  AdIDs::state.FullScreenIntervalSeconds = 30;
  AdIDs::state.FullScreenSessionCap = 2;
  StartAdapters(kQuickFills);  // 2 s in
  using M = AdsMainManagerController;
  EXPECT_FALSE(Ask(&M::Load_Splash_Ad));
  EXPECT_EQ(LogCount("Ad pacing: splash shows nothing, next full-screen ad in 18.0 s"), 1);
  EXPECT_FALSE(Ask(&M::Load_Instertitial_GP_Ad));
  EXPECT_TRUE(log->ContainsPart("Ad pacing: GP shows nothing, next full-screen ad in"));
  // A paced placement asks no network and reports nothing.
  EXPECT_EQ(LogCount("Admob Func Called . . . . ."), 0);
  EXPECT_EQ(EventCount("ADShow Not AT ALL"), 0);
  EXPECT_EQ(mediation::AdLayerSnapshot()["pacing"]["seconds_to_next"].get<double>(), 20 - 5.0);

  RunFor(15.1);  // past the first delay
  EXPECT_TRUE(Ask(&M::Load_Instertitial_Selection_Ad));
  EXPECT_FALSE(Ask(&M::Load_Instertitial));
  EXPECT_TRUE(log->ContainsPart("Ad pacing: EXIT shows nothing, next full-screen ad in 28."));
  // Rewarded videos are the player's own asking: never paced.
  manager->loadReward_VideoAd();
  EXPECT_EQ(Shows(Format::Rewarded), 1);
  RunFor(30);
  EXPECT_TRUE(Ask(&M::Load_Instertitial_GP_Ad));
  RunFor(30);
  EXPECT_FALSE(Ask(&M::Load_Instertitial_GP_Ad));
  EXPECT_EQ(
      LogCount("Ad pacing: GP shows nothing, the session's 2 full-screen ads have been shown"), 1);
  EXPECT_TRUE(mediation::AdLayerSnapshot()["pacing"]["seconds_to_next"].is_null());
  EXPECT_EQ(mediation::AdLayerSnapshot()["pacing"]["full_screen_shows"], 2);
}

// Without the attributes nothing is paced: every call asks the networks as before.
TEST_F(AdPacingTest, WithoutPacingEveryPlacementShowsWhatIsReady) {
  StartAdapters(kQuickFills);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(Ask(&AdsMainManagerController::Load_Instertitial_GP_Ad)) << i;
  }
  EXPECT_FALSE(log->ContainsPart("Ad pacing"));
  EXPECT_EQ(mediation::AdLayerSnapshot()["pacing"]["seconds_to_next"].get<double>(), 0.0);
}

}  // namespace
}  // namespace mediationtest
