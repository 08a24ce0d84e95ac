/*
 * Runs the built city-generator and checks the city it writes in two ways: as JSON, through
 * footprints and the lane graph, and as a scene loaded into the engine, through ray casts and the
 * navigation mesh. Made produces a city file from a seed in a folder of the test's own, and the
 * tests then parse it or load it as the only entry of the build list. The engine keeps its state
 * in globals, so tests that load a scene reset it before and after.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <queue>
#include <string>
#include <vector>

#include "engine/class_state.hpp"
#include "engine/core/game_object.hpp"
#include "engine/data/build_list.hpp"
#include "engine/data/scene_file.hpp"
#include "engine/data/scene_loader.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_scenes.hpp"
#include "engine/physics/physics.hpp"
#include "engine/platform/log.hpp"
#include "tests/tools/child_process.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A file that cannot be opened reads as an empty string, so callers that compare contents need
// their own size check.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CityGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id too: the same test of another build may run at the same time.
    dir_ = fs::temp_directory_path() /
           ("city_generator_" + std::to_string(getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was killed leaves its folder behind, and a later process may get the same id.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  testtools::ProcessResult Generate(const std::vector<std::string>& args) {
    return testtools::Run(testtools::ToolPath("city-generator"), args, "");
  }
  // Writes the city of one seed to dir_/name. A failed run is recorded but does not stop the
  // caller, which still gets the path; a second call with the same name targets the same file.
  fs::path Made(const std::string& seed, const std::string& name) {
    fs::path out = dir_ / name;
    auto result = Generate({"--seed", seed, "--out", out.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return out;
  }

  fs::path dir_;
};

// A rectangle on the ground plane, x by z, with x0 <= x1 and z0 <= z1.
struct Rect {
  double x0, z0, x1, z1;
  // Strict on all sides: a point exactly on the edge is not held, so a lane node or spawn point
  // may touch a border.
  [[nodiscard]] bool Holds(double x, double z) const {
    return x > x0 && x < x1 && z > z0 && z < z1;
  }
  // Inclusive, unlike Holds: a building flush with the edge of its block still counts as inside.
  [[nodiscard]] bool Inside(const Rect& outer) const {
    return x0 >= outer.x0 && x1 <= outer.x1 && z0 >= outer.z0 && z1 <= outer.z1;
  }
};

// Takes the position as the centre and the scale as the full size, and skips index 1, the height.
// Position x 10 with scale 4 gives 8 to 12. Rotation and parent transforms are not applied, so it
// suits only objects whose own position is already in city coordinates.
Rect Footprint(const json& object) {
  const json& p = object["transform"]["position"];
  const json& s = object["transform"]["scale"];
  double x = p[0], z = p[2], w = s[0], d = s[2];
  return {x - w / 2, z - d / 2, x + w / 2, z + d / 2};
}

// Finds the first direct child with that name; deeper levels are not searched. The result is a
// reference into the parsed document, so that document must outlive it.
const json& Child(const json& object, const std::string& name) {
  for (const json& child : object["children"]) {
    if (child["name"] == name) return child;
  }
  ADD_FAILURE() << "no child " << name;
  static const json none = json::object();
  return none;
}

TEST_F(CityGeneratorTest, OneSeedGivesTheSameBytesAnotherSeedAnotherCity) {
  std::string first = ReadFile(Made("7", "a.json"));
  std::string again = ReadFile(Made("7", "b.json"));
  std::string other = ReadFile(Made("8", "c.json"));
  // Two missing or empty files would also compare equal, so the size is checked first.
  ASSERT_GT(first.size(), 1000u);
  // Compared as a bool so that a failure does not print two whole city files.
  EXPECT_TRUE(first == again);
  EXPECT_FALSE(first == other);
}

// The city is a loadable scene whose buildings stand inside their blocks, whose spawn points and
// lane nodes are not inside a building, and whose lanes let a car reach every lane from any other.
TEST_F(CityGeneratorTest, CityLoadsWithBuildingsOffTheStreetsAndConnectedLanes) {
  fs::path file = Made("3", "city.json");
  engine::TemplateLibrary templates;
  engine::SceneFile scene = engine::ReadSceneFile(file.string(), templates);
  EXPECT_NO_THROW(engine::SceneLoader::Check(scene, templates));

  json data = json::parse(ReadFile(file));
  const json& city = data["objects"][0];
  std::vector<Rect> blocks;
  // The sidewalk slabs serve as the blocks: a building has to lie wholly on one of them, and a
  // lane node on none.
  for (const json& sidewalk : Child(city, "Sidewalks")["children"]) {
    blocks.push_back(Footprint(sidewalk));
  }
  std::vector<Rect> buildings;
  for (const json& building : Child(city, "Buildings")["children"]) {
    buildings.push_back(Footprint(building));
    bool onBlock = false;
    // One block must contain the whole footprint; a building spread over two adjoining blocks
    // fails.
    for (const Rect& block : blocks) onBlock = onBlock || buildings.back().Inside(block);
    EXPECT_TRUE(onBlock) << building["name"];
    double height = building["transform"]["scale"][1];
    EXPECT_GT(height, 5.0);
  }
  ASSERT_FALSE(buildings.empty());
  // Parks must exist, but their positions are not checked.
  EXPECT_FALSE(Child(city, "Parks")["children"].empty());

  auto outsideBuildings = [&](double x, double z) {
    for (const Rect& b : buildings) {
      if (b.Holds(x, z)) return false;
    }
    return true;
  };
  for (const char* group : {"RobotSpawnPoints", "PoliceSpawnPoints", "PedestrianWaypoints"}) {
    const json& spots = Child(city, group)["children"];
    EXPECT_FALSE(spots.empty()) << group;
    for (const json& spot : spots) {
      const json& p = spot["transform"]["position"];
      EXPECT_TRUE(outsideBuildings(p[0], p[2])) << spot["name"];
    }
  }

  const json& lanes = Child(city, "TrafficLanes")["components"][0]["fields"];
  const json& nodes = lanes["nodes"];
  // Turns the parallel arrays edgeFrom and edgeTo into a list of successors for each node. With
  // edgeFrom 0, 0, 1 and edgeTo 1, 2, 0, node 0 leads to 1 and 2, node 1 leads to 0, and node 2
  // has no successor and is reported as a dead end.
  std::vector<std::vector<int>> next(nodes.size());
  for (std::size_t e = 0; e < lanes["edgeFrom"].size(); ++e) {
    next[lanes["edgeFrom"][e].get<std::size_t>()].push_back(lanes["edgeTo"][e].get<int>());
  }
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    EXPECT_FALSE(next[n].empty()) << "lane node " << n << " is a dead end";
    for (const Rect& block : blocks) {
      // Blocks are a stricter test than buildings, which were shown above to lie inside them.
      EXPECT_FALSE(block.Holds(nodes[n][0], nodes[n][2])) << "lane node " << n << " on a block";
    }
  }
  // Breadth-first search from node 0, following edges only in their driving direction. A node is
  // marked when it is queued, not when it is taken out, so none is queued twice and cycles end.
  // The count afterwards must cover every node.
  std::vector<bool> seen(nodes.size());
  std::queue<int> open;
  open.push(0);
  seen[0] = true;
  while (!open.empty()) {
    int n = open.front();
    open.pop();
    for (int to : next[static_cast<std::size_t>(n)]) {
      if (!seen[static_cast<std::size_t>(to)]) {
        seen[static_cast<std::size_t>(to)] = true;
        open.push(to);
      }
    }
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(nodes.size()));
}

// The spawners send robots and police cars from the spawn points to the player along the
// navigation mesh: in the cities of both gameplay scenes (seeds 18 and 61) every spawn point is on
// the mesh and has a whole path to the player's start.
TEST_F(CityGeneratorTest, EverySpawnPointOfTheGameplayCitiesReachesThePlayerStart) {
  for (const char* seed : {"18", "61"}) {
    SCOPED_TRACE(std::string("seed ") + seed);
    fs::path file = Made(seed, std::string("city") + seed + ".json");
    // The second seed must not meet the scene, the mesh or the build list of the first.
    engine::ResetAllClassState();
    engine::Debug::SetConsole(false);
    engine::SceneManager::SetBuildList(
        engine::BuildList::FromEntries({{0, "City", file.string()}}));
    // Enabled before the load, since the mesh is looked up as soon as LoadNow returns.
    engine::NavMeshScenes::Enable();
    engine::SceneManager::LoadNow("City");
    auto mesh = engine::NavMesh::active();
    ASSERT_NE(mesh, nullptr);
    engine::Vector3 start = engine::GameObject::Find("City/PlayerStart")->transform()->position();
    int spots = 0;
    for (const char* group : {"City/RobotSpawnPoints", "City/PoliceSpawnPoints"}) {
      engine::Transform* points = engine::GameObject::Find(group)->transform();
      for (int i = 0; i < points->childCount(); ++i) {
        engine::Transform* spot = points->GetChild(i);
        SCOPED_TRACE(spot->gameObject()->name());
        engine::Vector3 onMesh;
        // Spawn points need not lie exactly on the mesh; 0.6 is the tolerance allowed here.
        ASSERT_TRUE(mesh->SamplePosition(spot->position(), 0.6f, onMesh));
        // The status is compared with PathComplete, so a path that stops short of the player does
        // not pass.
        EXPECT_EQ(mesh->CalculatePath(spot->position(), start).status,
                  engine::NavMeshPathStatus::PathComplete);
        ++spots;
      }
    }
    // Counts robot and police points together for one seed. Without it, two empty groups would
    // pass because the loop body never ran.
    EXPECT_GE(spots, 16);
    engine::ResetAllClassState();
  }
}

// A closed row of buildings stands round the city: looking outwards at car height from anywhere
// along the outer streets, a wall is near.
TEST_F(CityGeneratorTest, NothingDrivesOffTheEdgeOfTheCity) {
  fs::path file = Made("18", "city.json");
  engine::ResetAllClassState();
  engine::Debug::SetConsole(false);
  engine::SceneManager::SetBuildList(engine::BuildList::FromEntries({{0, "City", file.string()}}));
  engine::SceneManager::LoadNow("City");
  json data = json::parse(ReadFile(file));
  const json& slab = Child(data["objects"][0], "Streets")["transform"]["scale"];
  // The street slab's scale gives the city's extent; the sides below treat it as reaching from 0
  // to ex and from 0 to ez.
  const float ex = slab[0], ez = slab[2];
  struct Side {
    const char* name;
    engine::Vector3 from, step, outwards;
  };
  // Each side starts 2 units in from its edge at a height of 1, walks along the edge by step and
  // looks along outwards.
  for (const Side& side : {Side{"west", {2, 1, 0}, {0, 0, 1}, {-1, 0, 0}},
                           Side{"east", {ex - 2, 1, 0}, {0, 0, 1}, {1, 0, 0}},
                           Side{"south", {0, 1, 2}, {1, 0, 0}, {0, 0, -1}},
                           Side{"north", {0, 1, ez - 2}, {1, 0, 0}, {0, 0, 1}}}) {
    SCOPED_TRACE(side.name);
    // A side that steps along x is as long as the slab is wide, the others as long as it is deep.
    const float length = side.step.x != 0 ? ex : ez;
    // Both corners are included: a length of 100 gives 41 rays, at 0, 2.5 and so on up to 100.
    for (float along = 0; along <= length; along += 2.5f) {
      engine::Vector3 at = side.from + side.step * along;
      engine::RaycastHit hit;
      // The rays start 2 units inside, so a wall may stand at most 23 units beyond the edge. A gap
      // is missed only if it fits between two rays.
      EXPECT_TRUE(engine::Physics::Raycast(at, side.outwards, hit, 25.0f)) << along;
    }
  }
  engine::ResetAllClassState();
}

// Beyond that row the land is solid, so a dragon that lands out there stands on it, and it is no
// part of the navigation mesh, so no agent is sent where it cannot get to.
TEST_F(CityGeneratorTest, TheLandBeyondTheEdgeHoldsWhatLandsButIsOffTheMesh) {
  fs::path file = Made("18", "city.json");
  engine::ResetAllClassState();
  engine::Debug::SetConsole(false);
  engine::SceneManager::SetBuildList(engine::BuildList::FromEntries({{0, "City", file.string()}}));
  engine::NavMeshScenes::Enable();
  engine::SceneManager::LoadNow("City");
  json data = json::parse(ReadFile(file));
  const json& slab = Child(data["objects"][0], "Streets")["transform"]["scale"];
  const float ex = slab[0], ez = slab[2];
  ASSERT_NE(engine::NavMesh::active(), nullptr);
  // One point 60 units beyond each edge: west, east, south and north.
  for (engine::Vector3 outside :
       {engine::Vector3{-60, 0, ez / 2}, engine::Vector3{ex + 60, 0, 10},
        engine::Vector3{ex / 2, 0, -60}, engine::Vector3{ex / 2, 0, ez + 60}}) {
    SCOPED_TRACE(outside.x);
    engine::RaycastHit hit;
    // Cast from 30 above down to 30 below ground level, so land at a wrong height is still hit and
    // then fails the height check. The assertion stops the test on a miss, when hit would hold no
    // point to compare.
    ASSERT_TRUE(
        engine::Physics::Raycast(outside + engine::Vector3{0, 30, 0}, {0, -1, 0}, hit, 60.0f));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    engine::Vector3 onMesh;
    // Searches with 3.0 where the spawn points were given 0.6, so mesh lying merely near the point
    // fails too.
    EXPECT_FALSE(engine::NavMesh::active()->SamplePosition(outside, 3.0f, onMesh));
  }
  engine::ResetAllClassState();
}

// Each refusal must exit with 1 and name the culprit on standard error. All cases share one output
// path in a fresh folder, so a file left by one case also fails those after it.
TEST_F(CityGeneratorTest, BadOptionsAreRefusedAndLeaveNoFile) {
  fs::path out = dir_ / "city.json";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no seed", {"--out", out.string()}, "--seed"},
      {"seed not a number", {"--seed", "abc", "--out", out.string()}, "--seed"},
      {"no blocks", {"--seed", "1", "--blocks", "0", "--out", out.string()}, "blocks"},
      {"unreadable objects",
       {"--seed", "1", "--objects", (dir_ / "none.json").string(), "--out", out.string()},
       "none.json"},
  };
  for (const Case& c : cases) {
    auto result = Generate(c.args);
    EXPECT_EQ(result.exitCode, 1) << c.name;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
    EXPECT_FALSE(fs::exists(out)) << c.name;
  }
}

}  // namespace
