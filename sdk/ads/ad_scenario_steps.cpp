// Scenario steps of the simulated ad networks, registered from app/ with the other layers' steps:
//   {"ad_profile": FRAGMENT}   lays a profile fragment over the profile in use from that moment
//   {"ad": "close"|"click"|"finish"|"skip"}   what the viewer does to the full-screen ad on screen
//   {"ad": "dismiss"}   closes the full-screen ad on screen if there is one (a paced placement
//                       may have shown none)
//   {"expect": {"ad": {"network": N, "format": F, "unit": U, "op": OP}}}   a journal entry so far
//       with every field given (each is optional)
#include <string>

#include "engine/data/data_error.hpp"
#include "engine/scenario/scenario.hpp"
#include "sdk/ads/ad_journal.hpp"
#include "sdk/ads/ad_networks.hpp"
#include "sdk/ads/ad_scenario_steps.hpp"
#include "sdk/ads/full_screen_ad.hpp"

namespace {

using engine::ScenarioFailure;

void ChangeProfile(const engine::ScenarioStep& step, engine::Scenario&) {
  try {
    sdk::ads::AdNetworks::MergeProfile(step.argument, "ad_profile");
  } catch (const sdk::ads::ProfileError& e) {
    throw ScenarioFailure(e.what());
  }
}

void ActOnAd(const engine::ScenarioStep& step, engine::Scenario&) {
  if (!step.argument.is_string()) {
    throw ScenarioFailure("\"ad\" takes \"close\", \"dismiss\", \"click\", \"finish\" or \"skip\"");
  }
  const std::string action = step.argument.get<std::string>();
  bool done = false;
  if (action == "dismiss") {
    sdk::ads::FullScreenAd::Close();
    return;
  }
  if (action == "close") {
    done = sdk::ads::FullScreenAd::Close();
  } else if (action == "click") {
    done = sdk::ads::FullScreenAd::Click();
  } else if (action == "finish") {
    done = sdk::ads::FullScreenAd::Finish();
  } else if (action == "skip") {
    done = sdk::ads::FullScreenAd::Skip();
  } else {
    throw ScenarioFailure(
        "\"ad\" takes \"close\", \"dismiss\", \"click\", \"finish\" or \"skip\", not \"" + action +
        "\"");
  }
  if (!done) throw ScenarioFailure("no full-screen ad is on screen to " + action);
}

void ExpectAd(const nlohmann::json& expect, engine::Scenario&) {
  const nlohmann::json& wanted = expect["ad"];
  if (!wanted.is_object()) {
    throw ScenarioFailure("expect ad takes {\"network\", \"format\", \"unit\", \"op\"}");
  }
  for (const auto& [key, value] : wanted.items()) {
    if ((key != "network" && key != "format" && key != "unit" && key != "op") ||
        !value.is_string()) {
      throw ScenarioFailure("expect ad: \"" + key + "\" is not a text field of a journal entry");
    }
  }
  for (const sdk::ads::AdJournalEntry& entry : sdk::ads::AdJournal::Entries()) {
    nlohmann::json line = sdk::ads::AdJournal::ToJson(entry);
    bool match = true;
    for (const auto& [key, value] : wanted.items()) match = match && line[key] == value;
    if (match) return;
  }
  throw ScenarioFailure("no ad journal entry " + engine::JsonExcerpt(wanted) + " so far");
}

}  // namespace

namespace sdk::ads {

void RegisterScenarioSteps() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::Scenario::RegisterAction(
      "ad_profile", "FRAGMENT: lay an ad profile fragment over the simulated networks' profile",
      ChangeProfile);
  engine::Scenario::RegisterAction(
      "ad",
      "close|dismiss|click|finish|skip: what the viewer does to the full-screen ad on screen "
      "(dismiss: closes one if it is up)",
      ActOnAd);
  engine::Scenario::RegisterExpectation(
      "ad",
      "{\"network\", \"format\", \"unit\", \"op\"} (each optional): an ad journal entry so far",
      ExpectAd);
}

}  // namespace sdk::ads
