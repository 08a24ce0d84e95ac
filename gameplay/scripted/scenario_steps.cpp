#include "gameplay/scripted/scenario_steps.hpp"

#include "engine/core/game_object.hpp"
#include "engine/scenario/scenario.hpp"
#include "gameplay/scripted/scripted_player.hpp"

namespace gameplay {

namespace {

void ScriptedPlayerStep(const engine::ScenarioStep& step, engine::Scenario&) {
  const nlohmann::json& arg = step.argument;
  for (ScriptedPlayer* running : engine::Object::FindObjectsOfType<ScriptedPlayer>()) {
    engine::Object::Destroy(running->gameObject());
  }
  if (arg.is_boolean() && !arg.get<bool>()) return;
  if (!arg.is_boolean() && !arg.is_object()) {
    throw engine::ScenarioFailure("scripted_player takes true, false or {\"touch\": BOOL}");
  }
  auto* player = engine::GameObject::Create("ScriptedPlayer")->AddComponent<ScriptedPlayer>();
  if (arg.is_object()) player->touch = arg.value("touch", false);
}

}  // namespace

void RegisterScenarioSteps() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::Scenario::RegisterAction(
      "scripted_player",
      "true|false|{\"touch\": BOOL}: a stand-in player fights the level's targets with the robot",
      ScriptedPlayerStep);
}

}  // namespace gameplay
