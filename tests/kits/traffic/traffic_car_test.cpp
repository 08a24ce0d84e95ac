#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/layer_mask.hpp"
#include "kits/traffic/lane_graph.hpp"
#include "kits/traffic/traffic_system.hpp"
#include "kits/traffic/ts_simple_car.hpp"
#include "tests/kits/kits_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;
using kits::TrafficLaneGraph;
using kits::TSSimpleCar;

// SetUp names this layer, Player() puts its object on it and Car() looks its mask up by name, so
// all three have to agree.
constexpr int kPlayerLayer = 8;

class TrafficCar : public kitstest::KitsTest {
 protected:
  // The layer gets its name before any car is built, because Car() asks for the mask by that name.
  void SetUp() override {
    KitsTest::SetUp();
    engine::LayerMask::SetLayerName(kPlayerLayer, "Player");
    Ground();
  }

  // Lanes through the given points in order; `junctions` names the node before each junction.
  static TrafficLaneGraph* Lanes(const std::vector<std::vector<Vector3>>& lanes,
                                 const std::vector<std::pair<int, int>>& junctionNodes = {},
                                 bool loop = false) {
    auto* graph = GameObject::Create("Lanes")->AddComponent<TrafficLaneGraph>();
    for (const auto& points : lanes) {
      // Offset of this lane in the shared node list. With two lanes of four points the second
      // starts at 4 and gets edges 4-5, 5-6 and 6-7; no edge 3-4 joins the lanes.
      int first = static_cast<int>(graph->nodes.size());
      for (std::size_t i = 0; i < points.size(); ++i) {
        graph->nodes.push_back(points[i]);
        // Keeps nodeJunction the same length as nodes; -1 means no junction follows this node.
        graph->nodeJunction.push_back(-1);
        if (i > 0) {
          graph->edgeFrom.push_back(first + static_cast<int>(i) - 1);
          graph->edgeTo.push_back(first + static_cast<int>(i));
        }
      }
      // Closes the lane from its last node to its first: four points get the extra edge 3-0.
      if (loop) {
        graph->edgeFrom.push_back(static_cast<int>(graph->nodes.size()) - 1);
        graph->edgeTo.push_back(first);
      }
    }
    // Node numbers count through all lanes. Several nodes may name one junction: {1, 0} and {5, 0}
    // make both wait for junction 0, and the list grows to one entry. Entries added this way keep
    // a default position.
    for (auto [node, junction] : junctionNodes) {
      graph->nodeJunction[static_cast<std::size_t>(node)] = junction;
      if (graph->junctions.size() <= static_cast<std::size_t>(junction)) {
        graph->junctions.resize(static_cast<std::size_t>(junction) + 1);
      }
    }
    return graph;
  }

  // Heading is in degrees about the vertical: 0 faces +z, 90 faces +x. A null graph leaves the
  // car's reference empty, which one test relies on.
  static TSSimpleCar* Car(const std::string& name, Vector3 position, float heading,
                          TrafficLaneGraph* lanes) {
    auto* go = GameObject::Create(name);
    go->SetTag("TrafficCar");
    go->transform()->SetPositionAndRotation(position, engine::Quaternion::Euler(0, heading, 0));
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->size = {1.8f, 1.4f, 4.2f};
    // Half the height is 0.7, so the box's underside is 0.05 above the car's origin and clears the
    // ground.
    box->center = {0, 0.75f, 0};
    go->AddComponent<engine::Rigidbody>()->mass = 1200;
    auto* car = go->AddComponent<TSSimpleCar>();
    car->lanes = engine::Ref<TrafficLaneGraph>(lanes);
    car->PlayerLayer = engine::LayerMask::GetMask("Player");
    return car;
  }

  // It has a collider but no rigidbody, so it stays where the tests put it and moves only when its
  // transform is set.
  static GameObject* Player(Vector3 position) {
    auto* go = GameObject::Create("Player");
    go->SetTag("Player");
    go->SetLayer(kPlayerLayer);
    go->transform()->SetPosition(position);
    go->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    return go;
  }

  // A straight lane north along x = 0.
  static TrafficLaneGraph* Road() { return Lanes({{{0, 0, -50}, {0, 0, 400}}}); }

  // Frames for `s` seconds with the player kept beside the car at `offset`.
  static void Beside(TSSimpleCar* car, GameObject* player, Vector3 offset, double s) {
    // The small slack keeps rounding in the summed frame times from adding one more frame.
    const double until = engine::Time::time() + s - 1e-6;
    while (engine::Time::time() < until) {
      // The car's place is read afresh each frame, so the distance is still the given offset
      // whenever the proximity test happens to run.
      Vector3 at = car->transform()->position();
      player->transform()->SetPosition({at.x + offset.x, at.y + offset.y, at.z + offset.z});
      // The player was moved through its transform, so physics is brought up to date before the
      // frame that may look for it.
      engine::Physics::SyncTransforms();
      Frames(1);
    }
  }
};

TEST_F(TrafficCar, APlayerWithinTwentyUnitsStopsTheCarAtTheNextTestOneFurtherDoesNot) {
  struct Row {
    const char* name;
    float distance;
    bool stops;
  };
  // The player's sphere has a radius of 0.5, so its near side is at 18.5 or 20.5. Both rows fall
  // clearly on one side of 20, whether centre or surface is measured.
  for (const Row& row : {Row{"19 units", 19, true}, Row{"21 units", 21, false}}) {
    SCOPED_TRACE(row.name);
    auto* car = Car("Car", {0, 0.05f, 0}, 0, Road());
    auto* player = Player({row.distance, 0.05f, 0});
    // Long enough to include a proximity test, as the crashed flag is read straight afterwards.
    Beside(car, player, {row.distance, 0, 0}, 1.05);
    EXPECT_EQ(car->crashed, row.stops);
    float z = car->transform()->position().z;
    Beside(car, player, {row.distance, 0, 0}, 2.0);
    if (row.stops) {
      EXPECT_EQ(car->command().motorTorque, 0);
      EXPECT_EQ(car->command().steerAngle, 0);
      EXPECT_EQ(car->command().brakeTorque, car->brakeTorque);
      EXPECT_LT(car->speed(), 0.01f);
      // Allows for the braking distance: the car may still roll a little after the flag is set.
      EXPECT_LT(car->transform()->position().z - z, 6.0f);
    } else {
      EXPECT_FALSE(car->crashed);
      EXPECT_GT(car->speed(), 5.0f);
      EXPECT_GT(car->transform()->position().z - z, 10.0f);
    }
    GameObject::Destroy(car->gameObject());
    GameObject::Destroy(player);
    // Lets the destroyed objects go before the next row puts a car on the same spot.
    Frames(1);
  }
}

TEST_F(TrafficCar, AStoppedCarStaysStoppedUntilItIsDeactivatedAndActivatedAgain) {
  auto* car = Car("Car", {0, 0.05f, 0}, 0, Road());
  auto* player = Player({10, 0.05f, 0});
  Beside(car, player, {10, 0, 0}, 1.1);
  ASSERT_TRUE(car->crashed);
  // With the player far away nothing holds the car any more except the flag itself, which must not
  // clear on its own.
  player->transform()->SetPosition({500, 0, 0});
  engine::Physics::SyncTransforms();
  Seconds(3);
  EXPECT_TRUE(car->crashed);
  EXPECT_LT(car->speed(), 0.01f);

  car->gameObject()->SetActive(false);
  Seconds(1.5);  // no proximity test runs while it is away
  car->gameObject()->SetActive(true);
  // Read before any frame has run, so activation itself has to clear the flag.
  EXPECT_FALSE(car->crashed);
  float z = car->transform()->position().z;
  Seconds(3);
  EXPECT_FALSE(car->crashed);
  EXPECT_GT(car->transform()->position().z - z, 10.0f);
}

TEST_F(TrafficCar, SpawnDeadItsLeavesTheReplacementAndRemovesTheCarATenthOfASecondLater) {
  // Turned to 90 degrees so that a copy left at the default rotation would fail the angle check.
  auto* car = Car("Car", {0, 0.05f, 0}, 90, Road());
  auto* body = GameObject::Create("DeadCar");
  body->AddComponent<engine::BoxCollider>()->size = {1.8f, 1.4f, 4.2f};
  body->AddComponent<engine::Rigidbody>();
  // The template is inactive, so the copy has to be switched on by the car.
  body->SetActive(false);
  car->DeadIts = engine::Ref<GameObject>(body);
  Frames(5);

  GameObject* copy = car->SpawnDeadIts();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_LT((copy->transform()->position() - car->transform()->position()).magnitude(), 0.01f);
  EXPECT_LT(engine::Quaternion::Angle(copy->transform()->rotation(), car->transform()->rotation()),
            0.1f);
  // The checks after 0.08 s and after a further 0.04 s bracket the tenth of a second.
  Seconds(0.08);
  EXPECT_TRUE(car->gameObject()->activeSelf());
  Seconds(0.04);
  EXPECT_FALSE(car->gameObject()->activeSelf());
  EXPECT_TRUE(copy->activeInHierarchy());

  // Without a replacement body the car says so and stays where it is.
  auto* other = Car("Other", {10, 0.05f, 0}, 0, Road());
  EXPECT_EQ(other->SpawnDeadIts(), nullptr);
  // Well past the removal delay, so a failed call has not started the countdown either.
  Seconds(0.3);
  EXPECT_TRUE(other->gameObject()->activeSelf());
  ASSERT_EQ(Errors().size(), 1u);
}

TEST_F(TrafficCar, KeepsItsLaneRoundABlock) {
  auto* lanes = Lanes({{{0, 0, 0}, {0, 0, 60}, {60, 0, 60}, {60, 0, 0}}}, {}, true);
  auto* car = Car("Car", {0, 0.05f, 5}, 0, lanes);
  float worst = 0;
  const double until = engine::Time::time() + 40;
  while (engine::Time::time() < until) {
    Frames(1);
    Vector3 p = car->transform()->position();
    // Distance to the nearest side of the square.
    auto side = [&](float a, float lo, float hi, float b, float at) {
      // For one side, a runs along it from lo to hi, at is the position across it and b the side's
      // fixed coordinate. At (1, 30) the left side gives hypot(0, -1) = 1; beyond a corner, the
      // distance is to the corner.
      float along = std::clamp(a, lo, hi) - a;
      return std::hypot(along, b - at);
    };
    float off = std::min({side(p.z, 0, 60, p.x, 0), side(p.z, 0, 60, p.x, 60),
                          side(p.x, 0, 60, p.z, 0), side(p.x, 0, 60, p.z, 60)});
    // The nearest side counts in each frame, and the worst of those distances over the whole drive
    // is judged.
    worst = std::max(worst, off);
  }
  EXPECT_LT(worst, 2.0f);
  // The loop has four nodes, so the fifth one reached is a repeat.
  EXPECT_GE(car->nodesReached(), 5);  // more than once round
  EXPECT_FALSE(car->crashed);
}

// A car placed in a scene by hand, with no lanes given, drives the scene's lane graph.
TEST_F(TrafficCar, ACarPlacedWithoutLanesDrivesTheScenesLanes) {
  // The result is dropped on purpose: the graph stays in the scene for the car to find.
  Road();
  auto* car = Car("Car", {0, 0.05f, 0}, 0, nullptr);
  Seconds(5);
  EXPECT_GT(car->transform()->position().z, 20.0f);
  EXPECT_NEAR(car->transform()->position().x, 0.0f, 1.0f);
}

// A car brakes for what stands in its lane and stops short of it without touching it.
// Cars ask whether the graph is whole every step; a graph changed under them is seen: at once when
// a list grows, by the next frame when a value is changed in place.
TEST_F(TrafficCar, ALaneGraphChangedUnderTheCarsIsCheckedAgain) {
  auto* lanes = Road();
  EXPECT_TRUE(lanes->Consistent());
  lanes->edgeFrom.push_back(0);
  lanes->edgeTo.push_back(7);  // no such node
  EXPECT_FALSE(lanes->Consistent());
  lanes->edgeTo.back() = 0;
  Frames(1);
  EXPECT_TRUE(lanes->Consistent());
  lanes->nodeJunction[0] = 3;  // no such junction
  Frames(1);
  EXPECT_FALSE(lanes->Consistent());
  // A car on a broken graph stands still rather than read past its lists.
  auto* car = Car("Car", {0, 0.05f, 0}, 0, lanes);
  Seconds(2);
  EXPECT_LT(car->speed(), 0.05f);
}

// A car brakes for what stands in its lane and stops short of it without touching it.
TEST_F(TrafficCar, StopsBehindAStoppedCarAndBeforeThePlayer) {
  for (const char* obstacle : {"stopped car", "player"}) {
    SCOPED_TRACE(obstacle);
    auto* lanes = Road();
    auto* car = Car("Car", {0, 0.05f, 0}, 0, lanes);
    car->PlayerLayer = {};  // only the braking for what is ahead is at work here
    GameObject* ahead = nullptr;
    // Distance from the obstacle's centre to its near side: the sphere's radius for the player,
    // half the length for a car.
    float halfLength = 0.5f;
    if (std::string(obstacle) == "player") {
      ahead = Player({0, 1.0f, 80});
    } else {
      auto* stopped = Car("Stopped", {0, 0.05f, 80}, 0, lanes);
      // A frame runs first, so the flag is set on a car that is already running.
      Frames(1);
      stopped->crashed = true;
      ahead = stopped->gameObject();
      halfLength = stopped->length / 2;
    }
    Seconds(15);
    // Positions are centres, so the gap is measured from the front of one to the back of the
    // other. The player at z = 80 has its near side at 79.5.
    float front = car->transform()->position().z + car->length / 2;
    float back = ahead->transform()->position().z - halfLength;
    EXPECT_LT(car->speed(), 0.05f);
    EXPECT_GT(back - front, 1.0f);
    EXPECT_LT(back - front, car->gap + 3.0f);
    EXPECT_FALSE(car->crashed);
    GameObject::Destroy(car->gameObject());
    GameObject::Destroy(ahead);
    GameObject::Destroy(lanes->gameObject());
    Frames(1);
  }
}

// A car waiting in a queue leaves its body to sleep; a shove wakes it and it is held where it is
// again; once the way is clear it drives on.
TEST_F(TrafficCar, AWaitingCarSleepsIsHeldWhenShovedAndDrivesOnWhenTheWayClears) {
  auto* lanes = Road();
  auto* car = Car("Car", {0, 0.05f, 0}, 0, lanes);
  car->PlayerLayer = {};
  auto* stopped = Car("Stopped", {0, 0.05f, 40}, 0, lanes);
  Frames(1);
  stopped->crashed = true;
  Seconds(12);
  auto* body = car->GetComponent<engine::Rigidbody>();
  ASSERT_LT(car->speed(), 0.05f);
  EXPECT_TRUE(body->IsSleeping());
  EXPECT_TRUE(stopped->GetComponent<engine::Rigidbody>()->IsSleeping());

  const Vector3 before = car->transform()->position();
  body->AddForce({4, 0, -3}, engine::ForceMode::VelocityChange);
  Seconds(1);
  EXPECT_LT((car->transform()->position() - before).magnitude(), 0.3f);
  EXPECT_LT(car->speed(), 0.05f);

  GameObject::Destroy(stopped->gameObject());
  Seconds(4);
  EXPECT_GT(car->transform()->position().z - before.z, 15.0f);
  EXPECT_FALSE(body->IsSleeping());
}

// Two cars reach one junction from crossing streets: one crosses while the other waits, and
// then the other crosses too.
TEST_F(TrafficCar, OneCarAtATimeCrossesAJunction) {
  // Nodes 0 to 3 run east and 4 to 7 north. Nodes 1 and 5, each 7 units short of the crossing
  // streets' centre, both wait for junction 0. The cars start 43 units before them, so they arrive
  // together and have to compete.
  auto* lanes = Lanes({{{-60, 0, -2}, {-7, 0, -2}, {7, 0, -2}, {200, 0, -2}},
                       {{2, 0, -60}, {2, 0, -7}, {2, 0, 7}, {2, 0, 200}}},
                      {{1, 0}, {5, 0}});
  auto* east = Car("East", {-50, 0.05f, -2}, 90, lanes);
  auto* north = Car("North", {2, 0.05f, -50}, 0, lanes);
  // The square reaches 5 units from the centre, less than the 7 of the waiting nodes, so a car
  // halted at its node is not counted as inside.
  auto inside = [](TSSimpleCar* car) {
    Vector3 p = car->transform()->position();
    return std::abs(p.x) < 5 && std::abs(p.z) < 5;
  };
  bool together = false;
  const double until = engine::Time::time() + 25;
  while (engine::Time::time() < until) {
    Frames(1);
    together = together || (inside(east) && inside(north));
  }
  EXPECT_FALSE(together);
  // Both must be well past the junction, which also rules out that they block each other for good.
  EXPECT_GT(east->transform()->position().x, 20);
  EXPECT_GT(north->transform()->position().z, 20);
  EXPECT_FALSE(east->crashed || north->crashed);
}

// A grid of two-way streets 60 units apart, laid out as the city's: a lane each way on every
// street, each lane's end waiting at its junction, and turns across every junction.
TrafficLaneGraph* Grid(int streets) {
  auto* g = GameObject::Create("Lanes")->AddComponent<TrafficLaneGraph>();
  const float spacing = 60, clear = 4, half = 2;
  for (int j = 0; j < streets; ++j) {
    // Junctions are stored row by row, so the one at column i, row j has index i + j * streets, as
    // the loops below assume.
    for (int i = 0; i < streets; ++i) g->junctions.push_back({i * spacing, 0, j * spacing});
  }
  struct Lane {
    int from, to, entry, exit;
  };
  std::vector<Lane> lanes;
  auto add = [&](int a, int b) {
    Vector3 pa = g->junctions[static_cast<std::size_t>(a)];
    Vector3 pb = g->junctions[static_cast<std::size_t>(b)];
    Vector3 d = (pb - pa).normalized();
    // A quarter turn to the right of the direction of travel, scaled to the lane's offset. From
    // (0, 0, 0) to (60, 0, 0) this is (0, 0, -2), giving an entry at (4, 0, -2) and an exit at
    // (56, 0, -2).
    Vector3 right{d.z * half, 0, -d.x * half};
    int entry = static_cast<int>(g->nodes.size());
    g->nodes.push_back(pa + d * clear + right);
    g->nodes.push_back(pb - d * clear + right);
    g->nodeJunction.push_back(-1);
    g->nodeJunction.push_back(b);
    g->edgeFrom.push_back(entry);
    g->edgeTo.push_back(entry + 1);
    lanes.push_back({a, b, entry, entry + 1});
  };
  for (int j = 0; j < streets; ++j) {
    for (int i = 0; i < streets; ++i) {
      int here = i + j * streets;
      // Each junction handles only its neighbours at +x and +z, so every street is added once, as
      // two opposite lanes.
      if (i + 1 < streets) {
        add(here, here + 1);
        add(here + 1, here);
      }
      if (j + 1 < streets) {
        add(here, here + streets);
        add(here + streets, here);
      }
    }
  }
  for (const Lane& in : lanes) {
    for (const Lane& out : lanes) {
      // Joins a lane's exit to every lane leaving that junction except the one straight back. With
      // seven streets, lane 0-1 leads on to 1-2 and 1-8, but not to 1-0.
      if (out.from == in.to && out.to != in.from) {
        g->edgeFrom.push_back(in.exit);
        g->edgeTo.push_back(out.entry);
      }
    }
  }
  return g;
}

// While a scripted car drives across the city, cars left behind go and new ones come in ahead,
// so the number of cars on the streets stays at the set density.
TEST_F(TrafficCar, DensityStaysAtItsSetValueWhileThePlayerDrivesAcrossTheCity) {
  auto* lanes = Grid(7);
  auto* prototype = Car("TrafficCarPrototype", {0, -50, 0}, 0, lanes);
  // The prototype carries the traffic tag too, so it has to be inactive to stay out of the count
  // below.
  prototype->gameObject()->SetActive(false);
  auto* player = GameObject::Create("ScriptedCar");
  auto* traffic = GameObject::Create("Traffic")->AddComponent<kits::TrafficSystem>();
  traffic->lanes = engine::Ref<TrafficLaneGraph>(lanes);
  traffic->carTemplate = engine::Ref<GameObject>(prototype->gameObject());
  traffic->player = engine::Ref<GameObject>(player);
  traffic->density = 10;
  traffic->spawnMinDistance = 50;
  // Larger than the spawn distance, so a car put in at 50 units is not removed at once.
  traffic->despawnDistance = 120;

  // Counts the cars from the scene itself, as a check on the system's own figure.
  auto liveTagged = [] {
    int n = 0;
    for (GameObject* car : GameObject::FindGameObjectsWithTag("TrafficCar")) {
      n += car->activeInHierarchy() ? 1 : 0;
    }
    return n;
  };
  Frames(10);
  for (int second = 0; second < 36; ++second) {
    SCOPED_TRACE("second " + std::to_string(second));
    for (int f = 0; f < 60; ++f) {
      // Sixty steps of 1/6 make 10 units a second without a jump between seconds: 9.83 is followed
      // by 10. Over 36 seconds the player crosses the grid's full 360 units near the street at z =
      // 180.
      player->transform()->SetPosition({0.0f + second * 10.0f + f / 6.0f, 0, 182});
      Frames(1);
    }
    EXPECT_EQ(traffic->liveCars(), 10);
    EXPECT_EQ(liveTagged(), 10);
  }
  // With ten alive at a time, more than 20 spawned means at least 11 have been removed.
  EXPECT_GT(traffic->spawned(), 20);  // the cars behind were replaced by cars ahead
}

}  // namespace
