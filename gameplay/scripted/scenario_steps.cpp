/*
 * Adds one action and one expectation to the scenario runner. The action replaces any running
 * ScriptedPlayer with a new one set up from the step's JSON argument, and the expectation checks
 * that a crosshair is showing and has a target. Both report a bad argument or an unmet condition
 * by throwing ScenarioFailure. RegisterScenarioSteps must run before a scenario uses either name.
 */
#include "gameplay/scripted/scenario_steps.hpp"

#include "engine/core/game_object.hpp"
#include "engine/scenario/scenario.hpp"
#include "gameplay/scripted/scripted_player.hpp"
#include "kits/effects/crosshair.hpp"

namespace gameplay {

namespace {

// Serves both as the failure text for a wrong argument and as the start of the action's registered
// description.
constexpr const char* kUsage =
    "true|false|{\"touch\": BOOL, \"sighted\": BOOL, \"body\": \"robot\"|\"car\"|\"dragon\", "
    "\"moves\": [\"gun\"|\"kick\"|\"throw\"|\"fire\", ...]}";

void ScriptedPlayerStep(const engine::ScenarioStep& step, engine::Scenario&) {
  const nlohmann::json& arg = step.argument;
  // Runs for each form of the argument, so a new player does not compete with an earlier one for
  // the same input.
  for (ScriptedPlayer* running : engine::Object::FindObjectsOfType<ScriptedPlayer>()) {
    engine::Object::Destroy(running->gameObject());
  }
  // false only stops the running player.
  if (arg.is_boolean() && !arg.get<bool>()) return;
  if (!arg.is_boolean() && !arg.is_object()) {
    throw engine::ScenarioFailure(kUsage);
  }
  auto* player = engine::GameObject::Create("ScriptedPlayer")->AddComponent<ScriptedPlayer>();
  // A plain true keeps the component's defaults. With moves left empty, ScriptedPlayer allows only
  // "gun", or only "fire" when its body is the dragon.
  if (!arg.is_object()) return;
  for (const auto& entry : arg.items()) {
    const std::string& key = entry.key();
    const nlohmann::json& value = entry.value();
    // The value's type is part of the test, so {"touch": 1} falls through to the last branch and
    // fails as a mistyped option.
    if ((key == "touch" || key == "sighted") && value.is_boolean()) {
      (key == "touch" ? player->touch : player->sighted) = value.get<bool>();
    } else if (key == "body" && value.is_string()) {
      const std::string name = value.get<std::string>();
      if (name == "robot") {
        player->body = ScriptedPlayer::Body::Robot;
      } else if (name == "car") {
        player->body = ScriptedPlayer::Body::Car;
      } else if (name == "dragon") {
        player->body = ScriptedPlayer::Body::Dragon;
      } else {
        throw engine::ScenarioFailure("scripted_player: body is \"robot\", \"car\" or \"dragon\"");
      }
    } else if (key == "moves" && value.is_array()) {
      for (const nlohmann::json& move : value) {
        const std::string name = move.is_string() ? move.get<std::string>() : "";
        // An entry that is not a string is refused here too, like an unknown name.
        if (name != "gun" && name != "kick" && name != "throw" && name != "fire") {
          throw engine::ScenarioFailure(
              "scripted_player: moves are \"gun\", \"kick\", \"throw\" and \"fire\"");
        }
        player->moves.push_back(name);
      }
    } else {
      throw engine::ScenarioFailure("scripted_player: unknown or mistyped option \"" + key + "\"");
    }
  }
}

// {"aim_on_target": PATH}: the aim marker at PATH is over a target (it shows red).
void ExpectAimOnTarget(const nlohmann::json& expect, engine::Scenario&) {
  const std::string path =
      expect["aim_on_target"].is_string() ? expect["aim_on_target"].get<std::string>() : "";
  engine::GameObject* object = engine::GameObject::Find(path);
  const auto* aim = object != nullptr ? object->GetComponent<kits::Crosshair>() : nullptr;
  // A missing object leaves aim null, so the first test keeps the second from using a null object.
  if (aim == nullptr || !object->activeInHierarchy()) {
    throw engine::ScenarioFailure("no aim marker showing at \"" + path + "\"");
  }
  if (aim->target() == nullptr) throw engine::ScenarioFailure("the aim marker is over no target");
}

}  // namespace

void RegisterScenarioSteps() {
  // Lives for the whole run of the program, so a repeated call registers nothing twice.
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::Scenario::RegisterAction(
      "scripted_player", std::string(kUsage) + ": a stand-in player fights the level's targets",
      ScriptedPlayerStep);
  engine::Scenario::RegisterExpectation(
      "aim_on_target", "PATH: the aim marker at PATH shows over a target", ExpectAimOnTarget);
}

}  // namespace gameplay
