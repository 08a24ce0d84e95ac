/*
 * Records level events and dependency checks in the analytics journal, with both outcomes steered
 * by one process-wide state. A set failure text makes logging throw before anything is recorded,
 * and the set status is what the check hands to its handler through ServiceCallbacks. Reset
 * restores both defaults.
 */
#include "sdk/analytics/level_analytics.hpp"

#include <stdexcept>
#include <utility>

#include "sdk/analytics/analytics_journal.hpp"
#include "sdk/analytics/service_callbacks.hpp"

namespace sdk::analytics {
namespace {

struct LevelAnalyticsState {
  std::string dependencyStatus = LevelAnalytics::kAvailable;
  std::optional<std::string> logFailure;
};

LevelAnalyticsState& State() {
  static LevelAnalyticsState state;
  return state;
}

}  // namespace

void LevelAnalytics::LogEvent(const std::string& name) {
  if (State().logFailure) throw std::runtime_error(*State().logFailure);
  AnalyticsJournal::Record(kLevelService, kEventOp, name);
}

void LevelAnalytics::CheckAndFixDependencies(DependencyHandler handler) {
  AnalyticsJournal::Record(kLevelService, "check", "");
  // Copied at the time of the call, so the answer does not change if SetDependencyStatus or Reset
  // runs before the next frame.
  std::string status = State().dependencyStatus;
  ServiceCallbacks::Post([handler = std::move(handler), status] {
    if (handler) handler(status);
  });
}

void LevelAnalytics::SetDependencyStatus(const std::string& status) {
  State().dependencyStatus = status;
}

const std::string& LevelAnalytics::dependencyStatus() {
  return State().dependencyStatus;
}

void LevelAnalytics::SetLogFailure(std::optional<std::string> errorText) {
  State().logFailure = std::move(errorText);
}

void LevelAnalytics::Reset() {
  State() = {};
}

}  // namespace sdk::analytics
