/*
 * Checks how the set of installed package names is filled from a comma list, from a text file or
 * directly, and how lookups answer from it. The set is class-wide, so the fixture resets it after
 * each test, and a load replaces the earlier names instead of adding to them.
 */
#include "sdk/android/package_manager.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/class_state.hpp"
#include "engine/io/file.hpp"

namespace {

using sdk::android::PackageManager;

class PackageManagerTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::ResetAllClassState(); }
};

TEST_F(PackageManagerTest, CommaListInstallsExactlyThoseNames) {
  // Blanks are trimmed and empty items dropped: the list splits into four items, of which the
  // second is one blank and the last is empty, so two names remain.
  auto names = PackageManager::ParseInstalledList(" com.a.game, ,com.b.game,");
  EXPECT_EQ(names, (std::vector<std::string>{"com.a.game", "com.b.game"}));
  EXPECT_TRUE(PackageManager::IsInstalled("com.a.game"));
  EXPECT_TRUE(PackageManager::IsInstalled("com.b.game"));
  // A lookup needs the whole name; the beginning of an installed name does not match.
  EXPECT_FALSE(PackageManager::IsInstalled("com.a"));
  EXPECT_FALSE(PackageManager::IsInstalled(""));
  EXPECT_EQ(PackageManager::GetPackageInfo("com.b.game", 0).packageName, "com.b.game");
  EXPECT_THROW(PackageManager::GetPackageInfo("com.c.game", 0),
               sdk::android::NameNotFoundException);

  // An empty list is accepted and clears the two names installed above.
  PackageManager::ParseInstalledList("");
  EXPECT_TRUE(PackageManager::Installed().empty());
}

TEST_F(PackageManagerTest, FileListsOneNameALineAndAMissingFileIsAnError) {
  // The process id keeps test processes running side by side from sharing the file.
  auto path = std::filesystem::temp_directory_path() /
              ("robocity-installed-" + std::to_string(::getpid()) + ".txt");
  // Mixes a comment line, a CRLF ending, a blank line and a padded name, of which just two names
  // may come out.
  engine::File::WriteAllText(path,
                             "# installed on the test phone\ncom.a.game\r\n\n  com.b.game \n");
  // Seeded first so that the checks below can tell replacing from adding.
  PackageManager::SetInstalled({"old.package"});
  PackageManager::LoadInstalledFile(path);
  std::filesystem::remove(path);
  EXPECT_EQ(PackageManager::Installed().size(), 2u);
  EXPECT_TRUE(PackageManager::IsInstalled("com.a.game"));
  EXPECT_TRUE(PackageManager::IsInstalled("com.b.game"));
  EXPECT_FALSE(PackageManager::IsInstalled("old.package"));
  EXPECT_THROW(PackageManager::LoadInstalledFile(path), engine::IoError);
}

}  // namespace
