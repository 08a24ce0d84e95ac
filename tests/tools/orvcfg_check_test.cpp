// `orvcfg check` run as an operator runs it: bad documents made from a clean global fixture by
// one edit each, with the place and reason the validator must give; the stage taken from the
// document; the three documents checked as the game applies them; the encrypted and plain
// forms mistaken for each other; the shipped samples clean; JSON and exit codes.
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

// The build has to define ROBOCITY_SOURCE_DIR as a string. kFixtures is initialised from this
// constant, so the two must stay in this order.
const std::string kSource = ROBOCITY_SOURCE_DIR;
const std::string kFixtures = kSource + "/tests/fixtures/adsdk/";
// Used on both sides: the test encrypts with it in this process, and the tool receives it through
// ORV_PASSPHRASE.
constexpr char kPassphrase[] = "CheckTestPass16!";

// Reads in binary so that the text matches the bytes the tool sees. A file that cannot be opened
// gives an empty string without failing here; for edited documents the failure then shows up in
// Replaced, which finds nothing to replace.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Changes the first occurrence only, so `from` must be long enough to hit the intended attribute
// first. If it is absent, the test is marked failed and the text comes back unedited; EXPECT is
// used because the ASSERT macros cannot return from a function with a result.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class OrvcfgCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ORV_PASSPHRASE", kPassphrase, 1);
    // A passphrase file named in the caller's environment must not compete with the passphrase set
    // above.
    unsetenv("ORV_PASSPHRASE_FILE");
    // The process id keeps test processes running at the same time out of each other's directory.
    // Tests within one process can share the name because each removes the directory when it ends.
    dir_ = fs::temp_directory_path() / ("orvcfg_check_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    unsetenv("ORV_PASSPHRASE");
    fs::remove_all(dir_);
  }

  std::string Write(const std::string& name, const std::string& content) const {
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the path reaches the child process. Writing the same name again replaces the earlier
    // file.
    std::ofstream(dir_ / name, std::ios::binary) << content;
    return (dir_ / name).string();
  }
  // Takes the arguments by value because the subcommand is put in front of them: {"--plain", file}
  // runs as `orvcfg check --plain file`.
  static testtools::ProcessResult Check(std::vector<std::string> args) {
    args.insert(args.begin(), "check");
    return testtools::Run(testtools::ToolPath("orvcfg"), args);
  }

  fs::path dir_;
};

// Each case starts again from the clean global fixture, so a reported problem comes from that
// case's single edit. The expected places are tied to the layout of global.xml: adding a line or
// changing the indentation there means updating the numbers here.
TEST_F(OrvcfgCheck, EachMistakeIsReportedAtItsLineAndColumn) {
  const std::string global = ReadFile(kFixtures + "global.xml");
  struct Case {
    const char* what;
    std::string from;
    std::string to;
    // Compared as a prefix after the file name, so the case pins the place, the severity and the
    // wording as far as it is written out.
    std::string expected;  // LINE:COLUMN: severity: start of the reason
  };
  // Columns count from 1 and attribute names start at column 5. An unknown attribute is reported
  // at its name, a bad value at its first character: "ExitAdOrder" fills columns 5 to 15, then
  // come the equals sign and the quote, so the value is at 18. Inside a list the column is that of
  // the faulty entry: in "fb,admob,unitiad" the value starts at 16 and the third name at 25. A
  // missing attribute has no place of its own and is reported at its element, 3:3.
  const Case cases[] = {
      {"misspelt attribute", "GpAdOrder=", "GPAdOrder=",
       "95:5: warning: unknown attribute \"GPAdOrder\"; the game ignores it (did you mean "
       "GpAdOrder?)"},
      {"unknown network", "ExitAdOrder=\"admob,fb\"", "ExitAdOrder=\"admbo,fb\"",
       "96:18: warning: unknown network \"admbo\" in \"ExitAdOrder\"; the manager skips it (did "
       "you mean admob?)"},
      {"unknown network later in the order", "GpAdOrder=\"fb,admob,unityad\"",
       "GpAdOrder=\"fb,admob,unitiad\"",
       "95:25: warning: unknown network \"unitiad\" in \"GpAdOrder\"; the manager skips it (did "
       "you mean unityad?)"},
      {"space in an order", "GpAdOrder=\"fb,admob,unityad\"", "GpAdOrder=\"fb, admob,unityad\"",
       "95:19: warning: unknown network \" admob\" in \"GpAdOrder\"; the manager skips it (names "
       "compare exactly: leave out the spaces)"},
      {"empty network", "ExitAdOrder=\"admob,fb\"", "ExitAdOrder=\"admob,,fb\"",
       "96:24: warning: empty network name in \"ExitAdOrder\""},
      {"negative delay", "adDelay=\"1.5\"", "adDelay=\"-5\"",
       "90:14: error: \"adDelay\" is \"-5\": out of range, it cannot be negative"},
      {"delay not a number", "adDelay=\"1.5\"", "adDelay=\"soon\"",
       "90:14: error: \"adDelay\" is \"soon\": not a number of seconds"},
      {"percentage over 100", "FBClickFillAdjust=\"30\"", "FBClickFillAdjust=\"130\"",
       "91:24: error: \"FBClickFillAdjust\" is 130: out of range (0 to 100, or -1 for none)"},
      {"broken link", "GICONUR_A=\"http:/", "GICONUR_A=\"htp:/",
       "121:16: error: \"GICONUR_A\" is \"htp://127.0.0.1:8080/gif/com.maker.dragoncity.gif\", "
       "not an http or https link"},
      {"link without a picture file name",
       "PackageC=\"http://127.0.0.1:8080/icons/com.maker.policechase.png\"",
       "PackageC=\"http://127.0.0.1:8080/icons/policechase\"",
       "112:15: error: \"PackageC\" ends in \"policechase\", which names no picture file"},
      {"download link not on the web", "UR=\"http://127.0.0.1:8080/global.xml\"",
       "UR=\"file:///etc/global.xml\"",
       "141:9: error: \"UR\" is \"file:///etc/global.xml\", not an http or https link"},
      {"count larger than the entries", "NativePopupCount=\"3\"", "NativePopupCount=\"9\"",
       "103:23: warning: \"NativePopupCount\" is 9 but only 3 of NativeGameName0/NativeURL0 to "
       "NativeGameName8/NativeURL8 are given: 6 popup entries stay empty"},
      {"entries past the count", "NativePopupCount=\"3\"", "NativePopupCount=\"2\"",
       "108:5: warning: \"NativeGameName2\" is past \"NativePopupCount\" (2), so no popup shows "
       "it"},
      {"count not a number", "NativePopupCount=\"3\"", "NativePopupCount=\"three\"",
       "103:23: error: \"NativePopupCount\" is \"three\": not a whole number of games"},
      {"switch that reads as false", "AD_RoundRobin=\"false\"", "AD_RoundRobin=\"yes\"",
       "59:20: warning: \"AD_RoundRobin\" is \"yes\", which reads as false"},
      {"identifier an order names, left empty", "FBBannerID=\"100017_200017\"", "FBBannerID=\"\"",
       "21:17: warning: \"BannerAdOrder\" names fb but \"FBBannerID\" is left empty, so fb cannot "
       "load the banner ad"},
      {"required attribute missing", "ADMobFill=\"true\"", "ADMobFil=\"true\"",
       "3:3: error: required attribute \"ADMobFill\" is missing"},
      {"not well-formed", "    AUR=\"http://127.0.0.1:8080/account.xml\" />",
       "    AUR=\"http://127.0.0.1:8080/account.xml\" >",
       "143:1: error: document is not well-formed XML: end tag \"Config\" does not close \"IDs\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The edits add or remove no line breaks, so line numbers stay those of the fixture. The same
    // file name is reused and overwritten for each case.
    const std::string file = Write("bad.xml", Replaced(global, c.from, c.to));
    const auto result = Check({"--plain", file});
    // Warnings count as well as errors: either one makes the exit code 1.
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    // Searches the output for the line instead of comparing all of it, since one edit may bring up
    // further problems.
    EXPECT_NE(result.out.find(file + ":" + c.expected), std::string::npos) << result.out;
  }
}

TEST_F(OrvcfgCheck, ProblemsComeAsJsonWithTheirPlaces) {
  const std::string global = ReadFile(kFixtures + "global.xml");
  // Two edits of different severity in one document. They touch separate lines, so neither moves
  // the place of the other.
  const std::string file = Write("bad.xml", Replaced(Replaced(global, "GpAdOrder=", "GPAdOrder="),
                                                     "adDelay=\"1.5\"", "adDelay=\"-5\""));
  const auto result = Check({"--plain", "--json", file});
  EXPECT_EQ(result.exitCode, 1);
  // Output that is not JSON makes parse throw, which the test framework reports as a failure.
  const json report = json::parse(result.out);
  EXPECT_EQ(report["documents"][0]["stage"], "Global");
  EXPECT_FALSE(report["clean"].get<bool>());
  std::vector<std::tuple<int, int, std::string>> places;
  for (const json& problem : report["problems"]) {
    // Notes do not make a document unclean, so they are left out of the comparison.
    if (problem["severity"] == "note") continue;
    places.emplace_back(problem["line"], problem["column"], problem["severity"]);
  }
  const std::vector<std::tuple<int, int, std::string>> expected = {{90, 14, "error"},
                                                                   {95, 5, "warning"}};
  EXPECT_EQ(places, expected) << result.out;
}

// The same account document passes as AGlobal, the stage found from its content, and fails when
// --stage forces Local. This shows both that the stage is detected and that the option overrides
// the detection.
TEST_F(OrvcfgCheck, TheStageComesFromTheDocumentUnlessGiven) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string line;
  };
  const std::string account = kFixtures + "account.xml";
  const Case cases[] = {
      {{"--plain", account}, 0, account + ": ok (stage AGlobal)"},
      {{"--plain", kFixtures + "global.xml"}, 0, kFixtures + "global.xml: ok (stage Global)"},
      // Read as the shipped document, the account document lacks the identifiers.
      {{"--plain", "--stage", "Local", account},
       1,
       account + ":3:3: error: required attribute \"AdmobBanner\" is missing"},
  };
  for (const Case& c : cases) {
    const auto result = Check(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
    EXPECT_NE(result.out.find(c.line), std::string::npos) << result.out;
  }
}

TEST_F(OrvcfgCheck, EncryptedAndPlainFormsAreToldApart) {
  const std::string plain = ReadFile(kFixtures + "global.xml");
  // Encrypted in this process with the library's own cipher, so the file has the form that `check`
  // expects when --plain is not given.
  const std::string encrypted =
      Write("global.enc", EncryptStringSample::StringCipher::Encrypt(plain, kPassphrase));
  const std::string plainFile = kFixtures + "global.xml";
  // The unaltered pair of file and passphrase has to pass first; otherwise the refusals below
  // could have some other cause.
  EXPECT_EQ(Check({encrypted}).exitCode, 0);
  struct Case {
    std::vector<std::string> args;
    const char* passphrase;
    std::string line;
  };
  // The wrong passphrase has the same length as the right one, so it is refused for its content.
  // The damaged file keeps its length too, with its first four characters overwritten. Both give
  // the same message. The damaged case expects no path because its file is written inside the
  // table itself.
  const Case cases[] = {
      {{"--plain", encrypted},
       kPassphrase,
       encrypted + ":1:1: error: the file is encrypted, not plain XML: leave out --plain"},
      {{plainFile}, kPassphrase, plainFile + ":1:1: error: the file is plain XML, not encrypted"},
      {{encrypted},
       "AnotherPass1234!",
       encrypted + ":1:1: error: wrong passphrase or damaged text"},
      {{Write("damaged.enc", "AAAA" + ReadFile(encrypted).substr(4))},
       kPassphrase,
       "error: wrong passphrase or damaged text"},
  };
  for (const Case& c : cases) {
    // Replaces the value from SetUp for the child started next. Each case sets its own, so the
    // order of the cases does not matter.
    setenv("ORV_PASSPHRASE", c.passphrase, 1);
    const auto result = Check(c.args);
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    EXPECT_NE(result.out.find(c.line), std::string::npos) << result.out;
  }
}

TEST_F(OrvcfgCheck, AllThreeAreCheckedAsTheGameAppliesThem) {
  const std::string shipped = ReadFile(kSource + "/assets/shipped/UserDetails.xml");
  const std::string account = kSource + "/assets/config-server/account.xml";
  const std::string global = kSource + "/assets/config-server/global.xml";
  // The shipped document is kept as text because later blocks edit it; the account and global ones
  // are passed by their paths in the source tree.
  const std::string shippedFile = Write("shipped.xml", shipped);
  {
    // The samples check clean (a note on a name without an adapter is no problem).
    const auto result = Check({"--plain", "--all", shippedFile, account, global});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    // The exit code alone would let a changed severity go unnoticed, so the text is searched as
    // well.
    EXPECT_EQ(result.out.find("warning"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(global + ": ok (stage Global)"), std::string::npos) << result.out;
  }
  {
    // Without "AUR" the splash downloads no account document.
    const std::string noAccount =
        Write("no_account.xml",
              Replaced(shipped, "AUR=\"http://127.0.0.1:18480/account.xml\"", "AUR=\"\""));
    const auto result = Check({"--plain", "--all", noAccount, account, global});
    // The edit is in the shipped document but the problem is reported against the account
    // document, at 1:1, because that whole file goes unused.
    EXPECT_EQ(result.exitCode, 1) << result.out;
    EXPECT_NE(result.out.find(account + ":1:1: error: not applied: \"AUR\" is empty"),
              std::string::npos)
        << result.out;
  }
  {
    // An identifier the shipped document leaves empty but the global one fills is no problem;
    // one the global document empties is.
    const std::string emptied =
        Write("emptied.xml",
              Replaced(shipped, "FBBannerID=\"100000000000001_3000000003\"", "FBBannerID=\"\""));
    // With --all the identifiers are judged after the documents are combined: the empty one in the
    // shipped document is filled by the global one before it matters.
    EXPECT_EQ(Check({"--plain", "--all", emptied, account, global}).exitCode, 0);
    const std::string globalEmptied = Write(
        "global_emptied.xml",
        Replaced(ReadFile(global), "FBBannerID=\"100000000000001_3000000003\"", "FBBannerID=\"\""));
    // Now both documents leave the identifier empty, and the warning lands in the global one.
    // Names start at column 6 in this sample, so after the ten letters of FBBannerID, the equals
    // sign and the quote, the value is at column 18.
    const auto result = Check({"--plain", "--all", emptied, account, globalEmptied});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.out.find(globalEmptied + ":20:18: warning: \"BannerAdOrder\" names fb"),
              std::string::npos)
        << result.out;
  }
}

TEST_F(OrvcfgCheck, UsageAndUnreadableFilesExitTwo) {
  // In order: no file at all, a stage name that does not exist, a file that is not there, and
  // --all combined with --stage.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--stage", "Shipped", kFixtures + "global.xml"},
      {(dir_ / "missing.xml").string()},
      {"--all", "--stage", "Local", kFixtures + "global.xml"},
  };
  for (const auto& args : cases) {
    const auto result = Check(args);
    // 2 means the check could not be run, as distinct from 1 for a document with problems.
    // Standard output stays empty, so a script reading it gets no partial report.
    EXPECT_EQ(result.exitCode, 2) << result.out;
    EXPECT_TRUE(result.out.empty()) << result.out;
  }
}

}  // namespace
