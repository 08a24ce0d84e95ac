/*
 * Runs the prefs command inside the test process on temporary folders and checks its exit code and
 * output. Settings go in through PlayerPrefs, and the command finds them by --data-dir and prints
 * them as a JSON array.
 */
#include "app/prefs_command.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../engine/temp_folder.hpp"
#include "engine/platform/log.hpp"
#include "engine/io/player_prefs.hpp"

namespace {

using engine::PlayerPrefs;

TEST(PrefsCommand, PrintsEverySettingWithItsType) {
  testing_support::TempFolder folder;
  ASSERT_TRUE(PlayerPrefs::Open(folder.path()));
  PlayerPrefs::SetInt("ConsentAd", 1);
  PlayerPrefs::SetFloat("Volume", 0.1f);
  PlayerPrefs::SetString("GameId", "robo\"city");
  // Closed first, so the command does its own reading of the folder.
  PlayerPrefs::Close();

  ::testing::internal::CaptureStdout();
  int code = app::RunPrefsCommand({"--data-dir", folder.path().string()});
  std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(code, 0);
  auto expected = nlohmann::json::parse(R"([
    {"key": "ConsentAd", "type": "int", "value": 1},
    {"key": "GameId", "type": "string", "value": "robo\"city"},
    {"key": "Volume", "type": "float", "value": 0.1}])");
  // Comparing parsed JSON ignores spacing and member order, but the array order counts: by key, as
  // here, not by type. The float 0.1f must be printed as 0.1, not as its widened value
  // 0.10000000149.
  EXPECT_EQ(nlohmann::json::parse(out), expected);
}

TEST(PrefsCommand, AFolderWithoutSettingsPrintsAnEmptyListAndStaysEmpty) {
  testing_support::TempFolder folder;
  ::testing::internal::CaptureStdout();
  int code = app::RunPrefsCommand({"--data-dir=" + folder.path().string()});
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(nlohmann::json::parse(out), nlohmann::json::array());
  // Reading must not create a settings file.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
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
