/*
 * Shows a briefing for the chosen mode and then loads its game scene. Two PlayerPrefs flags pick
 * the mode and GlobalScripts holds the level index. For a level or mission, Start reads the
 * matching row straight from the game scene's file and turns it into a sentence. The start timer
 * and a direct call both end in StartGame.
 */
#include "menus/prew_scene.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/registry.hpp"
#include "engine/data/build_list.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/io/file.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/log.hpp"
#include "menus/global_scripts.hpp"

ROBOCITY_REGISTER(PrewScene, t) {
  t.Field("title", &PrewScene::title);
  t.Field("details", &PrewScene::details);
  t.Field("startDelay", &PrewScene::startDelay);
  // Start hands this same name to Invoke and StartGame hands it to CancelInvoke, so a rename has
  // to cover all of them.
  t.Method("StartGame", &PrewScene::StartGame);
}

namespace {

bool FreeModeChosen() {
  return engine::PlayerPrefs::GetInt("FreeMode") == 1;
}
bool LevelChosen() {
  return engine::PlayerPrefs::GetInt("LevelSelection") == 1;
}

// A count of 0 is left out of the briefing; seconds is the time limit.
struct Targets {
  int cars = 0;
  int robots = 0;
  int policemen = 0;
  int seconds = 0;
};

// The row the game scene will play, read from that scene's own table of games (its
// "LevelTables" object), so the briefing says what the game then asks for.
std::optional<Targets> GameSceneRow(const char* scene, int index) {
  const engine::BuildListEntry* entry = engine::SceneManager::buildList().ByName(scene);
  if (entry == nullptr || !engine::File::Exists(entry->file)) return std::nullopt;
  // Exceptions are turned off here: malformed JSON gives a discarded value, which fails the
  // is_object test below and ends as no row.
  const nlohmann::json data =
      nlohmann::json::parse(engine::File::ReadAllText(entry->file), nullptr, false);
  if (!data.is_object() || !data.contains("objects") || !data["objects"].is_array()) {
    return std::nullopt;
  }
  for (const nlohmann::json& object : data["objects"]) {
    if (!object.is_object() || !object.contains("components")) continue;
    for (const nlohmann::json& component : object["components"]) {
      if (!component.is_object() || component.value("type", "") != "LevelTables") continue;
      const nlohmann::json rows = component.value("fields", nlohmann::json::object())
                                      .value("levels", nlohmann::json::array());
      // An empty table must leave here, because the clamp below would get an upper bound of -1.
      // With 5 rows, index 7 reads row 4.
      if (!rows.is_array() || rows.empty()) return std::nullopt;
      // As the game reads it: the index clamped into the table.
      const auto at =
          static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(rows.size()) - 1));
      const nlohmann::json& row = rows[at];
      if (!row.is_object()) return std::nullopt;
      // A field missing from the row counts as 0.
      return Targets{row.value("carCount", 0), row.value("robotAiCount", 0),
                     row.value("policeAiCount", 0), row.value("timeLimit", 0)};
    }
  }
  return std::nullopt;
}

std::string Count(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// For 3 cars, 1 robot, no policemen and 65 seconds this gives "Destroy 3 cars and 1 robot in
// 1:05."
std::string Briefing(const Targets& t) {
  std::vector<std::string> parts;
  if (t.cars > 0) parts.push_back(Count(t.cars, "car", "cars"));
  if (t.robots > 0) parts.push_back(Count(t.robots, "robot", "robots"));
  if (t.policemen > 0) parts.push_back(Count(t.policemen, "policeman", "policemen"));
  std::string list;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    list += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  }
  const int minutes = t.seconds / 60;
  const int seconds = t.seconds % 60;
  return "Destroy " + list + " in " + std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") +
         std::to_string(seconds) + ".";
}

}  // namespace

// Either flag leads to the gameplay scene, and only with both clear is it the mission scene. Start
// and StartGame both ask here, so the briefing describes the scene that gets loaded.
const char* PrewScene::GameScene() {
  return FreeModeChosen() || LevelChosen() ? kGameplayScene : kMissionScene;
}

void PrewScene::Start() {
  const int index = GlobalScripts::state.CurrLevelIndex;
  std::string heading;
  std::string body;
  if (FreeModeChosen()) {
    heading = "FREE MODE";
    body = "Roam the city and destroy everything in your way.";
  } else {
    // The index counts from 0, the heading from 1.
    heading = (LevelChosen() ? "LEVEL " : "MISSION ") + std::to_string(index + 1);
    // Without a row the error is logged and the details stay empty, but the start is still
    // scheduled below.
    if (auto row = GameSceneRow(GameScene(), index)) {
      body = Briefing(*row);
    } else {
      engine::Debug::LogError(std::string("PrewScene: no table of games in \"") + GameScene() +
                              "\"");
    }
  }
  if (title) title->text = heading;
  if (details) details->text = body;
  Invoke("StartGame", startDelay);
}

void PrewScene::StartGame() {
  // Drops the pending timer when the start comes early, so the scene is not loaded a second time.
  CancelInvoke("StartGame");
  engine::SceneManager::LoadScene(GameScene());
}
