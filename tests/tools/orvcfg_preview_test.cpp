// `orvcfg preview` and `orvcfg diff` on the sample documents and on changed copies, and the
// preview held against what a headless run of the same documents does: its configured orders
// and the units its simulated networks were asked for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <nlohmann/json.hpp>

#include "tests/tools/child_process.hpp"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// The three paths below are built from this string, so it has to stay first: globals in one source
// file are initialised in the order they appear.
const std::string kSource = ROBOCITY_SOURCE_DIR;
const std::string kShipped = kSource + "/assets/shipped/UserDetails.xml";
const std::string kAccount = kSource + "/assets/config-server/account.xml";
const std::string kGlobal = kSource + "/assets/config-server/global.xml";

// Reads in binary mode so that the bytes come back unaltered. A file that cannot be opened gives
// an empty string, which then shows up as a failed search in Replaced.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Changes the first occurrence only. When `from` is absent, the test is marked as failed with the
// searched text as its message, but it goes on with the text unchanged.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Keeps the order of the array, so comparing the result checks the order of the networks as well
// as their presence. The placement must hold a "networks" array, because a lookup in a const json
// does not add a missing key.
std::vector<std::string> Names(const json& placement) {
  std::vector<std::string> names;
  for (const json& network : placement["networks"]) names.push_back(network["network"]);
  return names;
}

class OrvcfgPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both variables are cleared before each test, so a passphrase set in the shell that starts
    // the tests cannot carry over into them.
    unsetenv("ORV_PASSPHRASE");
    unsetenv("ORV_PASSPHRASE_FILE");
    // The process id keeps test processes that run at the same time out of each other's files.
    dir_ = fs::temp_directory_path() / ("orvcfg_preview_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& content) const {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed on.
    std::ofstream(dir_ / name, std::ios::binary) << content;
    return (dir_ / name).string();
  }
  static json Preview(std::vector<std::string> args) {
    args.insert(args.begin(), {"preview", "--json"});
    const auto result = testtools::Run(testtools::ToolPath("orvcfg"), args);
    // This check does not stop the test, but it records the tool's output and error text before
    // the parse below works on what may not be JSON.
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    return json::parse(result.out, nullptr, false)["placements"];
  }

  fs::path dir_;
};

TEST_F(OrvcfgPreview, SamplesShowEveryPlacementByName) {
  const json placements = Preview({"--plain", kShipped, kAccount, kGlobal});
  std::vector<std::string> names;
  for (const auto& [name, placement] : placements.items()) names.push_back(name);
  // ordered_json keeps keys in the order they were parsed, so this also fixes the order in which
  // the tool lists the placements.
  EXPECT_EQ(names, (std::vector<std::string>{"selection", "game-play", "exit", "banner",
                                             "rewarded video", "native loading", "native splash",
                                             "native panel", "splash"}));
  const json& gameplay = placements["game-play"];
  EXPECT_EQ(Names(gameplay), (std::vector<std::string>{"admob", "fb", "unityad"}));
  EXPECT_EQ(gameplay["walk"]["mode"], "order");
  EXPECT_EQ(gameplay["networks"][0]["unit"], "ca-app-pub-0000000000000001/2000000001");
  std::vector<std::string> games;
  for (const json& game : gameplay["house_fallback"]["gif"]) games.push_back(game["game"]);
  EXPECT_EQ(games,
            (std::vector<std::string>{"com.robocitysample.skyracer", "com.robocitysample.tankrush",
                                      "com.robocitysample.mecharena"}));
  // The splash names a network without an adapter and has no house fallback.
  EXPECT_FALSE(placements["splash"]["networks"][0]["adapter"].get<bool>());
  EXPECT_EQ(placements["splash"]["house_fallback"]["kind"], "none");
  // The samples pace full-screen ads; rewarded videos are never paced.
  EXPECT_EQ(gameplay["pacing"]["interval_seconds"], 90.0);
  EXPECT_EQ(gameplay["pacing"]["first_delay_seconds"], 60.0);
  EXPECT_FALSE(placements["rewarded video"].contains("pacing"));

  // The table says the same per placement.
  const auto table = testtools::Run(testtools::ToolPath("orvcfg"),
                                    {"preview", "--plain", kShipped, kAccount, kGlobal});
  // The expected text spans two lines, so it matches only when admob stands directly under the
  // game-play heading.
  EXPECT_NE(table.out.find("game-play (GpAdOrder, interstitial): order, 3 passes\n"
                           "  1. admob     unit ca-app-pub-0000000000000001/2000000001\n"),
            std::string::npos)
      << table.out;
  EXPECT_NE(table.out.find("  1. startapp  skipped: no adapter\n"), std::string::npos);
}

TEST_F(OrvcfgPreview, AChangedCopyShowsItsChanges) {
  std::string global = ReadFile(kGlobal);
  // The three edits are made one after another on the same text, so the written copy holds them
  // all: a shorter, reversed order, an emptied identifier and a switched banner walk.
  global = Replaced(global, "GpAdOrder=\"admob,fb,unityad\"", "GpAdOrder=\"fb,admob\"");
  global =
      Replaced(global, "FBInterestialID=\"100000000000001_3000000002\"", "FBInterestialID=\"\"");
  global = Replaced(global, "AD_BannerRoundRobin=\"false\"", "AD_BannerRoundRobin=\"true\"");
  const std::string changed = Write("global.xml", global);
  const json placements = Preview({"--plain", kShipped, kAccount, changed});
  EXPECT_EQ(Names(placements["game-play"]), (std::vector<std::string>{"fb", "admob"}));
  // With the new order "fb,admob", index 0 is fb, the network whose identifier was emptied. The
  // preview has to show that as null, not as an empty string.
  EXPECT_TRUE(placements["game-play"]["networks"][0]["unit"].is_null());
  EXPECT_EQ(placements["banner"]["walk"]["mode"], "rotation");
  // The edited switch belongs to the banner, so another placement must keep its mode.
  EXPECT_EQ(placements["selection"]["walk"]["mode"], "order");

  // A profile in which AdMob fills no interstitial shows so on its interstitial units only.
  const std::string profile =
      Write("profile.json", R"({"admob": {"interstitial": {"fill": false}}})");
  // The profile is applied to the changed copy, where admob is second in game-play, hence index 1
  // below. The banner's first network has to stay at a fill of 1.0.
  const json profiled = Preview({"--plain", "--ad-profile", profile, kShipped, kAccount, changed});
  EXPECT_EQ(profiled["game-play"]["networks"][1]["simulated"]["fill"], 0.0);
  EXPECT_EQ(profiled["banner"]["networks"][0]["simulated"]["fill"], 1.0);

  // The diff names each change once by attribute and again where it lands.
  const auto diff = testtools::Run(testtools::ToolPath("orvcfg"),
                                   {"diff", "--plain", "--json", kGlobal, changed});
  // The exit code tells the outcome: 1 when the documents differ, 0 when they do not, as the
  // comparison of a file with itself shows further down.
  EXPECT_EQ(diff.exitCode, 1);
  // A set makes the comparison independent of the order in which changes are reported; equal
  // entries count once.
  std::set<std::string> changes;
  const json parsed = json::parse(diff.out);
  for (const json& change : parsed["changes"]) {
    changes.insert(change["section"].get<std::string>() + " " + change["name"].get<std::string>());
  }
  // Three edits spread to 18 entries: 3 attributes, 10 state values and 5 placements.
  EXPECT_EQ(changes, (std::set<std::string>{
                         "attribute GpAdOrder", "attribute FBInterestialID",
                         "attribute AD_BannerRoundRobin", "state AdIDs.FBInterID",
                         // The interstitial variants fall back to the emptied identifier.
                         "state AdIDs.FBInter_CustomID", "state AdIDs.FBInter_AllID",
                         "state AdIDs.FBInterExitID", "state AdIDs.FBInterExit_AllID",
                         "state AdIDs.FBInterExit_CustomID", "state AdIDs.FBInterPanelID",
                         "state AdIDs.FBInterPanel_AllID", "state AdIDs.FBInterPanel_CustomID",
                         "state KestrovaAds.BannerAd_RoundRobin", "placement banner walk",
                         "placement game-play networks", "placement selection networks",
                         "placement exit networks", "placement splash networks"}));
  const auto same =
      testtools::Run(testtools::ToolPath("orvcfg"), {"diff", "--plain", kGlobal, kGlobal});
  EXPECT_EQ(same.exitCode, 0);
  EXPECT_EQ(same.out, "no changes\n");
}

TEST_F(OrvcfgPreview, AgreesWithAHeadlessRunOfTheSameDocuments) {
  // The documents the run's configuration server serves, as the build encrypted them.
  const std::string built = std::string(ROBOCITY_BINARY_DIR) + "/assets/";
  // No --plain here, unlike in the tests above, because these copies are encrypted.
  const json placements =
      Preview({built + "StreamingAssets/RobocityUserDetails.xml",
               built + "orv-config-server/account.xml", built + "orv-config-server/global.xml"});
  // The run gets an empty data folder, so nothing saved by an earlier run can alter its orders or
  // requests.
  const fs::path data = dir_ / "data";
  fs::create_directories(data);
  const auto run = testtools::Run(std::string(ROBOCITY_BINARY_DIR) + "/app/robocity",
                                  {"ads", "--data-dir", data.string()});
  // A failed run stops the test here, since the checks that follow all read its output.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json snapshot = json::parse(run.out);
  // Pairs the preview's placement name with the key the run's snapshot uses for it, as the two
  // spell some of them differently, such as "game-play" and "gameplay".
  const std::vector<std::pair<std::string, std::string>> names = {
      {"selection", "selection"},
      {"game-play", "gameplay"},
      {"exit", "exit"},
      {"banner", "banner"},
      {"rewarded video", "rewarded"},
      {"native loading", "native_loading"},
      {"native splash", "native_splash"},
      {"native panel", "native_panel"},
      {"splash", "splash"}};
  // Inside this loop `run` is the snapshot key and hides the process result of the same name.
  for (const auto& [preview, run] : names) {
    EXPECT_EQ(Names(placements[preview]), snapshot["orders"][run].get<std::vector<std::string>>())
        << preview;
  }
  // Every unit the simulated networks were asked for is one the preview shows for a placement
  // of that format on that network.
  std::set<std::string> shown;
  for (const auto& [name, placement] : placements.items()) {
    const std::string kind = placement["kind"];
    // The journal calls this format "rewarded", so the preview's kind is translated before the
    // keys are built; other kinds are used as they are.
    const std::string format = kind == "rewarded video" ? "rewarded" : kind;
    for (const json& network : placement["networks"]) {
      // A network without an identifier has null here and adds no key, so a request for it would
      // fail the lookup below.
      if (network["unit"].is_string()) {
        shown.insert(format + " " + network["network"].get<std::string>() + " " +
                     network["unit"].get<std::string>());
      }
    }
  }
  // Counts the compared requests, because with an empty journal the loop would check nothing and
  // still pass.
  int requests = 0;
  // Each pair holds the journal's name for a network and the preview's: "audience" in the journal
  // is "fb" in the preview.
  for (const auto& [network, preview] : {std::pair{"admob", "admob"}, {"audience", "fb"}}) {
    for (const json& entry : snapshot["journal"][network]) {
      // The operation is tested first, so the format is read from request entries only. Native
      // requests are not compared.
      if (entry["op"] != "request" || entry["format"] == "native") continue;
      ++requests;
      EXPECT_TRUE(shown.contains(entry["format"].get<std::string>() + " " + preview + " " +
                                 entry["unit"].get<std::string>()))
          << entry.dump();
    }
  }
  EXPECT_GT(requests, 0) << snapshot["journal"].dump();
}

}  // namespace
