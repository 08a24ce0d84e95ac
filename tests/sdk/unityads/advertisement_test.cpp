/*
 * Drives the Unity Ads API through simulated time. A JSON profile sets latency, fill, duration and
 * viewer behaviour, Initialize starts the placements loading, and RunFor or Frames moves time on
 * so that fills and callbacks arrive. The outcome is read from placement states, from the events
 * the callbacks collect and from the ad journal, which is keyed by network and format.
 */
#include <gtest/gtest.h>

#include "engine/class_state.hpp"
#include "sdk/ads/banner_board.hpp"
#include "sdk/unityads/advertisement.hpp"
#include "tests/sdk/ad_network_fixture.hpp"

namespace sdk::unityads {
namespace {

using ads::Format;
using ads::Network;
using UnityAdsTest = ads::test::AdNetworkTest;

TEST_F(UnityAdsTest, PlacementsFillOverTimeAfterInitialisation) {
  Profile(R"({"unityads": {"interstitial": {"latency": 1}, "rewarded": {"latency": 3},
                           "banner": {"fill": false}}})");
  EXPECT_TRUE(Advertisement::isSupported());
  EXPECT_FALSE(Advertisement::IsReady("video"));
  Advertisement::Initialize("1234567", false);
  EXPECT_EQ(Advertisement::GetPlacementState("video"), PlacementState::Waiting);
  // 1.1 seconds is past the interstitial latency of 1 but short of the rewarded latency of 3, so
  // "video" is ready and "rewardedVideo" still waits. The next two seconds bring the total to 3.1
  // and fill that one too.
  RunFor(1.1);
  EXPECT_TRUE(Advertisement::IsReady("video"));
  EXPECT_FALSE(Advertisement::IsReady("rewardedVideo"));
  EXPECT_EQ(Advertisement::GetPlacementState("banner"), PlacementState::NoFill);
  RunFor(2);
  EXPECT_TRUE(Advertisement::IsReady("rewardedVideo"));
  // An unknown placement id gives a null pointer, so callers have to check before they use the
  // content.
  EXPECT_EQ(Advertisement::GetPlacementContent("nothing"), nullptr);
}

TEST_F(UnityAdsTest, WithoutAGameIdOrSupportNothingEverFills) {
  Advertisement::Initialize("", false);
  RunFor(40);
  EXPECT_FALSE(Advertisement::IsReady("video"));
  // One failure entry after 40 seconds shows that the empty game id is reported once and not again
  // while time passes.
  EXPECT_EQ(ads::AdJournal::Of(Network::UnityAds, Format::Interstitial, "failure").size(), 1u);

  // The first half has already called Initialize, so the second profile needs fresh class state.
  engine::ResetAllClassState();
  Profile(R"({"unityads": {"supported": false}})");
  EXPECT_FALSE(Advertisement::isSupported());
}

TEST_F(UnityAdsTest, AShowFinishesAsTheViewerDidAndTheNextAdFillsBehindIt) {
  // Duration and latency apply to the whole network; the rewarded entry adds a viewer who skips
  // after 1 second, while the plain video is watched to its end.
  Profile(R"({"unityads": {"duration": 3, "latency": 0.5,
                           "rewarded": {"viewer": "skip", "after": 1}}})");
  Advertisement::Initialize("1234567", false);
  RunFor(1);
  std::vector<ShowResult> results;
  auto finish = [&](ShowResult r) { results.push_back(r); };
  auto video = std::dynamic_pointer_cast<ShowAdPlacementContent>(
      Advertisement::GetPlacementContent("video"));
  ASSERT_NE(video, nullptr);
  video->Show(finish);
  // Showing uses the ad up at once, so the placement is not ready while the ad is still on screen.
  EXPECT_FALSE(Advertisement::IsReady("video"));
  video->Show(finish);  // not ready any more: fails through its callback
  Frames(1);
  // The refused second Show answers within a frame, long before the first ad ends, which is why
  // Failed stands ahead of Finished in the results.
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
  // 3.1 seconds cover the ad's duration of 3, and the next ad, with its latency of 0.5, has filled
  // by then.
  RunFor(3.1);
  EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Finished}));
  EXPECT_TRUE(Advertisement::IsReady("video"));

  auto rewarded = std::dynamic_pointer_cast<ShowAdPlacementContent>(
      Advertisement::GetPlacementContent("rewardedVideo"));
  ASSERT_NE(rewarded, nullptr);
  rewarded->Show(finish);
  // Past the skip at 1 second and well before the full 3, so only a skip can have ended the ad.
  RunFor(1.1);
  EXPECT_EQ(results.back(), ShowResult::Skipped);
  // A skipped ad must not earn the reward.
  EXPECT_TRUE(ads::AdJournal::Of(Network::UnityAds, Format::Rewarded, "reward").empty());
}

TEST_F(UnityAdsTest, TheBannerLoadsShowsAndHidesWithItsCallbacks) {
  std::vector<std::string> events;
  // The first callback is for success and the second for an error, which here carries the message
  // as its text.
  Advertisement::Banner::Load("banner", {[&] { events.push_back("load"); },
                                         [&](const std::string& m) { events.push_back(m); }});
  Frames(1);
  EXPECT_EQ(events, std::vector<std::string>{"Unity Ads is not initialized"});

  Advertisement::Initialize("1234567", false);
  events.clear();
  Advertisement::Banner::Load("banner", {[&] { events.push_back("load"); }, nullptr});
  // Show follows Load without waiting for it, yet the callbacks have to come in the order load,
  // show.
  Advertisement::Banner::Show(
      "banner", {[&] { events.push_back("show"); }, [&] { events.push_back("hide"); }});
  RunFor(1);
  EXPECT_EQ(events, (std::vector<std::string>{"load", "show"}));
  EXPECT_TRUE(Advertisement::Banner::isOnScreen());
  EXPECT_EQ(ads::BannerBoard::OnScreen().size(), 1u);
  Advertisement::Banner::Hide();
  Frames(1);
  EXPECT_EQ(events.back(), "hide");
  EXPECT_FALSE(Advertisement::Banner::isOnScreen());
  // Hiding takes the banner off the screen but keeps it loaded.
  EXPECT_TRUE(Advertisement::Banner::isLoaded());
}

}  // namespace
}  // namespace sdk::unityads
