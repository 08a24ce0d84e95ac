// The mediation manager in the built game: a newcomer's consent, the splash and the main menu on
// the sample configuration, with simulated networks where only the Audience Network fills.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/scenario/game_run.hpp"

namespace {

using namespace scenariotest;  // NOLINT: the fixture and its readers

// What the run did, in trace order: the manager's network steps, the reported ad events and the
// Audience Network interstitial's show and close.
std::vector<std::string> SplashAdStory(const GameRun& run) {
  std::vector<std::string> story;
  for (const json& line : run.trace) {
    const std::string kind = line.value("event", "");
    if (line.contains("level")) {
      const std::string text = line.value("text", "");
      if (text.find("Func Called") != std::string::npos) story.push_back(text);
    } else if (kind == "analytics" && line.value("service", "") == "events" &&
               line.value("name", "").rfind("ADShow", 0) == 0) {
      story.push_back("event " + line.value("name", ""));
    } else if (kind == "ad" && line.value("network", "") == "audience" &&
               line.value("format", "") == "interstitial" &&
               (line.value("op", "") == "show" || line.value("op", "") == "close")) {
      story.push_back("audience " + line.value("op", ""));
    }
  }
  return story;
}

TEST_F(SplashScenario, TheSplashPlacementShowsTheOnlyNetworkThatFills) {
  const fs::path profile = scratch / "profile-only-audience.json";
  std::ofstream(profile) << R"({"admob": {"fill": false}, "unityads": {"fill": false},
      "audience": {"interstitial": {"viewer": "close", "after": 2}}})";
  json steps = Boot(false);
  steps.push_back(Server());
  steps.push_back({{"at", 0.5}, {"click", "Canvas/ConsentUntick/TickButton"}});
  steps.push_back({{"at", 1.0}, {"click", "Canvas/ConsentTick/OkButton"}});
  // The splash's own call comes as the ad-manager object is made, before any network can have
  // an ad; the same placement called again once the Audience Network has loaded shows it.
  steps.push_back({{"at", 4.0}, {"call", "AdsMainManagerController.Load_Splash_Ad"}});
  steps.push_back({{"at", 29.0}, {"expect", {{"scene", "MainMenu"}}}});
  steps.push_back({{"at", 29.2}, {"ad_snapshot", nullptr}});
  GameRun run =
      Play(steps, "only-audience", 29.5, "--platform android --ad-profile " + profile.string());

  // The splash order "startapp,admob,fb": "startapp" has no adapter, AdMob is asked to load and
  // the Audience Network too, three times round; the later call shows the Audience Network's
  // interstitial and the viewer closes it.
  std::vector<std::string> expected;
  for (int pass = 0; pass < 3; ++pass) {
    expected.push_back("Admob Func Called . . . . .");
    expected.push_back("facebook Func Called . . . . .");
  }
  expected.insert(expected.end(), {"Admob Func Called . . . . .", "facebook Func Called . . . . .",
                                   "event ADShow Facebook", "audience show", "audience close",
                                   // then the main menu asks for its banner, which only the
                                   // Audience Network fills
                                   "event ADShow Banner Facebook"});
  EXPECT_EQ(SplashAdStory(run), expected) << run.output;
  EXPECT_TRUE(run.SceneTime("MainMenu"));
  EXPECT_EQ(run.LogCount("Ads Not Initialized", true), 0);

  const auto snapshots = run.Events("ad_snapshot");
  ASSERT_EQ(snapshots.size(), 1u);
  const json& snapshot = snapshots[0]["snapshot"];
  EXPECT_EQ(snapshot["orders"]["splash"], json({"startapp", "admob", "fb"}));
  EXPECT_EQ(snapshot["manager"]["banner_flags"]["is_admobbaner"], false);
}

}  // namespace
