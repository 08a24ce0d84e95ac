#include "sdk/analytics/event_analytics.hpp"

#include "sdk/analytics/analytics_journal.hpp"

namespace sdk::analytics {
namespace {

struct EventAnalyticsState {
  bool started = false;
  std::string apiKey;
};

EventAnalyticsState& State() {
  static EventAnalyticsState state;
  return state;
}

}  // namespace

void EventAnalytics::Start(const std::string& apiKey) {
  State().started = true;
  State().apiKey = apiKey;
  AnalyticsJournal::Record(kEventsService, "start", "", apiKey);
}

bool EventAnalytics::IsStarted() {
  return State().started;
}

const std::string& EventAnalytics::apiKey() {
  return State().apiKey;
}

// Events before Start are kept too: the real SDK queues them until its session begins.
void EventAnalytics::LogEvent(const std::string& eventName) {
  AnalyticsJournal::Record(kEventsService, kEventOp, eventName);
}

void EventAnalytics::Reset() {
  State() = {};
}

}  // namespace sdk::analytics
