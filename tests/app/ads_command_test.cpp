/*
 * Runs the robocity executable's "ads" command in a child process and judges it by its exit code
 * and by what it prints to standard output. RunAds does the forking and collects the output
 * through a file in the fixture's temporary folder. The tests prepare profiles or documents in
 * that folder first, then parse the printed JSON snapshot or, for refused input, expect code 2 and
 * no output.
 */
#include "app/ads_command.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// A code of -1 means the child did not exit by itself, for example because a signal ended it.
struct Result {
  int code = -1;
  std::string out;
};

// The real executable: the command starts the sample configuration server and runs the game's
// own scenes from the assets beside it.
Result RunAds(std::vector<std::string> args, const fs::path& dir) {
  std::string binary = std::string(ROBOCITY_BINARY_DIR) + "/app/robocity";
  const std::string out = (dir / "stdout.txt").string();
  // By convention the program's own path is the first argument; the command name follows, then the
  // test's options.
  args.insert(args.begin(), {binary, "ads"});
  pid_t pid = fork();
  if (pid == 0) {
    FILE* file = std::fopen(out.c_str(), "w");
    // Only standard output goes to the file. Error messages still appear in the test's own output.
    dup2(fileno(file), 1);
    std::vector<char*> argv;
    // These pointers lead into args, which must not change before execv; the list has to end with
    // a null pointer.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffers copied from the
    // test process, and 127 differs from the 0 and 2 the tests expect.
    _exit(127);
  }
  int status = 0;
  // Waiting first means the child has ended and its output file is complete before it is read.
  waitpid(pid, &status, 0);
  std::stringstream text;
  text << std::ifstream(out).rdbuf();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

class AdsCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders.
    dir = fs::temp_directory_path() / ("robocity_ads_" + std::to_string(::getpid()));
    fs::create_directories(dir / "data");
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(AdsCommand, PrintsTheSnapshotOfTheSampleConfigurationAfterTheStartUp) {
  std::ofstream(dir / "profile.json") << R"({"admob": {"fill": false}})";
  const Result result = RunAds({"--data-dir", (dir / "data").string(), "--ad-profile",
                                (dir / "profile.json").string(), "--seconds", "28"},
                               dir);
  // Stops the test here on failure, since parsing output that is not JSON would throw and hide the
  // exit code.
  ASSERT_EQ(result.code, 0) << result.out;
  const auto snapshot = nlohmann::json::parse(result.out);
  EXPECT_EQ(snapshot["orders"]["gameplay"], nlohmann::json({"admob", "fb", "unityad"}));
  EXPECT_EQ(snapshot["orders"]["splash"], nlohmann::json({"startapp", "admob", "fb"}));
  ASSERT_TRUE(snapshot["manager"].is_object());
  EXPECT_EQ(snapshot["manager"]["banner_flags"]["is_admobbaner"], false);
  EXPECT_EQ(snapshot["manager"]["banner_flags"]["is_facebookbaner"], true);
  EXPECT_EQ(snapshot["adapters"]["audience_interstitial"]["isLoaded"], true);
  EXPECT_EQ(snapshot["adapters"]["admob"]["check_interestitialAdmob"], false);
  int admobFailures = 0;
  // Each comparison adds 1 or 0, so the sum is the number of failure entries.
  for (const auto& entry : snapshot["journal"]["admob"]) admobFailures += entry["op"] == "failure";
  EXPECT_GT(admobFailures, 0);
  EXPECT_TRUE(snapshot["adapters"]["ad_caller"]["registered"]);
}

TEST_F(AdsCommand, RunsOnTheOperatorsOwnDocuments) {
  // A plain global document with its own game-play order beside the sample's encrypted account
  // document, as the build wrote it.
  const fs::path documents = dir / "documents";
  fs::create_directories(documents);
  std::stringstream global;
  global << std::ifstream(std::string(ROBOCITY_SOURCE_DIR) + "/assets/config-server/global.xml")
                .rdbuf();
  std::string text = global.str();
  const std::string order = "GpAdOrder=\"admob,fb,unityad\"";
  // Checked first because replace would throw if the sample no longer held this exact text.
  ASSERT_NE(text.find(order), std::string::npos);
  text.replace(text.find(order), order.size(), "GpAdOrder=\"unityad,fb\"");
  std::ofstream(documents / "global.xml") << text;
  fs::copy_file(std::string(ROBOCITY_BINARY_DIR) + "/assets/orv-config-server/account.xml",
                documents / "account.xml");
  const Result result =
      RunAds({"--data-dir", (dir / "data").string(), "--documents", documents.string()}, dir);
  ASSERT_EQ(result.code, 0) << result.out;
  const auto snapshot = nlohmann::json::parse(result.out);
  EXPECT_EQ(snapshot["orders"]["gameplay"], nlohmann::json({"unityad", "fb"}));
  EXPECT_EQ(snapshot["orders"]["exit"], nlohmann::json({"fb", "unityad"}));
  EXPECT_EQ(snapshot["documents"]["global"], "plain, encrypted for the run");
  EXPECT_EQ(snapshot["documents"]["account"], "encrypted");
  EXPECT_EQ(snapshot["documents"]["shipped"], "sample");

  // An encrypted document the passphrase does not open is refused before the run.
  std::ofstream(documents / "account.xml", std::ios::trunc) << "bm90IGEgZG9jdW1lbnQgYXQgYWxs";
  // The same data folder is used again, with only the account document changed since the
  // successful run.
  const Result refused =
      RunAds({"--data-dir", (dir / "data").string(), "--documents", documents.string()}, dir);
  EXPECT_EQ(refused.code, 2);
  EXPECT_TRUE(refused.out.empty());
}

TEST_F(AdsCommand, BadArgumentsAreExitCodeTwoAndPrintNothing) {
  // In turn: no arguments, an option without its value, a --scene option, a missing data folder
  // option, and a documents folder that does not exist.
  const std::vector<std::vector<std::string>> rows = {
      {},
      {"--data-dir"},
      {"--data-dir", "x", "--scene", "Splash"},
      {"--seconds", "5"},
      {"--data-dir", "x", "--documents", "/nonexistent/folder"}};
  for (const auto& row : rows) {
    const Result result = RunAds(row, dir);
    EXPECT_EQ(result.code, 2) << ::testing::PrintToString(row);
    EXPECT_TRUE(result.out.empty());
  }
}

}  // namespace
