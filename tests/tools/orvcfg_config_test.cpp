// `orvcfg apply` run as an operator runs them, on small fixture documents:
// the JSON state after each stage, errors with their file, platforms and installed games, the
// offline case, and the exit codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "adsdk/string_cipher.hpp"
#include "tests/tools/child_process.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The unnamed namespace keeps these names local to the file, so other test files can define their
// own kFixtures and ReadFile.
const std::string kFixtures = std::string(ROBOCITY_SOURCE_DIR) + "/tests/fixtures/adsdk/";
constexpr char kPassphrase[] = "ApplyTestPass16!";

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class OrvcfgConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both variables are cleared so that the passphrase can reach the tool only through the file
    // written below.
    unsetenv("ORV_PASSPHRASE");
    unsetenv("ORV_PASSPHRASE_FILE");
    dir_ = fs::temp_directory_path() / ("orvcfg_config_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    // Has to follow create_directories, because opening a stream does not create missing
    // directories. The passphrase is written without a line break.
    passFile_ = Write("pass.txt", kPassphrase);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& content) const {
    std::ofstream(dir_ / name, std::ios::binary) << content;
    return (dir_ / name).string();
  }
  // The fixture encrypted as shipped and downloaded documents are.
  std::string Encrypted(const std::string& fixture) const {
    // The name is joined to the fixture directory for reading and to the temporary one for
    // writing, so it must be a bare file name: "account.xml" becomes "account.xml.enc" there.
    return Write(fixture + ".enc", EncryptStringSample::StringCipher::Encrypt(
                                       ReadFile(kFixtures + fixture), kPassphrase));
  }
  // Puts the passphrase option straight after the subcommand: {"apply", file} becomes apply,
  // --passphrase-file, its path, file. `args` must therefore hold at least the subcommand. Runs
  // with --plain get the option as well.
  testtools::ProcessResult Run(std::vector<std::string> args) const {
    args.insert(args.begin() + 1, {"--passphrase-file", passFile_});
    return testtools::Run(testtools::ToolPath("orvcfg"), args);
  }
  static json Parse(const testtools::ProcessResult& result) {
    // Malformed output gives a discarded value instead of an exception. That value is not an
    // object, so checking is_object before reading members turns it into a plain test failure.
    return json::parse(result.out, nullptr, /*allow_exceptions=*/false);
  }

  fs::path dir_;
  std::string passFile_;
};

TEST_F(OrvcfgConfig, AppliesShippedAccountAndGlobalDocumentsAsTheSplashDoes) {
  const auto result = Run(
      {"apply", Encrypted("shipped_full.xml"), Encrypted("account.xml"), Encrypted("global.xml")});
  // Standard error is printed on failure, since there may be no usable state to look at.
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const json state = Parse(result);
  ASSERT_TRUE(state.is_object()) << result.out;
  EXPECT_TRUE(state["error"].is_null());
  // xmltype names the stage that is due next: AGlobal after the shipped document, Global after the
  // account one. It stays at Global once the last document is in.
  EXPECT_EQ(state["xmltype"], "Global");
  const json& k = state["KestrovaAds"];
  const json& ids = state["AdIDs"];
  // It reads 2 after all three documents, against 1 in the offline run below, where the shipped
  // document alone is applied.
  EXPECT_EQ(k["isadIDS_loadcounter"], 2);
  EXPECT_EQ(k["isBackFilledEnabled"], true) << "the global \"false\" keeps the account's value";
  EXPECT_TRUE(k["packageName"].is_null()) << "unset texts are null";
  EXPECT_EQ(k["xmlObj"], "Config");
  EXPECT_EQ(k["arrpackages"].size(), 10u);
  EXPECT_EQ(k["arrpackages"][9], "http://127.0.0.1:8080/icons/com.maker.bikestunt.png");
  EXPECT_EQ(k["arlistgif"], json::array({"http://127.0.0.1:8080/gif/com.maker.robotcar.gif"}))
      << "the global document's back-fill text is false: the account's lists stay";
  // JSON objects compare by key and value, so the order of keys does not matter, but the spelling
  // of each key is part of the output being tested.
  EXPECT_EQ(k["ni"][0], json({{"mp_id", 0}, {"network_adname", "admob"}, {"netowrk_adorder", 0}}));
  EXPECT_EQ(k["NativeGameNamePopupList"], json::array({"Tank War", "Jet Fighter"}));
  // The value from the global document, which is applied last and replaces earlier ones. The next
  // check shows the opposite case, an identifier that survives from the shipped document.
  EXPECT_EQ(ids["AdmobBannerID"], "ca-app-pub-3940256099942544/9999999999");
  EXPECT_EQ(ids["FBVideoID"], "100022_200022") << "kept from the shipped document";
  EXPECT_EQ(ids["LeadboltAppTrackerID"], "ca-app-pub-3940256099942544/1033173712");
  // The delay stays text in the state, so it is compared with a string and not with a number.
  EXPECT_EQ(ids["AdDelayValue"], "1.5");
  EXPECT_EQ(state["AGameUtils"]["MORE_APPS_DN"], "Robocity Games");
  EXPECT_EQ(result.out.find(kPassphrase), std::string::npos) << "the passphrase is never shown";
  const json& log = state["log"];
  // Each line has to appear in the log exactly as spelt here; where it appears is not checked.
  for (const char* line : {"localadscomplete", "Acount type complete", "Globalxml type complete"}) {
    EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
  }
}

// The same two documents are applied twice, on Android and with no platform given, so the
// differences come from how the installed list is treated.
TEST_F(OrvcfgConfig, InstalledGamesAreFilteredOnAndroidOnly) {
  const std::vector<std::string> files = {kFixtures + "shipped_full.xml",
                                          kFixtures + "account.xml"};
  auto args =
      std::vector<std::string>{"apply",   "--plain",     "--platform",
                               "android", "--installed", "com.maker.robotcar,com.maker.tankwar"};
  // The document paths go last, in the order in which they are applied.
  args.insert(args.end(), files.begin(), files.end());
  json state = Parse(Run(args));
  ASSERT_TRUE(state.is_object());
  const json& k = state["KestrovaAds"];
  // No global document is given, yet the stage has moved on, because the account document has been
  // applied.
  EXPECT_EQ(state["xmltype"], "Global");
  // The robot car is the single entry of this list, as the second run shows, so naming it as
  // installed leaves the list empty.
  EXPECT_TRUE(k["arlistgif"].empty());
  EXPECT_EQ(k["arlistfullinster"].size(), 1u);
  EXPECT_EQ(k["arlist"].size(), 8u);
  for (const json& slot : k["arrpackages"]) EXPECT_TRUE(slot.is_null());

  state = Parse(Run({"apply", "--plain", "--installed", "com.maker.robotcar", files[0], files[1]}));
  EXPECT_EQ(state["KestrovaAds"]["arlistgif"].size(), 1u) << "off Android nothing is installed";
  // This list has eight entries in the Android run and none here, so it is filled on Android only.
  EXPECT_TRUE(state["KestrovaAds"]["arlist"].empty());
}

TEST_F(OrvcfgConfig, StoppedDocumentExitsOneWithItsFileAndThePartialState) {
  // The third document stops partway, after the first two have been applied in full.
  const auto global = kFixtures + "global_missing_admobfill.xml";
  const auto result =
      Run({"apply", "--plain", kFixtures + "shipped_full.xml", kFixtures + "account.xml", global});
  // Exit code 1 still comes with JSON on standard output: the error and the state reached so far.
  ASSERT_EQ(result.exitCode, 1) << result.err;
  const json state = Parse(result);
  // The path is reported as it was given, which tells the operator which of the three documents
  // stopped.
  EXPECT_EQ(state["error"]["file"], global);
  EXPECT_NE(state["error"]["message"].get<std::string>().find("\"ADMobFill\""), std::string::npos);
  // Identifiers come before the fill switch, so the global ones are in; the epilogue is not.
  EXPECT_EQ(state["AdIDs"]["AdmobBannerID"], "ca-app-pub-3940256099942544/9999999999");
  const json& log = state["log"];
  EXPECT_EQ(std::find(log.begin(), log.end(), "Globalxml type complete"), log.end());
}

TEST_F(OrvcfgConfig, DocumentsTheSplashWouldNotDownloadAreReported) {
  // Well-formed, but without the element that holds the identifiers, so the first stage cannot
  // complete.
  const auto noIds = Write("no_ids.xml", "<Config><Other/></Config>");
  auto result = Run({"apply", "--plain", noIds, kFixtures + "account.xml"});
  EXPECT_EQ(result.exitCode, 1);
  json state = Parse(result);
  // The stage never leaves Local, so the account document that follows is reported as not applied.
  EXPECT_EQ(state["xmltype"], "Local");
  EXPECT_NE(state["error"]["message"].get<std::string>().find("not applied"), std::string::npos);

  // Offline: as setConfig finds no connection, downloads are ignored and the stage stays.
  result = Run({"apply", "--plain", "--offline", kFixtures + "shipped_full.xml",
                kFixtures + "account.xml", kFixtures + "global.xml"});
  // Skipping the downloads is what --offline asks for, so it is no error here, unlike the case
  // above.
  EXPECT_EQ(result.exitCode, 0) << result.out;
  state = Parse(result);
  // The shipped document was applied and the account one is still due.
  EXPECT_EQ(state["xmltype"], "AGlobal");
  EXPECT_EQ(state["KestrovaAds"]["isadIDS_loadcounter"], 1);
  EXPECT_TRUE(state["KestrovaAds"]["PackageA"].is_null());
}

TEST_F(OrvcfgConfig, UnusableArgumentsOrFilesExitTwo) {
  // One reason per entry: no document, more than three, an unknown platform, an unknown option, a
  // file that is not there, two documents for `check` without --all, and a stage name in the wrong
  // case, since "Global" is accepted and "global" is not.
  const std::vector<std::vector<std::string>> cases = {
      {"apply"},
      {"apply", "a", "b", "c", "d"},
      {"apply", "--platform", "ios", kFixtures + "account.xml"},
      {"apply", "--bogus", kFixtures + "account.xml"},
      {"apply", (dir_ / "missing.xml").string()},
      {"check", kFixtures + "account.xml", kFixtures + "global.xml"},
      {"check", "--stage", "global", kFixtures + "account.xml"},
  };
  for (const auto& args : cases) {
    const auto result = Run(args);
    // The last argument labels the failing case, so no entry may be empty; Run needs the
    // subcommand there too.
    EXPECT_EQ(result.exitCode, 2) << args.back() << "\n" << result.out;
    EXPECT_FALSE(result.err.empty());
  }
}

}  // namespace
