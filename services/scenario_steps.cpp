// Scenario steps of the app services: {"expect": {"analytics": NAME, "service":
// "events"|"level"|"appevents"}} checks the analytics journal. (The "pause" and "resume" steps
// are the engine's; AppPaused reads the engine's wall clock that their "H:M:S" form fixes.)
#include <string>

#include "engine/scenario/scenario.hpp"
#include "sdk/analytics/analytics_journal.hpp"
#include "services/scenario_steps.hpp"

namespace {

void ExpectAnalytics(const nlohmann::json& expect, engine::Scenario&) {
  if (!expect["analytics"].is_string()) {
    throw engine::ScenarioFailure("expect analytics needs an event name");
  }
  std::string name = expect["analytics"].get<std::string>();
  std::string service = expect.value("service", "");
  for (const sdk::analytics::JournalEntry& entry : sdk::analytics::AnalyticsJournal::Entries()) {
    if (entry.op == sdk::analytics::kEventOp && entry.name == name &&
        (service.empty() || entry.service == service)) {
      return;
    }
  }
  throw engine::ScenarioFailure("no analytics event \"" + name + "\"" +
                                (service.empty() ? "" : " to " + service) + " so far");
}

}  // namespace

namespace services {

void RegisterScenarioSteps() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::Scenario::RegisterExpectation(
      "analytics", "NAME [with \"service\": events|level|appevents]: an analytics event so far",
      ExpectAnalytics);
}

}  // namespace services
