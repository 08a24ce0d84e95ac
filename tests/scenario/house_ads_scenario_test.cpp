#include <gtest/gtest.h>

#include <string>

#include "tests/scenario/game_run.hpp"

namespace {

using namespace scenariotest;  // NOLINT: the fixture and its readers

class HouseAdScenario : public SplashScenario {
 protected:
  // Serves the sample global document with an edit of its text.
  void ServeGlobal(const std::function<std::string(std::string)>& edit) {
    SampleConfiguration::WriteEncrypted(
        sample.served / "global.xml",
        edit(ReadFile(startuptest::kSources / "config-server" / "global.xml")));
  }
  static std::function<std::string(std::string)> Flag(const std::string& name) {
    return [name](std::string text) {
      const std::string from = name + "=\"false\"";
      const auto at = text.find(from);
      EXPECT_NE(at, std::string::npos) << name;
      if (at != std::string::npos) text.replace(at, from.size(), name + "=\"true\"");
      return text;
    };
  }
  static double Time(const GameRun& run, const std::string& text) {
    auto t = run.LogTime(text);
    EXPECT_TRUE(t) << "no log line \"" << text << "\"\n" << run.output;
    return t.value_or(-1.0);
  }
};

TEST_F(HouseAdScenario, TheFullScreenHomeAdPausesTheGameUntilItsCloseThenTheFollowUpRuns) {
  ServeGlobal(Flag("AD_FullScreenHome"));
  // An earlier run cached the first picture, so the home ad does not wait on a download that a
  // loaded machine may stretch past the splash's moment.
  fs::copy_file(sample.served / "full" / "com.robocitysample.skyracer.png",
                scratch / "data" / "com.robocitysample.skyracer%fullinster.png");
  json steps = Boot();
  steps.push_back(Server());
  steps.push_back({{"at", 9.0}, {"expect", {{"active", "PictureAdCanvas/Picture"}}}});
  steps.push_back({{"at", 10.0}, {"click", "PictureAdCanvas/CloseButton"}});
  GameRun run = Play(steps, "home", 40.0, "--platform android");
  const double homeAd = Time(run, "HomeAd Called");
  // The splash stands still behind the picture (time scale 0), so its timer ends later.
  const auto menu = run.SceneTime("MainMenu");
  ASSERT_TRUE(menu) << run.output;
  EXPECT_GT(*menu, 25.0 + (10.0 - homeAd) - 0.5);
  // Closing hands over to the follow-up ad.
  bool followUp = false;
  for (const json& line : run.trace) {
    if (line.contains("level") && line["t"].get<double>() >= 10.0 &&
        line.value("text", "").find("loading Native called") != std::string::npos)
      followUp = true;
  }
  EXPECT_TRUE(followUp) << run.output;
}

TEST_F(HouseAdScenario, TheNativePopupsOkOpensTheStoreAndHandsOverASecondLater) {
  ServeGlobal(Flag("AD_NativePopup"));
  json steps = Boot();
  steps.push_back(Server());
  steps.push_back({{"at", 5.0}, {"dialog_answer", "0"}});
  GameRun run = Play(steps, "popup", 35.0);
  ASSERT_EQ(run.Events("native_dialog").size(), 2u) << run.output;
  EXPECT_EQ(run.Events("native_dialog")[0].value("title", ""), "New Game Available");
  bool store = false;
  for (const json& opened : run.Events("open_url")) {
    store = store ||
            opened.value("url", "").find("details?id=com.robocitysample.") != std::string::npos;
  }
  EXPECT_TRUE(store) << run.output;
  const double ok = Time(run, "OK button pressed");
  const double handOver = Time(run, "ShowStartApp FuctionCalled*****************");
  EXPECT_NEAR(handOver - ok, 1.0, 0.05);
}

TEST_F(HouseAdScenario, APausePlacementWithNothingFilledFallsBackToTheGifScene) {
  const fs::path profile = scratch / "nothing-fills.json";
  std::ofstream(profile) << R"({"admob": {"fill": false}, "audience": {"fill": false},
                               "unityads": {"fill": false}})";
  json steps = Boot();
  steps.push_back(Server());
  steps.push_back({{"at", 31.0}, {"call", "AdsMainManagerController.Load_Instertitial_GP_Ad"}});
  steps.push_back({{"at", 32.0}, {"expect", {{"active", "GifAdCanvas/GifAd"}}}});
  steps.push_back({{"at", 33.0}, {"click", "GifAdCanvas/CloseButton"}});
  steps.push_back({{"at", 34.0}, {"expect", {{"inactive", "GifAdCanvas/GifAd"}}}});
  GameRun run = Play(steps, "fallback", 35.0, "--ad-profile " + profile.string());
  bool gifShown = false;
  for (const json& event : run.Events("analytics")) {
    gifShown = gifShown || event.value("name", "") == "ADShow Gif";
  }
  EXPECT_TRUE(gifShown) << run.output;
}

}  // namespace
