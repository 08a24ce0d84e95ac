#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/io/file.hpp"
#include "engine/navigation/nav_crowd.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/navigation/nav_mesh_scenes.hpp"
#include "engine/physics/physics.hpp"
#include "tests/engine/engine_fixture.hpp"
#include "tests/engine/scene_fixture.hpp"

namespace {

using engine::GameObject;
using engine::NavMesh;
using engine::NavMeshAgent;
using engine::NavMeshGeometry;
using engine::NavMeshPathStatus;
using engine::Vector3;

// A 40 x 40 floor with a wall across its middle that leaves a gap at the +x end, and a raised
// block nobody can climb onto.
NavMeshGeometry Yard() {
  NavMeshGeometry yard;
  yard.AddBox({0, -0.5f, 0}, {20, 0.5f, 20});
  yard.AddBox({-3, 1.5f, 0}, {15, 1.5f, 0.5f});  // from x = -18 to 12; the gap is 12..20
  yard.AddBox({-15, 3, -15}, {2, 3, 2});
  return yard;
}

class NavigationTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    NavMesh::SetActive(NavMesh::Build(Yard()));
  }
  NavMeshAgent* Agent(const std::string& name, Vector3 at) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    return go->AddComponent<NavMeshAgent>();
  }
};

TEST_F(NavigationTest, PathsGoAroundTheWallAndStopShortOfWhatCannotBeReached) {
  std::shared_ptr<NavMesh> mesh = NavMesh::active();
  EXPECT_GT(mesh->polygonCount(), 0);
  engine::NavMeshPath path = mesh->CalculatePath({0, 0, -8}, {0, 0, 8});
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_GE(path.corners.size(), 3u);
  // The way around passes the wall's open end.
  float furthestX = 0.0f;
  for (Vector3 corner : path.corners) furthestX = std::max(furthestX, corner.x);
  EXPECT_GT(furthestX, 12.0f);
  EXPECT_NEAR(Vector3::Distance(path.corners.back(), {0, 0, 8}), 0.0f, 0.3f);

  engine::NavMeshPath onTop = mesh->CalculatePath({0, 0, -8}, {-15, 6, -15});
  EXPECT_EQ(onTop.status, NavMeshPathStatus::PathPartial);
  EXPECT_EQ(mesh->CalculatePath({0, 0, -8}, {0, 0, 300}).status, NavMeshPathStatus::PathInvalid);

  Vector3 hit;
  EXPECT_TRUE(mesh->SamplePosition({5, 0.8f, 5}, 1.0f, hit));
  EXPECT_NEAR(hit.y, 0.0f, 0.3f);
  EXPECT_FALSE(mesh->SamplePosition({0, 0, 100}, 1.0f, hit));
}

TEST_F(NavigationTest, AgentWalksAroundTheWallAndStopsWithinItsStoppingDistance) {
  NavMeshAgent* agent = Agent("Robot", {0, 0, -8});
  agent->stoppingDistance = 1.0f;
  agent->speed = 5.0f;
  Frames(1);
  ASSERT_TRUE(agent->SetDestination({0, 0, 8}));
  float furthestX = 0.0f;
  float fastest = 0.0f;
  for (int i = 0; i < 60 * 20 && !(agent->remainingDistance() <= 1.0f && !agent->pathPending());
       ++i) {
    Frames(1);
    furthestX = std::max(furthestX, agent->transform()->position().x);
    fastest = std::max(fastest, agent->velocity().magnitude());
  }
  Frames(30);
  Vector3 at = agent->transform()->position();
  EXPECT_LE(Vector3::Distance(at, {0, at.y, 8}), 1.05f);
  EXPECT_GT(furthestX, 12.0f);  // went round, not through
  EXPECT_LE(fastest, 5.0f + 1e-3f);
  EXPECT_EQ(agent->velocity(), Vector3::zero());
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
  // It turned to face where it walked last: north-west, back from the gap.
  EXPECT_LT(agent->transform()->forward().x, 0.0f);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(NavigationTest, UnreachableDestinationStopsAtTheNearestPointAndSaysSo) {
  NavMeshAgent* agent = Agent("Police", {-5, 0, -5});
  Frames(1);
  ASSERT_TRUE(agent->SetDestination({-15, 6, -15}));  // on top of the block
  Frames(60 * 8);
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
  EXPECT_EQ(agent->velocity(), Vector3::zero());
  Vector3 at = agent->transform()->position();
  // Beside the block, at its foot.
  EXPECT_LT(Vector3::Distance(at, {-15, 0, -15}), 3.5f);
  EXPECT_NEAR(at.y, 0.0f, 0.05f);  // on the ground, not a cell above it
  int notices = 0;
  for (const auto& line : log->Lines()) {
    if (line.text.rfind("NavMeshAgent on Police cannot reach (-15.00, 6.00, -15.00); it stops at "
                        "the nearest point",
                        0) == 0) {
      ++notices;
    }
  }
  EXPECT_EQ(notices, 1);
}

// The floor runs on under the raised block, 6 m below its top: a room the block's walls close
// off, which must be no floor, else an agent put into the block (a policeman let out of a car
// parked against a building) would walk about inside it for good.
TEST_F(NavigationTest, TheInsideOfASolidIsNoFloorAndAnAgentPutIntoOneComesOut) {
  std::shared_ptr<NavMesh> mesh = NavMesh::active();
  Vector3 hit;
  EXPECT_FALSE(mesh->SamplePosition({-15, 0, -15}, 1.5f, hit));
  EXPECT_TRUE(mesh->SamplePosition({-15, 6, -15}, 0.5f, hit));  // its top is still there
  EXPECT_NEAR(hit.y, 6.0f, 0.3f);

  NavMeshAgent* agent = Agent("Police", {-14.5f, 0, -14.5f});
  agent->speed = 5.0f;
  Frames(1);
  ASSERT_TRUE(agent->SetDestination({0, 0, -8}));
  Frames(60 * 6);
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
  EXPECT_LT(Vector3::Distance(agent->transform()->position(), {0, 0, -8}), 1.0f);
}

TEST_F(NavigationTest, DisabledOrRemovedAgentStopsMovingAndAnEnabledOneResumes) {
  NavMeshAgent* kept = Agent("Kept", {-5, 0, -8});
  NavMeshAgent* removed = Agent("Removed", {5, 0, -8});
  Frames(1);
  kept->SetDestination({-5, 0, -18});
  removed->SetDestination({5, 0, -18});
  Frames(30);
  EXPECT_LT(removed->transform()->position().z, -8.5f);
  engine::Object::Destroy(removed);  // at the end of the frame
  Frames(1);
  Vector3 removedAt = GameObject::Find("Removed")->transform()->position();
  kept->SetEnabled(false);
  Vector3 keptAt = kept->transform()->position();
  Frames(60);
  EXPECT_EQ(removedAt, GameObject::Find("Removed")->transform()->position());
  EXPECT_EQ(keptAt, kept->transform()->position());
  EXPECT_EQ(kept->velocity(), Vector3::zero());
  EXPECT_EQ(engine::NavCrowd::agentCount(), 0);

  kept->SetEnabled(true);
  kept->SetDestination({-5, 0, -18});
  Frames(60);
  EXPECT_LT(kept->transform()->position().z, keptAt.z - 1.0f);
}

TEST_F(NavigationTest, TwentyAgentsHeadingForOnePointDoNotStack) {
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 20; ++i) {
    agents.push_back(Agent("Agent" + std::to_string(i), {-10.0f + static_cast<float>(i % 5) * 5.0f,
                                                         0, -17.0f + (i / 5) * 2.0f}));
  }
  Frames(1);
  for (NavMeshAgent* a : agents) a->SetDestination({0, 0, -4});
  Frames(60 * 10);
  float closest = 1e9f;
  for (std::size_t i = 0; i < agents.size(); ++i) {
    for (std::size_t j = i + 1; j < agents.size(); ++j) {
      Vector3 d = agents[i]->transform()->position() - agents[j]->transform()->position();
      d.y = 0.0f;
      closest = std::min(closest, d.magnitude());
    }
  }
  // Radius 0.5 each: two agents never overlap by more than a little.
  EXPECT_GT(closest, 0.8f);
  // And they did gather round the point.
  int near = 0;
  for (NavMeshAgent* a : agents)
    near += Vector3::Distance(a->transform()->position(), {0, 0, -4}) < 5.0f;
  EXPECT_GE(near, 10);
}

TEST_F(NavigationTest, MeshesAreKeptPerSceneAndGeometry) {
  int before = NavMesh::buildCount();
  auto first = NavMesh::ForScene("scenes/city.json", Yard());
  auto again = NavMesh::ForScene("scenes/city.json", Yard());
  EXPECT_EQ(first, again);
  NavMeshGeometry changed = Yard();
  changed.AddBox({10, 0.5f, 10}, {1, 0.5f, 1});
  auto rebuilt = NavMesh::ForScene("scenes/city.json", changed);
  EXPECT_NE(rebuilt, first);
  EXPECT_EQ(NavMesh::buildCount(), before + 2);

  NavMeshGeometry broken;
  broken.vertices = {{0, 0, 0}};
  broken.indices = {0, 1, 2};
  EXPECT_THROW((void)NavMesh::Build(broken), engine::NavMeshError);
  EXPECT_THROW((void)NavMesh::Build(NavMeshGeometry{}), engine::NavMeshError);
}

}  // namespace

namespace {

class NavMeshScenesTest : public enginetest::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    engine::NavMeshScenes::Enable();
  }
};

// Ground, a wall and a building as static colliders, a crate that a body moves (not scenery) and
// a walker.
constexpr const char* kYardScene = R"({"objects": [
  {"name": "Ground", "components": [{"type": "BoxCollider", "fields": {"size": [30, 1, 30]}}],
   "transform": {"position": [0, -0.5, 0]}},
  {"name": "Wall", "components": [{"type": "BoxCollider", "fields": {"size": [20, 3, 1]}}],
   "transform": {"position": [-3, 1.5, 0]}},
  {"name": "Building", "components": [{"type": "BoxCollider", "fields": {"size": [5, 8, 5]}}],
   "transform": {"position": [9, 4, 9]}},
  {"name": "Crate", "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 2]}},
                                   {"type": "Rigidbody"}], "transform": {"position": [5, 1, -5]}},
  {"name": "Walker", "transform": {"position": [0, 0, -6]},
   "components": [{"type": "NavMeshAgent", "fields": {"speed": 6, "stoppingDistance": 0.5}}]}
]})";

TEST_F(NavMeshScenesTest, SceneLoadBuildsTheMeshFromStaticCollidersAndReusesItNextTime) {
  UseScenes({{"Yard", kYardScene}, {"Empty", R"({"objects": []})"}});
  engine::SceneManager::LoadNow("Yard");
  ASSERT_NE(NavMesh::active(), nullptr);
  EXPECT_EQ(NavMesh::buildCount(), 1);
  ASSERT_EQ(log->Lines().size(), 1u);
  EXPECT_EQ(log->Lines()[0].text.rfind("Navigation mesh built for ", 0), 0u)
      << log->Lines()[0].text;

  // The crate is no obstacle to the mesh, the wall is: the way round goes past its end at x = 7.
  engine::NavMeshPath path = NavMesh::active()->CalculatePath({0, 0, -6}, {0, 0, 6});
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  Vector3 hit;
  EXPECT_TRUE(NavMesh::active()->SamplePosition({5, 0, -5}, 0.5f, hit));
  // Each collider is a solid: the ground under the building is no floor.
  EXPECT_FALSE(NavMesh::active()->SamplePosition({9, 0, 9}, 1.5f, hit));

  auto* walker = GameObject::Find("Walker")->GetComponent<NavMeshAgent>();
  Frames(1);
  walker->SetDestination({0, 0, 6});
  Frames(60 * 6);
  EXPECT_LE(Vector3::Distance(walker->transform()->position(), {0, 0, 6}), 0.6f);

  engine::SceneManager::LoadNow("Empty");
  EXPECT_EQ(NavMesh::active(), nullptr);
  engine::SceneManager::LoadNow("Yard");
  EXPECT_NE(NavMesh::active(), nullptr);
  EXPECT_EQ(NavMesh::buildCount(), 1);
  EXPECT_EQ(log->Lines().back().text.rfind("Navigation mesh reused for ", 0), 0u);
}

}  // namespace

namespace {

// A scene's baked mesh, as a new process meets it: nothing kept in memory from before.
class BakedNavMeshTest : public NavMeshScenesTest {
 protected:
  void Bake() {
    engine::NavMeshScenes::SetBaking(true);
    engine::SceneManager::LoadNow("Yard");
    engine::NavMeshScenes::SetBaking(false);
    ASSERT_TRUE(std::filesystem::exists(baked())) << baked();
  }
  void LoadAsANewProcess() {
    NavMesh::ResetClassState();
    log->Clear();
    engine::SceneManager::LoadNow("Yard");
  }
  [[nodiscard]] std::string baked() const { return (root / "scenes" / "Yard.navmesh").string(); }
  // The mesh must be one agents can use: the way round the wall.
  static void ExpectTheWayRoundTheWall() {
    ASSERT_NE(NavMesh::active(), nullptr);
    EXPECT_EQ(NavMesh::active()->CalculatePath({0, 0, -6}, {0, 0, 6}).status,
              NavMeshPathStatus::PathComplete);
  }
};

TEST_F(BakedNavMeshTest, ABakedMeshIsReadInsteadOfBuilt) {
  UseScenes({{"Yard", kYardScene}});
  Bake();
  const int polygons = NavMesh::active()->polygonCount();
  LoadAsANewProcess();
  EXPECT_EQ(NavMesh::buildCount(), 0);
  ExpectTheWayRoundTheWall();
  EXPECT_EQ(NavMesh::active()->polygonCount(), polygons);
  ASSERT_EQ(log->Lines().size(), 1u);
  EXPECT_EQ(log->Lines()[0].text.rfind("Navigation mesh read from " + baked() + " for Yard: ", 0),
            0u)
      << log->Lines()[0].text;
}

TEST_F(BakedNavMeshTest, AStaleMeshIsRebuiltWithOneLogLine) {
  UseScenes({{"Yard", kYardScene}});
  Bake();
  // The building moves: the baked mesh no longer fits the scene's geometry.
  std::string moved = kYardScene;
  moved.replace(moved.find("[9, 4, 9]"), 9, "[-9, 4, 9]");
  UseScenes({{"Yard", moved}});
  LoadAsANewProcess();
  EXPECT_EQ(NavMesh::buildCount(), 1);
  ExpectTheWayRoundTheWall();
  Vector3 hit;
  EXPECT_FALSE(NavMesh::active()->SamplePosition({-9, 0, 9}, 1.5f, hit));
  ASSERT_EQ(log->Lines().size(), 1u);
  EXPECT_EQ(
      log->Lines()[0].text.rfind(
          "Navigation mesh rebuilt (" + baked() + " is stale: the scene's geometry changed", 0),
      0u)
      << log->Lines()[0].text;
  EXPECT_TRUE(Errors().empty());
}

TEST_F(BakedNavMeshTest, ADamagedMeshIsRefusedWithAClearErrorAndRebuilt) {
  UseScenes({{"Yard", kYardScene}});
  Bake();
  const std::vector<std::uint8_t> good = engine::File::ReadAllBytes(baked());
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"cut short", [](auto& b) { b.resize(b.size() / 2); }, "bytes of mesh, its header says"},
      {"a byte of the mesh changed", [](auto& b) { b[b.size() - 7] ^= 0x5a; },
       "its contents do not match their checksum"},
      {"no mesh file",
       [](auto& b) {
         b.assign({'{', '}'});
       },
       "shorter than its header"},
      {"another file", [](auto& b) { b[0] = 'X'; }, "not a navigation mesh file"},
      {"another format version", [](auto& b) { b[8] = 99; }, "format version 99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> bytes = good;
    c.damage(bytes);
    engine::File::WriteAllBytes(baked(), bytes);
    LoadAsANewProcess();
    EXPECT_EQ(NavMesh::buildCount(), 1);
    ExpectTheWayRoundTheWall();
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Navigation mesh file " + baked() + " is damaged: ", 0), 0u)
        << errors[0];
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    EXPECT_TRUE(log->ContainsPart("Navigation mesh rebuilt (" + baked() + " was refused)"));
  }
}

}  // namespace

namespace {

TEST_F(NavMeshScenesTest, AgentOnAFallingBodyWalksOnAndWarpPlacesItElsewhere) {
  // A robot as the enemies are made: agent, capsule and a rigid body under gravity, its capsule
  // reaching into the ground so that physics pushes it up every step.
  UseScenes({{"Yard", R"({"objects": [
    {"name": "Ground", "components": [{"type": "BoxCollider", "fields": {"size": [30, 1, 30]}}],
     "transform": {"position": [0, -0.5, 0]}},
    {"name": "Robot", "transform": {"position": [0, 0, -6]}, "components": [
      {"type": "CapsuleCollider", "fields": {"center": [0, 0.8, 0]}},
      {"type": "Rigidbody", "fields": {"freezeRotation": true}},
      {"type": "NavMeshAgent", "fields": {"speed": 4, "stoppingDistance": 0.2}}]}]})"}});
  engine::SceneManager::LoadNow("Yard");
  auto* robot = GameObject::Find("Robot")->GetComponent<NavMeshAgent>();
  Frames(1);
  robot->SetDestination({6, 0, 6});
  Frames(60 * 6);
  EXPECT_LE(Vector3::Distance(robot->transform()->position(), {6, 0, 6}), 0.5f);

  ASSERT_TRUE(robot->Warp({-6, 0, 6}));
  Frames(1);
  EXPECT_LE(Vector3::Distance(robot->transform()->position(), {-6, 0, 6}), 0.3f);
  robot->SetDestination({-6, 0, -6});
  Frames(60 * 5);
  EXPECT_LE(Vector3::Distance(robot->transform()->position(), {-6, 0, -6}), 0.5f);
}

}  // namespace

namespace {

// Beside the yard, two more pads: one whose parent leaves it out of the mesh, one whose modifier
// is switched off. Both stay solid to physics.
constexpr const char* kPadsScene = R"({"objects": [
  {"name": "Ground", "components": [{"type": "BoxCollider", "fields": {"size": [30, 1, 30]}}],
   "transform": {"position": [0, -0.5, 0]}},
  {"name": "Outside", "components": [
     {"type": "NavMeshModifier", "fields": {"ignoreFromBuild": true}}],
   "children": [{"name": "Pad", "transform": {"position": [40, -0.5, 0]},
                 "components": [{"type": "BoxCollider", "fields": {"size": [10, 1, 10]}}]}]},
  {"name": "Switched", "transform": {"position": [-40, -0.5, 0]}, "components": [
     {"type": "BoxCollider", "fields": {"size": [10, 1, 10]}},
     {"type": "NavMeshModifier", "fields": {"ignoreFromBuild": true}, "enabled": false}]}
]})";

TEST_F(NavMeshScenesTest, AModifierLeavesItsObjectAndChildrenOutOfTheMeshButSolid) {
  UseScenes({{"Pads", kPadsScene}});
  engine::SceneManager::LoadNow("Pads");
  ASSERT_NE(NavMesh::active(), nullptr);
  Vector3 onMesh;
  EXPECT_TRUE(NavMesh::active()->SamplePosition({0, 0, 0}, 0.5f, onMesh));
  EXPECT_FALSE(NavMesh::active()->SamplePosition({40, 0, 0}, 2.0f, onMesh));
  EXPECT_TRUE(NavMesh::active()->SamplePosition({-40, 0, 0}, 0.5f, onMesh));

  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({40, 10, 0}, {0, -1, 0}, hit, 20.0f));
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
}

}  // namespace
