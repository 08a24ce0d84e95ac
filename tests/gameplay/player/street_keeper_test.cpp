// No dead ends, in the generated city: the player's robot found inside a building, beyond the
// city's edge or up on a roof is put back on the nearest street point with a notice; one held in
// place while the player steers is put back after eight seconds, one standing still by choice
// is left where it is.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_scenes.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/ui/text.hpp"
#include "gameplay/player/street_keeper.hpp"
#include "gameplay/player/transformation.hpp"
#include "tests/gameplay/city_run.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;

class StreetKeeperCity : public gameplaytest::GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    engine::NavMeshScenes::Enable();
    engine::PlayerPrefs::SetInt("FreeMode", 1);  // no clock, and the spawners wait a minute
    Load("Gameplay");
    RealSeconds(0.6);
    citytest::KeepPlaying();
    robot = engine::Object::FindObjectOfType<gameplay::Transformation>()->Robot.Get();
    ASSERT_NE(robot, nullptr);
    auto* keeper = engine::Object::FindObjectOfType<gameplay::StreetKeeper>();
    ASSERT_NE(keeper, nullptr);
    ASSERT_TRUE(keeper->notice);
    notice = keeper->notice->gameObject();
  }
  // How far the robot stands from the nearest street point.
  [[nodiscard]] float OffStreet() const {
    Vector3 street;
    const Vector3 at = robot->transform()->position();
    if (!engine::NavMesh::active()->SamplePosition(at, 300.0f, street)) return 1e9f;
    return (street - at).magnitude();
  }
  // The middle of the building nearest the robot, at knee height.
  [[nodiscard]] Vector3 InsideNearestBuilding() const {
    Vector3 best;
    float nearest = std::numeric_limits<float>::max();
    for (auto* box : engine::Object::FindObjectsOfType<engine::BoxCollider>()) {
      if (!gameplay::IsBuilding(*box->gameObject())) continue;
      const Vector3 c = box->transform()->position();
      const float away = (c - robot->transform()->position()).magnitude();
      if (away < nearest) {
        nearest = away;
        best = {c.x, 0.5f, c.z};
      }
    }
    return best;
  }

  GameObject* robot = nullptr;
  GameObject* notice = nullptr;
};

TEST_F(StreetKeeperCity, ABodyOffTheStreetsIsPutBackOnTheNearestStreetPoint) {
  struct Row {
    const char* where;
    Vector3 at;
  };
  const Vector3 start = robot->transform()->position();
  for (const Row& row : {Row{"inside a building", InsideNearestBuilding()},
                         Row{"beyond the city's edge", start + Vector3{-400, 0, 0}},
                         Row{"on a roof", InsideNearestBuilding() + Vector3{0, 60, 0}}}) {
    SCOPED_TRACE(row.where);
    robot->GetComponent<engine::Rigidbody>()->MovePosition(row.at);
    RunFor(2.5);
    EXPECT_LT(OffStreet(), 1.0f);
    EXPECT_TRUE(notice->activeSelf());
    EXPECT_EQ(notice->GetComponent<engine::Text>()->text, "Back on the street");
    RunFor(3.0);
    EXPECT_FALSE(notice->activeSelf());
  }
}

TEST_F(StreetKeeperCity, ABodyHeldInPlaceWhileSteeringIsPutBackAfterEightSeconds) {
  auto* body = robot->GetComponent<engine::Rigidbody>();
  // Standing still without steering: nothing happens.
  RunFor(10.0);
  EXPECT_FALSE(log->Contains("StreetKeeper: Robot back on the street (held in place)"));

  // Steering against something that does not give.
  body->isKinematic = true;
  engine::Input::SetAxis("Vertical", 1.0f);
  RunFor(7.0);
  EXPECT_FALSE(log->Contains("StreetKeeper: Robot back on the street (held in place)"));
  RunFor(2.0);
  EXPECT_TRUE(log->Contains("StreetKeeper: Robot back on the street (held in place)"));
  EXPECT_TRUE(notice->activeSelf());
  engine::Input::SetAxis("Vertical", 0.0f);
}

}  // namespace
