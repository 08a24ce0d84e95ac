/*
 * Plays JSON scenario steps against the simulated ads and checks their effect on the profile, the
 * ad on screen and the journal, then checks the canvases that show the ads. Run plays a list of
 * steps on the virtual clock and returns the failure text, so an empty string means that no step
 * failed. Engine state carries over between calls to Run within a test, which lets one list act on
 * what an earlier one left behind.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/scenario/scenario.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/text.hpp"
#include "sdk/admob/mobile_ads.hpp"
#include "sdk/ads/ad_scenario_steps.hpp"
#include "sdk/ads/banner_board.hpp"
#include "sdk/ads/full_screen_ad.hpp"
#include "sdk/ads/test_ad_look.hpp"
#include "tests/sdk/ad_network_fixture.hpp"

namespace sdk::ads::test {
namespace {

class AdScenarioSteps : public AdNetworkTest {
 protected:
  // The base resets come first, so the steps are registered on fresh state. Both sets are needed:
  // "click" is an engine step, while the unqualified call registers the ad steps of sdk::ads.
  void SetUp() override {
    AdNetworkTest::SetUp();
    engine::RegisterScenarioSteps();
    RegisterScenarioSteps();
  }
  // Runs the steps frame by frame as the headless runner does; the failure text or "".
  static std::string Run(const char* steps) {
    engine::Scenario scenario = engine::Scenario::Parse(nlohmann::json::parse(steps), "test");
    scenario.Begin();
    // The cap of 600 frames is 10 s of virtual time and keeps a scenario that does not finish from
    // hanging the test.
    for (int frame = 0; frame < 600 && !scenario.finished(); ++frame) {
      // Due steps run before the frame is stepped, so a step at 0.0 acts on the state the test has
      // just set up.
      if (!scenario.RunDue(engine::Time::unscaledTime())) break;
      engine::Engine::Step();
    }
    return scenario.failed() ? scenario.failure() : "";
  }
};

TEST_F(AdScenarioSteps, StepsChangeTheProfileActOnTheAdOnScreenAndCheckTheJournal) {
  engine::GameObject* pause = engine::GameObject::Create("Pause");
  pause->AddComponent<engine::Button>();
  admob::InterstitialAd ad("inter-1");
  int closes = 0;
  ad.OnAdClosed().Subscribe([&] { ++closes; });
  ad.LoadAd({});
  engine::Engine::Step();
  // Loaded within the first second; shown by the test at 1 s; a close step at 1.5 s.
  while (!ad.IsLoaded()) engine::Engine::Step();
  ad.Show();
  EXPECT_EQ(Run(R"([
    {"at": 0.0, "ad_profile": {"admob": {"banner": {"fill": false}}}},
    {"at": 0.1, "expect": {"ad": {"network": "admob", "unit": "inter-1", "op": "show"}}}
  ])"),
            "");
  // The same click passes further down, once the ad is closed, so the failure here is due to the
  // ad and not to the button.
  const std::string covered = Run(R"([{"at": 0.0, "click": "Pause"}])");
  EXPECT_NE(covered.find("covered by a full-screen overlay"), std::string::npos) << covered;
  EXPECT_EQ(Run(R"([{"at": 0.0, "ad": "close"}])"), "");
  EXPECT_FALSE(FullScreenAd::IsShowing());
  // The closed event is delivered at a frame start, so a frame is run before the count is checked.
  engine::Engine::Step();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(Run(R"([{"at": 0.0, "click": "Pause"}])"), "");
  // The ad_profile step outlasts the scenario that made it: the banner fill is still 0 several
  // runs later.
  EXPECT_EQ(AdNetworks::Behaviour(Network::AdMob, Format::Banner, "x").fill, 0.0);

  const std::string none = Run(R"([{"at": 0.0, "ad": "finish"}])");
  EXPECT_NE(none.find("no full-screen ad is on screen to finish"), std::string::npos) << none;
  // Only AdMob has been used in this test, so the journal has no Audience entry to match.
  const std::string missing =
      Run(R"([{"at": 0.0, "expect": {"ad": {"network": "audience", "op": "fill"}}}])");
  EXPECT_NE(missing.find("no ad journal entry"), std::string::npos) << missing;
  // A bad profile inside a step comes back as the scenario's failure text, still naming the entry,
  // instead of as an exception out of Run.
  const std::string bad = Run(R"([{"at": 0.0, "ad_profile": {"admob": {"latency": "slow"}}}])");
  EXPECT_NE(bad.find("admob.latency"), std::string::npos) << bad;
}

TEST_F(AdScenarioSteps, TheAdsOnScreenAreCanvasesAboveTheGameAsAPhoneShowsTestAds) {
  admob::BannerView banner("banner-1", admob::AdSize::Banner, admob::AdPosition::Bottom);
  banner.LoadAd({});
  RunFor(0.6);
  // One more frame lets the banner's canvas catch up with the banner. The same holds for Hide
  // below.
  Frames(1);
  engine::GameObject* strip = engine::GameObject::Find("AdBanner");
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(strip->activeInHierarchy());
  EXPECT_EQ(strip->GetComponent<engine::Canvas>()->sortingOrder, kBannerSortingOrder);
  banner.Hide();
  Frames(1);
  // Hiding keeps the strip and only deactivates it, so the pointer is still good here. After
  // Destroy and two frames the object is gone, and the pointer must not be used again.
  EXPECT_FALSE(strip->activeSelf());
  banner.Destroy();
  Frames(2);
  EXPECT_EQ(engine::GameObject::Find("AdBanner"), nullptr);

  UnitBehaviour stays;
  stays.viewer = ViewerAction::Stay;
  ASSERT_TRUE(FullScreenAd::Open(Network::Audience, Format::Rewarded, "video-1", stays, {}));
  // No frame is run first: Open itself creates the overlay, unlike the banner's strip above.
  engine::GameObject* overlay = engine::GameObject::Find("AdOverlay");
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->GetComponent<engine::Canvas>()->sortingOrder, kOverlaySortingOrder);
  // The title joins the network's display name and the format, while the unit has a text of its
  // own.
  EXPECT_EQ(overlay->transform()->Find("Title")->GetComponent<engine::Text>()->text,
            "Audience Network rewarded");
  EXPECT_EQ(overlay->transform()->Find("Unit")->GetComponent<engine::Text>()->text, "video-1");
  EXPECT_NE(overlay->transform()->Find("Close")->GetComponent<engine::Button>(), nullptr);
}

}  // namespace
}  // namespace sdk::ads::test
