/*
 * Journals level events by name and answers the dependency check later through ServiceCallbacks.
 * Class-wide settings decide whether logging throws and which status the check reports.
 */
#include "sdk/analytics/level_analytics.hpp"

#include <stdexcept>
#include <utility>

#include "sdk/analytics/analytics_journal.hpp"
#include "sdk/analytics/service_callbacks.hpp"

namespace sdk::analytics {

LevelAnalytics::State LevelAnalytics::state;
void LevelAnalytics::LogEvent(const std::string& name) {
  // Thrown before the journal is touched, so a rejected event leaves no entry.
  if (LevelAnalytics::state.logFailure) throw std::runtime_error(*LevelAnalytics::state.logFailure);
  AnalyticsJournal::Record(kLevelService, kEventOp, name);
}

void LevelAnalytics::CheckAndFixDependencies(DependencyHandler handler) {
  AnalyticsJournal::Record(kLevelService, "check", "");
  // Copied when the check is asked for: a SetDependencyStatus call made before delivery does not
  // alter an answer already on its way.
  std::string status = LevelAnalytics::state.dependencyStatus;
  ServiceCallbacks::Post([handler = std::move(handler), status] {
    if (handler) handler(status);
  });
}

void LevelAnalytics::SetDependencyStatus(const std::string& status) {
  LevelAnalytics::state.dependencyStatus = status;
}

const std::string& LevelAnalytics::dependencyStatus() {
  return LevelAnalytics::state.dependencyStatus;
}

void LevelAnalytics::SetLogFailure(std::optional<std::string> errorText) {
  LevelAnalytics::state.logFailure = std::move(errorText);
}

}  // namespace sdk::analytics
