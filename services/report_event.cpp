/*
 * Sends one event name to two services; while the app-events SDK is not initialised, its event is
 * dropped here, not queued.
 */
#include "services/report_event.hpp"

#include "sdk/analytics/app_events.hpp"
#include "sdk/analytics/event_analytics.hpp"

namespace services {

void ReportEvent(const std::string& name) {
  if (sdk::analytics::AppEvents::IsInitialized()) {
    sdk::analytics::AppEvents::LogAppEvent(name, 1.0f);
  }
  sdk::analytics::EventAnalytics::LogEvent(name);
}

}  // namespace services
