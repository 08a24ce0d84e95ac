/*
 * Runs the headless game against a server of the test's own and checks how it shows its own
 * promotional pictures, GIFs and popup, and how it recovers from damaged cache files. A test first
 * changes the served documents, the data folder or an ad profile in its scratch directory, then
 * builds timed steps on Boot and Server and hands them to Play. The verdict comes from the
 * returned trace and from the cache files left on disk. Files must be prepared before the Play
 * that should see them, and the data folder survives from one Play to the next within a test,
 * which the cache tests rely on.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/images/image_conversion.hpp"
#include "engine/images/texture.hpp"
#include "engine/io/file.hpp"
#include "houseads/my_gif_handler.hpp"
#include "tests/scenario/game_run.hpp"

namespace {

using namespace scenariotest;  // NOLINT: the fixture and its readers

// What a power cut can leave under a cache file's name, and what else may be there.
struct Damage {
  // Labels the failures of this case through SCOPED_TRACE.
  const char* name;
  // Gets the file's whole contents and returns the bytes to store in their place.
  std::function<std::string(const std::string& whole)> apply;
};
// Garbage keeps the original length, so a check of size alone would not notice it, while a
// 1001-byte file cut short keeps its first 500 bytes. The icon and GIF test pairs these entries by
// index with its own lists, so a new entry here needs one more icon and one more GIF there.
const std::vector<Damage> kDamages = {
    {"empty", [](const std::string&) { return std::string(); }},
    {"cut short", [](const std::string& whole) { return whole.substr(0, whole.size() / 2); }},
    {"garbage", [](const std::string& whole) { return std::string(whole.size(), '\x5a'); }},
};

// The contents are read before the output stream is opened, because opening with trunc empties the
// file and the damage would then be applied to nothing.
void Spoil(const fs::path& file, const Damage& damage) {
  const std::string spoilt = damage.apply(ReadFile(file));
  std::ofstream(file, std::ios::binary | std::ios::trunc) << spoilt;
}

// True when the file is there and decodes as a picture.
bool Decodes(const fs::path& file) {
  // LoadImage needs a texture to decode into; its picture is dropped and only the success counts.
  // The exists test comes first so that a missing file gives false without being read.
  engine::Texture2D texture(1, 1);
  return fs::exists(file) && static_cast<bool>(engine::ImageConversion::LoadImage(
                                 texture, engine::File::ReadAllBytes(file)));
}

// Adds to the splash fixture the editing of the served global document and a log lookup that
// reports a missing line.
class HouseAdScenario : public SplashScenario {
 protected:
  // Serves the sample global document with an edit of its text.
  void ServeGlobal(const std::function<std::string(std::string)>& edit) {
    // Reads the plain source and writes the result into this test's served copy, so an edit starts
    // from the unedited text each time and a second call replaces the first one's flags.
    SampleConfiguration::WriteEncrypted(
        sample.served / "global.xml",
        edit(ReadFile(startuptest::kSources / "config-server" / "global.xml")));
  }
  // Returns an edit for ServeGlobal that turns the first name="false" into name="true". If the
  // text has no such attribute, the test is marked failed and the text goes back unchanged, so a
  // renamed flag or one already true does not pass silently.
  static std::function<std::string(std::string)> Flag(const std::string& name) {
    return [name](std::string text) {
      const std::string from = name + "=\"false\"";
      const auto at = text.find(from);
      EXPECT_NE(at, std::string::npos) << name;
      if (at != std::string::npos) text.replace(at, from.size(), name + "=\"true\"");
      return text;
    };
  }
  // Uses EXPECT because gtest's fatal ASSERT cannot be used in a function that returns a value.
  // The test therefore runs on with -1.0 after a missing line, already marked as failed.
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
  // The picture is up from homeAd until the click at 10 s, and that span is added to the 25 s.
  // With the ad at 8.0 s, the menu must come later than 25 + 2 - 0.5 = 26.5 s.
  EXPECT_GT(*menu, 25.0 + (10.0 - homeAd) - 0.5);
  // Closing hands over to the follow-up ad.
  bool followUp = false;
  // Only lines from the click at 10 s onwards count, so the same text logged earlier cannot stand
  // in for the hand-over.
  for (const json& line : run.trace) {
    if (line.contains("level") && line["t"].get<double>() >= 10.0 &&
        line.value("text", "").find("loading Native called") != std::string::npos)
      followUp = true;
  }
  EXPECT_TRUE(followUp) << run.output;
}

// A cached full-screen picture that does not decode is fetched again before its moment and
// shown as if the cache had been empty.
TEST_F(HouseAdScenario, ADamagedCachedHomeAdPictureIsFetchedAgainAndShown) {
  ServeGlobal(Flag("AD_FullScreenHome"));
  const std::string picture = "com.robocitysample.skyracer.png";
  const fs::path cached = scratch / "data" / "com.robocitysample.skyracer%fullinster.png";
  json steps = Boot();
  steps.push_back(Server());
  steps.push_back({{"at", 9.0}, {"expect", {{"active", "PictureAdCanvas/Picture"}}}});
  steps.push_back({{"at", 10.0}, {"click", "PictureAdCanvas/CloseButton"}});
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    // Each round starts from a whole picture again; overwrite_existing is needed because the
    // previous round left a file under this name.
    fs::copy_file(sample.served / "full" / picture, cached, fs::copy_options::overwrite_existing);
    Spoil(cached, damage);
    GameRun run = Play(steps, "home", 12.0, "--platform android");
    EXPECT_TRUE(run.LogContains("house cache file damaged: " + cached.string() + ": "))
        << run.output;
    EXPECT_TRUE(run.LogContains("GET /full/" + picture));
    // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure message.
    EXPECT_TRUE(ReadFile(cached) == ReadFile(sample.served / "full" / picture));
  }
}

// Icons and GIF frames a power cut left empty, cut short or overwritten are each noticed at the
// next launch, removed and fetched again: the cache is whole afterwards and the GIFs show.
TEST_F(HouseAdScenario, DamagedIconsAndGifFramesAreFetchedAgainAtTheNextLaunch) {
  json steps = Boot();
  steps.push_back(Server());
  // This run fills the cache with the icons and frames that are damaged below; Spoil needs them
  // whole on disk.
  GameRun first = Play(steps, "first", 29.0);
  ASSERT_TRUE(first.SceneTime("MainMenu")) << first.output;

  const std::vector<std::string> icons = {"com.robocitysample.tankrush.png",
                                          "com.robocitysample.mecharena.png",
                                          "com.robocitysample.skyracer.png"};
  // Package and the frame to damage. Frames 0 to 5 are checked later, so these picks include both
  // ends of that range.
  const std::vector<std::pair<std::string, int>> gifs = {{"com.robocitysample.skyracer", 1},
                                                         {"com.robocitysample.tankrush", 0},
                                                         {"com.robocitysample.mecharena", 5}};
  const auto frame = [&](const std::string& gif, int n) {
    return scratch / "data" /
           (gif + MyGifManager::kKey + std::to_string(n) + MyGifManager::kTextureExtention);
  };
  // One damage per icon and per GIF: for k = 1 the mecharena icon and tankrush frame 0 are both
  // cut short.
  for (std::size_t k = 0; k < kDamages.size(); ++k) {
    Spoil(scratch / "data" / icons[k], kDamages[k]);
    Spoil(frame(gifs[k].first, gifs[k].second), kDamages[k]);
  }

  // With no fill from these networks, the interstitial call at 31 s is left to the GIF ad, which
  // shows whether the repaired frames can be used.
  const fs::path profile = scratch / "nothing-fills.json";
  std::ofstream(profile) << R"({"admob": {"fill": false}, "audience": {"fill": false},
                               "unityads": {"fill": false}})";
  json again = Boot();
  again.push_back(Server());
  again.push_back({{"at", 31.0}, {"call", "AdsMainManagerController.Load_Instertitial_GP_Ad"}});
  again.push_back({{"at", 32.0}, {"expect", {{"active", "GifAdCanvas/GifAd"}}}});
  GameRun second = Play(again, "second", 32.5, "--ad-profile " + profile.string());
  for (std::size_t k = 0; k < kDamages.size(); ++k) {
    SCOPED_TRACE(kDamages[k].name);
    const fs::path icon = scratch / "data" / icons[k];
    EXPECT_TRUE(second.LogContains("house cache file damaged: " + icon.string() + ": "))
        << second.output;
    EXPECT_TRUE(second.LogContains("GET /icons/" + icons[k]));
    EXPECT_TRUE(ReadFile(icon) == ReadFile(sample.served / "icons" / icons[k]));

    const std::string& gif = gifs[k].first;
    EXPECT_TRUE(second.LogContains("GIF cache of " + gif + " damaged (")) << second.output;
    EXPECT_TRUE(second.LogContains("GET /gifs/" + gif + ".gif"));
    // The server holds one GIF file while the cache holds separate frames, so there is no served
    // file to compare with and decoding is the check. All six are tested, not just the damaged
    // one.
    for (int n = 0; n < 6; ++n) EXPECT_TRUE(Decodes(frame(gif, n))) << gif << " frame " << n;
  }
  // The icons nobody damaged are used from the cache.
  EXPECT_FALSE(second.LogContains("GET /icons/com.robocitysample.jetpatrol.png"));
  bool gifShown = false;
  for (const json& event : second.Events("analytics")) {
    gifShown = gifShown || event.value("name", "") == "ADShow Gif";
  }
  EXPECT_TRUE(gifShown) << second.output;
}

TEST_F(HouseAdScenario, TheNativePopupsOkOpensTheStoreAndHandsOverASecondLater) {
  ServeGlobal(Flag("AD_NativePopup"));
  json steps = Boot();
  steps.push_back(Server());
  steps.push_back({{"at", 5.0}, {"dialog_answer", "0"}});
  GameRun run = Play(steps, "popup", 35.0);
  // Fatal, since the next line indexes the first dialog.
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
  // Measured between two log lines rather than from the answer step at 5 s, so the time the popup
  // takes to react does not enter the one-second delay.
  EXPECT_NEAR(handOver - ok, 1.0, 0.05);
}

TEST_F(HouseAdScenario, APausePlacementWithNothingFilledFallsBackToTheGifScene) {
  const fs::path profile = scratch / "nothing-fills.json";
  std::ofstream(profile) << R"({"admob": {"fill": false}, "audience": {"fill": false},
                               "unityads": {"fill": false}})";
  json steps = Boot();
  steps.push_back(Server());
  // Calls the placement's method directly, so the test does not have to play a level and pause it.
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
