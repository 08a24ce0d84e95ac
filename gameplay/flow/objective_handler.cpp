/*
 * Compares the kill counts of the current game with the targets of its level or mission. Awake
 * publishes the handler, fills the target list and draws the three lines; in free mode it
 * withdraws instead. Each Show method writes its line and passes the same count to Met, which
 * raises the notice, while TargetsMet answers for all three kinds together.
 */
#include "gameplay/flow/objective_handler.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/log.hpp"
#include "engine/ui/text.hpp"
#include "gameplay/flow/level_tables.hpp"
#include "menus/global_scripts.hpp"

namespace gameplay {

ObjectiveHandler::State ObjectiveHandler::state;

ROBOCITY_REGISTER(ObjectiveHandler, t) {
  t.Field("allObjectives", &ObjectiveHandler::allObjectives)
      .Field("totalCarCount", &ObjectiveHandler::totalCarCount)
      .Field("totalRobotAi", &ObjectiveHandler::totalRobotAi)
      .Field("totalPoliceAi", &ObjectiveHandler::totalPoliceAi)
      .Field("levelTables", &ObjectiveHandler::levelTables)
      .Field("notice", &ObjectiveHandler::notice)
      .Method("HideNotice", &ObjectiveHandler::HideNotice);
}

namespace {

void Show(const engine::Ref<engine::Text>& line, const char* label, int count, int target) {
  if (line) line->text = std::string(label) + std::to_string(count) + "/" + std::to_string(target);
}

void Enable(const engine::Ref<engine::Text>& line, bool enabled) {
  if (line) line->SetEnabled(enabled);
}

}  // namespace

// Null in free mode, where Awake clears the instance.
ObjectiveHandler* LiveObjectives() {
  return ObjectiveHandler::state.instance.Get();
}

void ObjectiveHandler::Awake() {
  if (engine::PlayerPrefs::GetInt("FreeMode") == 1) {
    Enable(totalCarCount, false);
    Enable(totalRobotAi, false);
    Enable(totalPoliceAi, false);
    // A handler left from an earlier game must not count this one.
    state.instance.Reset();
    gameObject()->SetActive(false);
    return;
  }
  state.instance = this;
  currLevel = GlobalScripts::state.CurrLevelIndex;
  if (allObjectives.empty() && levelTables) {
    for (const LevelRow& row : levelTables->levels) {
      // The braces fill the counts by position, so the order cars, robots, policemen must match
      // the members of AssociatedCount.
      allObjectives.push_back({{{row.carCount, row.robotAiCount, row.policeAiCount}}});
    }
  }
  ShowCars();
  ShowRobots();
  ShowPolice();
}

void ObjectiveHandler::OnDestroy() {
  // Leaves the claim of a handler that has since replaced this one.
  if (state.instance == this) state.instance.Reset();
}

AssociatedCount ObjectiveHandler::Targets() const {
  if (currLevel < 0 || currLevel >= static_cast<int>(allObjectives.size())) return {};
  return allObjectives[static_cast<std::size_t>(currLevel)].All.counts;
}

bool ObjectiveHandler::TargetsMet() const {
  AssociatedCount targets = Targets();
  // Counts may overshoot: 6 of 5 cars still passes. A kind with target 0 is met from the start.
  return carCrashCount >= targets.carCount && robotCount >= targets.robotAiCount &&
         policeCount >= targets.policeAiCount;
}

void ObjectiveHandler::ShowCars() {
  Show(totalCarCount, "Cars ", carCrashCount, Targets().carCount);
  Met(carCrashCount, Targets().carCount, "Cars done!");
}
void ObjectiveHandler::ShowRobots() {
  Show(totalRobotAi, "AiRobots ", robotCount, Targets().robotAiCount);
  Met(robotCount, Targets().robotAiCount, "Robots done!");
}
void ObjectiveHandler::ShowPolice() {
  Show(totalPoliceAi, "PoliceMen ", policeCount, Targets().policeAiCount);
  Met(policeCount, Targets().policeAiCount, "Policemen done!");
}

// The count that reaches a kind's target says so on screen, once.
void ObjectiveHandler::Met(int count, int target, const char* text) {
  // Equality keeps the notice to the exact hit: 5 of 5 shows it, 6 of 5 does not. The target test
  // matters because Awake also comes through here with its opening counts, and 0 of 0 would
  // otherwise announce a kind this level does not ask for.
  if (target <= 0 || count != target) return;
  engine::Debug::Log(std::string("Objectives: ") + text);
  if (!notice) return;
  notice->text = text;
  notice->gameObject()->SetActive(true);
  // A second kind finished while the notice is up restarts the full display time; the hide left
  // from the first would otherwise cut it short.
  CancelInvoke("HideNotice");
  Invoke("HideNotice", kNoticeSeconds);
}

void ObjectiveHandler::HideNotice() {
  if (notice) notice->gameObject()->SetActive(false);
}

}  // namespace gameplay
