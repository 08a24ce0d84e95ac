// Scenario steps of the app services: "pause" and "resume" send the application's pause
// notification (an "H:M:S" argument fixes the wall clock AppPaused reads; "pause": false
// resumes, as the engine's own step of that name does), and
// {"expect": {"analytics": NAME, "service": "events"|"level"|"appevents"}} checks the journal.
#include <cstdio>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/scenario/scenario.hpp"
#include "sdk/analytics/analytics_journal.hpp"
#include "services/app_paused.hpp"

namespace {

AppPaused::WallTime ParseWallTime(const std::string& text) {
  AppPaused::WallTime time;
  char rest = 0;
  int matched =
      std::sscanf(text.c_str(), "%d:%d:%d%c", &time.hour, &time.minute, &time.second, &rest);
  if (matched != 3 || time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 ||
      time.second < 0 || time.second > 59) {
    throw engine::ScenarioFailure("expected a wall-clock time \"H:M:S\", got \"" + text + "\"");
  }
  return time;
}

// This replaces the engine's "pause" step, so its boolean form keeps the engine's meaning.
void SendPause(const engine::ScenarioStep& step, bool pausing) {
  if (step.argument.is_string()) {
    AppPaused::WallTime at = ParseWallTime(step.argument.get<std::string>());
    AppPaused::SetWallClock([at] { return at; });
  } else if (step.argument.is_boolean()) {
    if (pausing) {
      pausing = step.argument.get<bool>();
    } else if (!step.argument.get<bool>()) {
      throw engine::ScenarioFailure("resume takes true or a wall-clock time \"H:M:S\"");
    }
  } else if (!step.argument.is_null()) {
    throw engine::ScenarioFailure(step.action +
                                  " takes true, false or a wall-clock time \"H:M:S\"");
  }
  engine::Engine::ApplicationPause(pausing);
}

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

const bool kRegistered = [] {
  engine::Scenario::RegisterAction(
      "pause", [](const engine::ScenarioStep& step, engine::Scenario&) { SendPause(step, true); });
  engine::Scenario::RegisterAction("resume", [](const engine::ScenarioStep& step,
                                                engine::Scenario&) { SendPause(step, false); });
  engine::Scenario::RegisterExpectation("analytics", ExpectAnalytics);
  return true;
}();

}  // namespace
