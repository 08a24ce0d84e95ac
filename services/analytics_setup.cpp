/*
 * Opens the analytics journal under the application's data path and passes one command-line option
 * on to LevelAnalytics.
 */
#include "services/analytics_setup.hpp"

#include "engine/platform/application.hpp"
#include "sdk/analytics/analytics_journal.hpp"
#include "sdk/analytics/level_analytics.hpp"

namespace services {

bool StartAnalyticsJournal() {
  return sdk::analytics::AnalyticsJournal::OpenInDataFolder(
      engine::Application::persistentDataPath());
}

bool IsAnalyticsOption(std::string_view name) {
  return name == "--level-analytics-status";
}

bool ApplyAnalyticsOption(std::string_view name, std::string_view value, std::string& error) {
  if (name != "--level-analytics-status") {
    error = "unknown option " + std::string(name);
    return false;
  }
  // Only an empty value is refused here; other text goes to LevelAnalytics as it is, whether or
  // not it names a known status.
  if (value.empty()) {
    error = "a status name is needed (e.g. available)";
    return false;
  }
  sdk::analytics::LevelAnalytics::SetDependencyStatus(std::string(value));
  return true;
}

}  // namespace services
