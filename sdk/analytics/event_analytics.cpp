#include "sdk/analytics/event_analytics.hpp"

#include "sdk/analytics/analytics_journal.hpp"

namespace sdk::analytics {

EventAnalytics::State EventAnalytics::state;
void EventAnalytics::Start(const std::string& apiKey) {
  EventAnalytics::state.started = true;
  EventAnalytics::state.apiKey = apiKey;
  AnalyticsJournal::Record(kEventsService, "start", "", apiKey);
}

bool EventAnalytics::IsStarted() {
  return EventAnalytics::state.started;
}

const std::string& EventAnalytics::apiKey() {
  return EventAnalytics::state.apiKey;
}

// Events before Start are kept too: the real SDK queues them until its session begins.
void EventAnalytics::LogEvent(const std::string& eventName) {
  AnalyticsJournal::Record(kEventsService, kEventOp, eventName);
}

}  // namespace sdk::analytics
