/*
 * Tests the simulated networks directly, with no SDK ad object in between: delayed answers, seeded
 * draws and the full-screen ad. Calls to AdNetworks and FullScreenAd take callbacks that write to
 * locals, and the tests step the virtual clock before reading them. A delayed call is tied to an
 * owner token and is dropped once that token is gone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/input/modal.hpp"
#include "engine/math/random.hpp"
#include "engine/ui/button.hpp"
#include "sdk/ads/full_screen_ad.hpp"
#include "tests/sdk/ad_network_fixture.hpp"

namespace sdk::ads::test {
namespace {

using AdNetworksTest = AdNetworkTest;

// Even a latency of 0 waits for the next frame. For "slow" the clock reads about 0.47 s after one
// frame plus 0.45 s, still short of 0.5, and about 0.57 s after the last wait.
TEST_F(AdNetworksTest, AnswersArriveAtAFrameStartAfterTheirLatencyNeverInsideTheCall) {
  Profile(R"({"admob": {"latency": 0.5}, "audience": {"latency": 0}})");
  // Owner token of both loads; it has to stay alive until the answers are in.
  auto alive = std::make_shared<int>(0);
  std::vector<std::string> heard;
  AdNetworks::Load(
      Network::AdMob, Format::Banner, "slow", true, alive, [&] { heard.push_back("slow"); },
      nullptr);
  AdNetworks::Load(
      Network::Audience, Format::Banner, "quick", true, alive, [&] { heard.push_back("quick"); },
      nullptr);
  EXPECT_TRUE(heard.empty());
  Frames(1);
  EXPECT_EQ(heard, std::vector<std::string>{"quick"});
  RunFor(0.45);
  EXPECT_EQ(heard.size(), 1u);
  RunFor(0.1);
  EXPECT_EQ(heard, (std::vector<std::string>{"quick", "slow"}));
}

TEST_F(AdNetworksTest, ACallWhoseOwnerIsGoneIsDropped) {
  auto alive = std::make_shared<int>(0);
  int calls = 0;
  AdNetworks::Later(0.0, alive, [&] { ++calls; });
  // The owner goes while the call is queued. The pending count of 0 below shows that the entry is
  // removed as well as not run.
  alive.reset();
  Frames(2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(AdNetworks::pending(), 0u);
}

TEST_F(AdNetworksTest, TheSameSeedDrawsTheSameAnswersAndAnotherSeedOthers) {
  Profile(R"({"admob": {"fill": 0.5, "latency": [0.1, 3]}})");
  auto draw = [](std::uint64_t seed) {
    // Seeding puts the stream back to its start, so the second draw(7) repeats the first exactly
    // although 20 answers were drawn in between.
    AdNetworks::Seed(seed);
    std::vector<std::pair<bool, double>> answers;
    for (int i = 0; i < 20; ++i) {
      LoadAnswer a = AdNetworks::Answer(Network::AdMob, Format::Interstitial, "unit");
      answers.emplace_back(a.filled, a.latency);
    }
    return answers;
  };
  auto first = draw(7);
  EXPECT_EQ(first, draw(7));
  EXPECT_NE(first, draw(8));
  int filled = 0;
  for (const auto& [f, latency] : first) {
    filled += f ? 1 : 0;
    EXPECT_GE(latency, 0.1);
    EXPECT_LE(latency, 3.0);
  }
  // At a fill of 0.5, twenty draws that all agree would be about a 2 in 1,000,000 chance, and the
  // fixed seed gives the same result on every run.
  EXPECT_GT(filled, 0);
  EXPECT_LT(filled, 20);
}

// Without --ad-seed the networks' stream follows the run's seed; --ad-seed outlasts a reseed.
TEST_F(AdNetworksTest, WithoutItsOwnSeedTheStreamIsDerivedFromTheRunsSeed) {
  engine::Random::Seed(5);
  EXPECT_EQ(AdNetworks::seed(), engine::Random::Derive("ad networks"));
  double first = AdNetworks::Draw();
  // Seeding the run again with the same number also restarts the networks' stream, so the next
  // draw equals the first one.
  engine::Random::Seed(5);
  EXPECT_EQ(AdNetworks::Draw(), first);
  engine::Random::Seed(6);
  EXPECT_EQ(AdNetworks::seed(), engine::Random::Derive("ad networks"));
  AdNetworks::Seed(9);
  engine::Random::Seed(7);
  EXPECT_EQ(AdNetworks::seed(), 9u);
  engine::Random::ResetClassState();
}

TEST_F(AdNetworksTest, AnEmptyUnitIsAnInvalidRequestWhateverTheProfileSays) {
  // Both settings would matter for a named unit: fill would grant the ad, and error would replace
  // the failure text. Neither applies to an empty unit, for which each network has its own
  // wording.
  Profile(R"({"admob": {"fill": true, "error": "ignored"}})");
  LoadAnswer admob = AdNetworks::Answer(Network::AdMob, Format::Interstitial, "");
  EXPECT_FALSE(admob.filled);
  EXPECT_EQ(admob.error, "Invalid request");
  EXPECT_EQ(AdNetworks::Answer(Network::Audience, Format::Native, "").error,
            "Invalid placement id");
}

TEST_F(AdNetworksTest, AFullScreenAdTakesEveryTouchUntilItsCloseButtonIsClicked) {
  engine::GameObject* game = engine::GameObject::Create("Pause");
  int gamePresses = 0;
  game->AddComponent<engine::Button>()->onClick.AddListener([&] { ++gamePresses; });
  // Held down before the ad opens, so the test can see the button masked while the ad is up and
  // back again after it closes.
  engine::Input::PressButton("kick");
  Frames(1);
  ASSERT_TRUE(engine::Input::GetButton("kick"));

  UnitBehaviour stays;
  // This viewer does not end the ad, which leaves the close button as the way out.
  stays.viewer = ViewerAction::Stay;
  std::vector<std::string> ends;
  FullScreenHooks hooks;
  hooks.closed = [&](FullScreenEnd end) { ends.emplace_back(NameOf(end)); };
  ASSERT_TRUE(FullScreenAd::Open(Network::AdMob, Format::Interstitial, "u", stays, hooks));
  // One full-screen ad at a time, across networks: Open returns false while another ad is up.
  EXPECT_FALSE(FullScreenAd::Open(Network::Audience, Format::Interstitial, "v", stays, {}));
  Frames(1);

  EXPECT_FALSE(engine::Input::GetButton("kick"));
  // Click reports whether the button took it, so false here means the ad blocks the game's buttons
  // even when they are clicked from code.
  EXPECT_FALSE(game->GetComponent<engine::Button>()->Click());
  EXPECT_EQ(gamePresses, 0);
  engine::GameObject* overlay = engine::GameObject::Find("AdOverlay");
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->GetComponent<AdOverlay>()->unit, "u");

  engine::GameObject* close = overlay->transform()->Find("Close")->gameObject();
  EXPECT_TRUE(close->GetComponent<engine::Button>()->Click());
  // The showing state ends inside the click itself, a frame ahead of the closed hook.
  EXPECT_FALSE(FullScreenAd::IsShowing());
  EXPECT_TRUE(ends.empty());  // the close is heard at the next frame start
  Frames(1);
  EXPECT_EQ(ends, std::vector<std::string>{"closed"});
  EXPECT_TRUE(engine::Input::GetButton("kick"));
  EXPECT_TRUE(game->GetComponent<engine::Button>()->Click());
  EXPECT_EQ(Ops(Network::AdMob, Format::Interstitial),
            (std::vector<std::string>{"show", "impression", "close"}));
}

TEST_F(AdNetworksTest, TheViewerEndsTheAdAsTheProfileSays) {
  struct Row {
    ViewerAction viewer;
    double after;
    const char* end;
    double endsAt;
  };
  // With a duration of 5 s, Close at 2 cuts the ad short. Close at 6 comes after the video's end,
  // so it counts as finished, yet the ad stays up until 6. Click at 1 does not end the ad, which
  // still finishes at 5.
  const Row rows[] = {
      {ViewerAction::Watch, 0, "finished", 5}, {ViewerAction::Close, 2, "closed", 2},
      {ViewerAction::Close, 6, "finished", 6}, {ViewerAction::Skip, 1, "skipped", 1},
      {ViewerAction::Click, 1, "finished", 5},
  };
  for (const Row& row : rows) {
    UnitBehaviour b;
    b.duration = 5;
    b.viewer = row.viewer;
    b.after = row.after;
    std::string end;
    double endedAt = -1;
    const double start = engine::Time::unscaledTime();
    FullScreenHooks hooks;
    // The hook writes to locals of this pass, so it has to fire before the pass ends; RunFor goes
    // 0.1 s beyond the expected end.
    hooks.closed = [&](FullScreenEnd e) {
      end = NameOf(e);
      endedAt = engine::Time::unscaledTime() - start;
    };
    ASSERT_TRUE(FullScreenAd::Open(Network::UnityAds, Format::Rewarded, "rewardedVideo", b, hooks));
    RunFor(row.endsAt + 0.1);
    EXPECT_EQ(end, row.end) << NameOf(row.viewer);
    // 0.05 s allows for three frames of 1/60 s.
    EXPECT_NEAR(endedAt, row.endsAt, 0.05) << NameOf(row.viewer);
  }
  EXPECT_EQ(AdJournal::Of(Network::UnityAds, Format::Rewarded, "click").size(), 1u);
}

}  // namespace
}  // namespace sdk::ads::test
