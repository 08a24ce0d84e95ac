/*
 * Checks that the analytics journal is written as JSON lines in the persistent data folder, and
 * that the command-line option sets the dependency status. The folder has to be set before the
 * journal is started, and the journal closed before its file is read back.
 */
#include "services/analytics_setup.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/platform/application.hpp"
#include "sdk/analytics/analytics_journal.hpp"
#include "sdk/analytics/level_analytics.hpp"
#include "services/report_event.hpp"

namespace {

TEST(AnalyticsSetupTest, JournalGoesToTheDataFolderAsJsonLines) {
  // The process id keeps test processes running side by side out of each other's folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("robocity_analytics_setup_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  engine::Application::SetPersistentDataPath(dir.string());

  ASSERT_TRUE(services::StartAnalyticsJournal());
  services::ReportEvent("Commercial break");
  // Closing the file makes sure the buffered line is on disk before it is read.
  sdk::analytics::AnalyticsJournal::CloseFile();

  std::ifstream file(dir / sdk::analytics::AnalyticsJournal::kFileName);
  std::string line;
  ASSERT_TRUE(std::getline(file, line));
  nlohmann::json entry = nlohmann::json::parse(line);
  EXPECT_EQ(entry["service"], "events");
  EXPECT_EQ(entry["name"], "Commercial break");
  // A second line would mean an extra entry; with app events not initialised, ReportEvent writes
  // one.
  EXPECT_FALSE(std::getline(file, line));
  std::filesystem::remove_all(dir);
}

TEST(AnalyticsSetupTest, OptionChoosesTheDependencyStatusAndRejectsBadInput) {
  std::string error;
  EXPECT_TRUE(services::IsAnalyticsOption("--level-analytics-status"));
  EXPECT_TRUE(
      services::ApplyAnalyticsOption("--level-analytics-status", "unavailable_other", error));
  EXPECT_EQ(sdk::analytics::LevelAnalytics::dependencyStatus(), "unavailable_other");

  EXPECT_FALSE(services::ApplyAnalyticsOption("--level-analytics-status", "", error));
  EXPECT_NE(error.find("status name"), std::string::npos);
  EXPECT_FALSE(services::IsAnalyticsOption("--platform"));
  // An option of another kind also returns false, and the final check shows that neither refused
  // call changed the status set earlier.
  EXPECT_FALSE(services::ApplyAnalyticsOption("--platform", "android", error));
  EXPECT_EQ(sdk::analytics::LevelAnalytics::dependencyStatus(), "unavailable_other");
}

}  // namespace
