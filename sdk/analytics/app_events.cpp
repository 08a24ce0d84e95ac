/*
 * Stands in for an app-events SDK by writing its calls to AnalyticsJournal. A flag and the list of
 * app ids are the shared state. Init must come first, and its posted callback must have run,
 * before ActivateApp or LogAppEvent is accepted; until then they throw and record nothing.
 */
#include "sdk/analytics/app_events.hpp"

#include <utility>

#include "sdk/analytics/analytics_journal.hpp"
#include "sdk/analytics/service_callbacks.hpp"

namespace sdk::analytics {
namespace {

// The list the SDK's own settings hold before anyone sets an id.
const std::vector<std::string> kDefaultAppIds = {"0"};

struct AppEventsState {
  bool initialized = false;
  std::vector<std::string> appIds = kDefaultAppIds;
};

AppEventsState& State() {
  static AppEventsState state;
  return state;
}

void RequireInitialized(const char* call) {
  if (!State().initialized) {
    throw AppEventsNotInitialized(std::string("AppEvents.") + call +
                                  ": the SDK is not initialised");
  }
}

}  // namespace

bool AppEvents::IsInitialized() {
  return State().initialized;
}

void AppEvents::Init(std::function<void()> onInitComplete) {
  // With an empty id list the init entry carries an empty string.
  std::string appId = State().appIds.empty() ? "" : State().appIds.front();
  AnalyticsJournal::Record(kAppEventsService, "init", "", appId);
  ServiceCallbacks::Post([onInitComplete = std::move(onInitComplete)] {
    // Set before onInitComplete is called, so that the callback may already log events.
    State().initialized = true;
    if (onInitComplete) onInitComplete();
  });
}

void AppEvents::ActivateApp() {
  RequireInitialized("ActivateApp");
  AnalyticsJournal::Record(kAppEventsService, "activate", "");
}

void AppEvents::LogAppEvent(const std::string& name, float value) {
  RequireInitialized("LogAppEvent");
  AnalyticsJournal::Record(kAppEventsService, kEventOp, name, static_cast<double>(value));
}

const std::vector<std::string>& AppEvents::AppIds() {
  return State().appIds;
}

void AppEvents::SetAppIds(std::vector<std::string> ids) {
  State().appIds = std::move(ids);
}

// Replaces only the first id: {"a", "b"} with "c" becomes {"c", "b"}.
void AppEvents::SetAppId(const std::string& id) {
  auto& ids = State().appIds;
  if (ids.empty()) {
    ids.push_back(id);
  } else {
    ids.front() = id;
  }
}

void AppEvents::Reset() {
  State() = {};
}

}  // namespace sdk::analytics
