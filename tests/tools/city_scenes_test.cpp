/*
 * Parses the built gameplay scene files as plain JSON, without loading them into the engine, and
 * checks the objects and tables that play depends on. One parameterised test runs once per scene
 * file: Scene reads it, and Root picks out top-level objects by name. The pointers from Root lead
 * into the parsed document, so that document has to stay alive and unchanged while they are used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kScenes = fs::path(ROBOCITY_BINARY_DIR) / "app" / "assets" / "scenes";

// Parsing runs with exceptions off: bad or missing text gives a discarded value, which the test
// must check for before it indexes anything.
json Scene(const std::string& file) {
  std::ifstream in(kScenes / file);
  EXPECT_TRUE(in.good()) << file;
  return json::parse(in, nullptr, false);
}

// Looks at top-level objects only, not their children, and returns null when no name matches.
const json* Root(const json& scene, const std::string& name) {
  for (const json& object : scene["objects"]) {
    if (object["name"] == name) return &object;
  }
  return nullptr;
}

struct SceneCase {
  const char* file;
  std::size_t rows;
};

class GameplayScenes : public ::testing::TestWithParam<SceneCase> {};

// Each gameplay scene is a city with the objects the gameplay parts look up by name, a main
// camera that can play audio, and a table of games that gets harder row by row.
TEST_P(GameplayScenes, HoldTheNamedObjectsAndATableThatGetsHarder) {
  json scene = Scene(GetParam().file);
  ASSERT_FALSE(scene.is_discarded());
  for (const char* name :
       {"City", "GameManager", "GameDialogs", "ObjectiveHandler", "Transformation",
        "RobotAISpawner", "PoliceAISpawner", "Spawner", "TimeController", "FPSReader", "Canvas"}) {
    EXPECT_NE(Root(scene, name), nullptr) << name;
  }
  const json* camera = Root(scene, "Main Camera");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ((*camera)["tag"], "MainCamera");
  std::vector<std::string> types;
  for (const json& component : (*camera)["components"]) types.push_back(component["type"]);
  EXPECT_NE(std::find(types.begin(), types.end(), "AudioSource"), types.end());

  std::vector<std::string> dialogs;
  // Collects the panels that have NativeAdArea as a direct child; one nested deeper is not found.
  // A panel without children is read as having an empty list.
  for (const json& child : (*Root(scene, "Canvas"))["children"]) {
    for (const json& grandchild : child.value("children", json::array())) {
      if (grandchild["name"] == "NativeAdArea") dialogs.push_back(child["name"]);
    }
  }
  for (const char* dialog : {"SuccessPanel", "FailedPanel", "PausedPanel"}) {
    EXPECT_NE(std::find(dialogs.begin(), dialogs.end(), dialog), dialogs.end()) << dialog;
  }

  const json* tables = Root(scene, "LevelTables");
  ASSERT_NE(tables, nullptr);
  const json& rows = (*tables)["components"][0]["fields"]["levels"];
  ASSERT_EQ(rows.size(), GetParam().rows);
  // The target kind repeats every three rows: row 4 gives 4 % 3 = 1, so RobotAI.
  const char* kinds[] = {"TrafficCar", "RobotAI", "PoliceCar"};
  int lastTotal = 0;
  double lastRate = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const json& row = rows[i];
    SCOPED_TRACE("row " + std::to_string(i));
    EXPECT_EQ(row["targetTag"], kinds[i % 3]);
    EXPECT_FALSE(row["text"].get<std::string>().empty());
    int total = row["carCount"].get<int>() + row["robotAiCount"].get<int>() +
                row["policeAiCount"].get<int>();
    // Both the total and the total per unit of time must rise strictly. Going from 10 in 50 to 12
    // in 60 fails, since both give 0.2. Starting from zero also means that the first row cannot be
    // empty.
    double rate = total / row["timeLimit"].get<double>();
    EXPECT_GT(total, lastTotal);
    EXPECT_GT(rate, lastRate);
    lastTotal = total;
    lastRate = rate;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, GameplayScenes,
                         ::testing::Values(SceneCase{"gameplay.json", 9},
                                           SceneCase{"the_city_1.json", 6}),
                         [](const auto& info) {
                           // Names the case by its row count. Two cases with the same name are
                           // refused by GoogleTest, so a further scene needs its own branch here.
                           return std::string(info.param.rows == 9 ? "Levels" : "Missions");
                         });

}  // namespace
