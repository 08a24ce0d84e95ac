/*
 * Keeps the app-events state in one class-wide value and turns calls into journal entries. Init
 * journals at once but sets the initialized flag only inside a callback posted to
 * ServiceCallbacks, so ActivateApp and LogAppEvent throw until that callback has run. The id list
 * can be changed before Init, which journals its first entry.
 */
#include "sdk/analytics/app_events.hpp"

#include <utility>

#include "sdk/analytics/analytics_journal.hpp"
#include "sdk/analytics/service_callbacks.hpp"

namespace sdk::analytics {
namespace {

void RequireInitialized(const char* call) {
  if (!AppEvents::state.initialized) {
    throw AppEventsNotInitialized(std::string("AppEvents.") + call +
                                  ": the SDK is not initialised");
  }
}

}  // namespace

AppEvents::State AppEvents::state;

bool AppEvents::IsInitialized() {
  return AppEvents::state.initialized;
}

void AppEvents::Init(std::function<void()> onInitComplete) {
  // Calling front() on an empty vector is undefined, so an empty list gives an empty id.
  std::string appId = AppEvents::state.appIds.empty() ? "" : AppEvents::state.appIds.front();
  AnalyticsJournal::Record(kAppEventsService, "init", "", appId);
  ServiceCallbacks::Post([onInitComplete = std::move(onInitComplete)] {
    // Set before the handler runs, so the handler may already call ActivateApp or LogAppEvent.
    AppEvents::state.initialized = true;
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
  return AppEvents::state.appIds;
}

void AppEvents::SetAppIds(std::vector<std::string> ids) {
  AppEvents::state.appIds = std::move(ids);
}

void AppEvents::SetAppId(const std::string& id) {
  auto& ids = AppEvents::state.appIds;
  if (ids.empty()) {
    ids.push_back(id);
  } else {
    ids.front() = id;
  }
}

}  // namespace sdk::analytics
