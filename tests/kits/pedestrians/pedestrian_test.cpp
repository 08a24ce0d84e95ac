// Pedestrians walk their block's loop of waypoints corner by corner, run straight away from a
// commotion and go back to their round once it has been quiet for a while; a crowd puts its
// people on the waypoints.
#include <gtest/gtest.h>

#include <vector>

#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "kits/pedestrians/commotion.hpp"
#include "kits/pedestrians/pedestrian.hpp"
#include "tests/kits/kits_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;

// Drives walkers over a flat navigation mesh and reads back their target waypoint, fleeing state
// and agent velocity. SetUp builds the mesh and the waypoint route that the tests share, and
// Walker puts a person with its agent on that floor. The tests then run frames, raise commotions
// or take the mesh away, and check how the walkers respond.
class PedestrianTest : public kitstest::KitsTest {
 protected:
  void SetUp() override {
    KitsTest::SetUp();
    // The active mesh is static state, so it is cleared before the build and again in TearDown,
    // which keeps one test's floor out of the next.
    engine::NavMesh::ResetClassState();
    engine::NavMeshGeometry floor;
    floor.AddBox({0, -0.5f, 0}, {60, 0.5f, 60});
    engine::NavMesh::SetActive(engine::NavMesh::Build(floor));
    // Two blocks' loops of four corners each: around (0, 0) and around (30, 0).
    route = GameObject::Create("PedestrianWaypoints");
    // Child order sets the waypoint numbers: 0 to 3 go round the first block, 4 to 7 round the
    // second. The tests' expected indices rest on this order.
    for (float cx : {0.f, 30.f}) {
      for (Vector3 corner :
           {Vector3(-5, 0, -5), Vector3(5, 0, -5), Vector3(5, 0, 5), Vector3(-5, 0, 5)}) {
        auto* point = GameObject::Create("Waypoint");
        point->transform()->SetParent(route->transform(), false);
        point->transform()->SetPosition(Vector3(cx, 0, 0) + corner);
      }
    }
  }
  void TearDown() override {
    KitsTest::TearDown();
    engine::NavMesh::ResetClassState();
  }
  kits::Pedestrian* Walker(Vector3 at) {
    auto* go = GameObject::Create("Walker");
    go->transform()->SetPosition(at);
    go->AddComponent<engine::NavMeshAgent>()->radius = 0.3f;
    auto* person = go->AddComponent<kits::Pedestrian>();
    person->waypoints = engine::Ref<GameObject>(route);
    return person;
  }
  GameObject* route = nullptr;
};

TEST_F(PedestrianTest, WalksItsBlocksCornersInTurn) {
  kits::Pedestrian* person = Walker({-5, 0, -4});  // nearest corner 0, so it heads for 1
  std::vector<int> targets;
  for (int i = 0; i < 60 * 50; ++i) {  // a minute: the loop is 40 m at 1.4 m/s
    Frames(1);
    // Only changes of target are recorded, so thousands of frames shrink to the sequence of
    // corners.
    if (targets.empty() || targets.back() != person->targetWaypoint()) {
      targets.push_back(person->targetWaypoint());
    }
  }
  ASSERT_GE(targets.size(), 5u);
  EXPECT_EQ(std::vector<int>(targets.begin(), targets.begin() + 5),
            (std::vector<int>{1, 2, 3, 0, 1}));
  for (int t : targets) EXPECT_LT(t, 4) << "never strays to the other block";
}

TEST_F(PedestrianTest, RunsFromACommotionAndGoesBackToItsRoundWhenCalm) {
  kits::Pedestrian* person = Walker({-5, 0, -4});
  person->calmDown = 2.0f;
  Seconds(1.0);
  ASSERT_FALSE(person->fleeing());
  // The noise lies 3 m further along +x, the way the walker is heading, so fleeing means turning
  // back.
  const Vector3 noise = person->transform()->position() + Vector3(3, 0, 0);
  // A blast too far away to hear changes nothing.
  kits::Commotion::Raise({50, 0, 50}, 10.0f);
  Frames(2);
  EXPECT_FALSE(person->fleeing());

  kits::Commotion::Raise(noise, 15.0f);
  Seconds(1.5);
  EXPECT_TRUE(person->fleeing());
  EXPECT_EQ(person->targetWaypoint(), -1);
  const Vector3 at = person->transform()->position();
  // It starts 3 m from the noise, so passing 6 m takes more than 3 m of running in 1.5 s.
  EXPECT_GT(Vector3::Distance(at, noise), 6.0f) << "ran a good way";
  EXPECT_LT(at.x, noise.x - 5.0f) << "away from the noise";
  auto* agent = person->GetComponent<engine::NavMeshAgent>();
  EXPECT_GT(agent->velocity().magnitude(), person->walkSpeed * 2.0f) << "running, not walking";

  Seconds(2.5);  // the noise ended at 1 s; calm 2 s after that
  EXPECT_FALSE(person->fleeing());
  EXPECT_GE(person->targetWaypoint(), 0);
  // The agent's speed has to come back down too, or it would run its round.
  EXPECT_LE(agent->speed, person->walkSpeed);
}

TEST_F(PedestrianTest, ACrowdPutsItsPeopleOnTheWaypointsWalking) {
  auto* original = Walker({0, 0, 0})->gameObject();
  // Switched off before any frame runs, the original serves only as the pattern; the people
  // counted below are the crowd's children.
  original->SetActive(false);
  auto* crowd = GameObject::Create("Crowd")->AddComponent<kits::PedestrianCrowd>();
  crowd->pedestrian = engine::Ref<GameObject>(original);
  crowd->waypoints = engine::Ref<GameObject>(route);
  crowd->count = 6;
  Seconds(3.0);
  EXPECT_EQ(crowd->spawned(), 6);
  ASSERT_EQ(crowd->transform()->childCount(), 6);
  for (int i = 0; i < 6; ++i) {
    auto* person = crowd->transform()->GetChild(i)->gameObject()->GetComponent<kits::Pedestrian>();
    EXPECT_GE(person->targetWaypoint(), 0);
    EXPECT_GT(person->GetComponent<engine::NavMeshAgent>()->velocity().magnitude(), 0.5f);
  }
}

TEST_F(PedestrianTest, WithoutAMeshItWaitsQuietlyAndSetsOffOnceThereIsOne) {
  // Kept so the same mesh can be made active again further down.
  auto mesh = engine::NavMesh::active();
  engine::NavMesh::SetActive(nullptr);
  kits::Pedestrian* person = Walker({-5, 0, -4});
  // One metre away and well within the radius, so even a noise it would flee must neither move it
  // nor log anything.
  kits::Commotion::Raise({-4, 0, -4}, 10.0f);
  Seconds(3.0);
  EXPECT_EQ(person->transform()->position(), Vector3(-5, 0, -4));
  // The message after << is evaluated only on failure, so front() is never called on an empty
  // list.
  EXPECT_TRUE(log->Lines().empty()) << log->Texts().front();
  engine::NavMesh::SetActive(mesh);
  Seconds(2.0);
  EXPECT_EQ(person->targetWaypoint(), 1);
  EXPECT_GT(person->transform()->position().x, -4.0f);
}

}  // namespace
