/*
 * Stores settings through PlayerPrefs, then runs app::RunPrefsCommand on the same folder and
 * compares the JSON it prints and its exit code. PlayerPrefs is static state, so the tests close
 * it before the command reads the folder. The read-only case does its work in a forked child that
 * reports a failed step by exit code and sends the printed JSON back through a pipe.
 */
#include "app/prefs_command.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "../engine/temp_folder.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/log.hpp"

namespace {

using engine::PlayerPrefs;

TEST(PrefsCommand, PrintsEverySettingWithItsType) {
  testing_support::TempFolder folder;
  ASSERT_TRUE(PlayerPrefs::Open(folder.path()));
  PlayerPrefs::SetInt("ConsentAd", 1);
  // The float has to print as 0.1: widened to double it would be about 0.100000001, which is not
  // equal to the parsed 0.1.
  PlayerPrefs::SetFloat("Volume", 0.1f);
  PlayerPrefs::SetString("GameId", "robo\"city");
  PlayerPrefs::Close();

  ::testing::internal::CaptureStdout();
  int code = app::RunPrefsCommand({"--data-dir", folder.path().string()});
  std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(code, 0);
  // JSON arrays compare in order, so this also checks sorting by key: GameId comes before Volume
  // although it was set later.
  auto expected = nlohmann::json::parse(R"([
    {"key": "ConsentAd", "type": "int", "value": 1},
    {"key": "GameId", "type": "string", "value": "robo\"city"},
    {"key": "Volume", "type": "float", "value": 0.1}])");
  EXPECT_EQ(nlohmann::json::parse(out), expected);
}

TEST(PrefsCommand, AFolderWithoutSettingsPrintsAnEmptyListAndStaysEmpty) {
  testing_support::TempFolder folder;
  ::testing::internal::CaptureStdout();
  int code = app::RunPrefsCommand({"--data-dir=" + folder.path().string()});
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(nlohmann::json::parse(out), nlohmann::json::array());
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// A data folder the run may not write: the stored settings are read and used, with one warning
// that changes will not be kept, `robocity prefs` prints them, and the file is left as it was.
// Run as another user when the test is root (to whom every folder is writable).
TEST(PrefsCommand, ReadOnlyStoredSettingsAreUsedAndPrintedAndNeverChanged) {
  testing_support::TempFolder folder;
  ASSERT_TRUE(PlayerPrefs::Open(folder.path()));
  PlayerPrefs::SetInt("ConsentAd", 1);
  PlayerPrefs::SetString("GameId", "robocity");
  PlayerPrefs::Close();
  const auto file = folder.path() / PlayerPrefs::kFileName;
  const auto before = std::filesystem::last_write_time(file);
  ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);

  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(out[0]);
    // The group goes first, because after setuid the process would no longer have the right to
    // change it.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
    auto log = std::make_shared<engine::CaptureLogSink>();
    engine::Debug::AddSink(log);
    if (!PlayerPrefs::Open(folder.path())) ::_exit(11);
    if (PlayerPrefs::GetInt("ConsentAd") != 1 || PlayerPrefs::GetString("GameId") != "robocity")
      ::_exit(12);
    PlayerPrefs::SetInt("ConsentAd", 0);  // kept for the run only
    if (PlayerPrefs::GetInt("ConsentAd") != 0) ::_exit(13);
    int warnings = 0;
    for (const std::string& line : log->Texts()) {
      warnings += line.find("changes will not be kept") != std::string::npos ? 1 : 0;
    }
    if (warnings != 1) ::_exit(14);
    PlayerPrefs::Close();
    ::dup2(out[1], STDOUT_FILENO);
    const int code = app::RunPrefsCommand({"--data-dir", folder.path().string()});
    // ::_exit does not flush stdio, and output to a pipe is buffered, so without this the JSON
    // could be lost.
    std::fflush(stdout);
    ::_exit(code == 0 ? 0 : 15);
  }
  ::close(out[1]);
  std::string printed;
  char chunk[512];
  // read returns 0 once no write end is open, which is why the parent closed its own first.
  // Reading before waitpid also keeps the child from blocking on a full pipe.
  for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;) printed.append(chunk, n);
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(folder.path().c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's step that failed, from 10";
  // With exceptions off, unreadable output gives a discarded value, so the comparison fails and
  // shows the text instead of throwing.
  EXPECT_EQ(nlohmann::json::parse(printed, nullptr, false), nlohmann::json::parse(R"([
    {"key": "ConsentAd", "type": "int", "value": 1},
    {"key": "GameId", "type": "string", "value": "robocity"}])"))
      << printed;
  EXPECT_EQ(std::filesystem::last_write_time(file), before);
  ASSERT_TRUE(PlayerPrefs::Open(folder.path()));
  EXPECT_EQ(PlayerPrefs::GetInt("ConsentAd"), 1);
  PlayerPrefs::Close();
}

TEST(PrefsCommand, BadArgumentsExitWithTwo) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--data-dir"}, {"--data-dir", ""}, {"--verbose"}, {"--data-dir="}}) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(app::RunPrefsCommand(args), 2);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("usage"), std::string::npos);
  }
}

}  // namespace
