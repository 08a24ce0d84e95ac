// Five minutes of free mode in the generated city: robots and police keep coming at a player who
// holds their ground and fights them off, and nothing piles up: after the first minute the scene
// never holds more than one opponent's worth of objects and agents above or below what it held
// at the second minute.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/data/build_list.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/data/templates.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/navigation/nav_mesh_scenes.hpp"
#include "engine/platform/application.hpp"
#include "gameplay/flow/game_manager.hpp"
#include "tests/gameplay/city_run.hpp"
#include "tests/gameplay/opponents_fixture.hpp"

namespace {

namespace fs = std::filesystem;
const fs::path kBuilt = fs::path(ROBOCITY_BINARY_DIR) / "app" / "assets";
// A robot with both its models, or a police car with its policeman, is about this many objects.
constexpr int kOneOpponent = 160;

class FreeModeCity : public kitstest::KitsTest {
 protected:
  void SetUp() override {
    KitsTest::SetUp();
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    engine::SceneManager::SetBuildList(
        engine::BuildList::Load((kBuilt / "build_list.json").string()));
    engine::Templates::SetFolder((kBuilt / "templates").string());
    engine::NavMeshScenes::Enable();
  }
};

TEST_F(FreeModeCity, FiveMinutesOfOpponentsLeaveNothingPilingUp) {
  engine::PlayerPrefs::SetInt("FreeMode", 1);
  engine::SceneManager::LoadNow("Gameplay");
  citytest::StandInPlayer();
  citytest::Fighter fighter(20.0);
  Frames(60);  // the start panel comes up and freezes the game
  citytest::KeepPlaying();
  Frames(2);
  ASSERT_EQ(engine::Time::timeScale(), 1.0f);

  std::vector<int> objects;
  std::vector<int> agents;
  for (int minute = 1; minute <= 5; ++minute) {
    // Sampled at the same point of each spawn cycle (the spawners fire once a minute), while
    // that minute's robot and policeman are still fighting.
    const double until = minute * 60.0 + 25.0;
    while (engine::Time::time() < until) {
      citytest::KeepPlaying();
      fighter.Step();
      Frames(1);
    }
    objects.push_back(citytest::CountObjects());
    agents.push_back(citytest::CountAgents());
  }
  for (std::size_t m = 0; m < objects.size(); ++m) {
    RecordProperty("objects_minute_" + std::to_string(m + 1), objects[m]);
    RecordProperty("agents_minute_" + std::to_string(m + 1), agents[m]);
  }
  EXPECT_GE(fighter.kills(), 8);  // robots and police kept coming
  EXPECT_GT(agents[1], 0);
  for (std::size_t m = 1; m < objects.size(); ++m) {
    SCOPED_TRACE("minute " + std::to_string(m + 1));
    EXPECT_LE(std::abs(objects[m] - objects[1]), kOneOpponent);
    EXPECT_LE(std::abs(agents[m] - agents[1]), 2);
  }
  // The breaks call for ads, which this run has not started.
  for (const auto& e : Errors()) {
    if (e != "Ads Not Initialized") ADD_FAILURE() << e;
  }
}

}  // namespace
