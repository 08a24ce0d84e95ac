// The model templates of the robots, police, dragon and cars: each carries the animator names the
// gameplay components look up, every clip moves parts that exist, the moves play from the
// parameters the gameplay sets, and the hit volumes, tags and layers sit where contacts test them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/class_state.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/data/templates.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "kits/character/third_person_character.hpp"
#include "kits/traffic/ts_simple_car.hpp"
#include "tests/kits/kits_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using engine::Animator;
using engine::AnimatorParameterType;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

const fs::path kAssets = fs::path(ROBOCITY_SOURCE_DIR) / "assets";
constexpr int kPlayerLayer = 8;
constexpr int kCarLayer = 10;
constexpr int kEnemyLayer = 11;

// Stands in for the enemy robot's car-form component that hears the end of the transformation.
class TransformationListener : public engine::Behaviour {
 public:
  int calls = 0;
  void TransformationComplete() { ++calls; }
};
// Animation events find their receiver by the registered method name, so this text has to match
// the event in the car model's clip letter for letter.
ROBOCITY_REGISTER(TransformationListener, t) {
  t.Method("TransformationComplete", &TransformationListener::TransformationComplete);
}

class Models : public kitstest::KitsTest {
 protected:
  void SetUp() override {
    KitsTest::SetUp();
    // Templates are looked up by name in this folder. It is class state, so a test that resets the
    // engine midway has to set it again.
    engine::Templates::SetFolder((kAssets / "templates").string());
  }

  // A model as its template places it; the player's robot and the dragon are animated from the
  // body they are placed in (as "Model"), the others by their own animator.
  static Animator* Place(const std::string& model, const std::string& bodyController = "") {
    // With no body controller the template must carry its own Animator on its root. Null comes
    // back when either the template or that Animator is absent.
    if (bodyController.empty()) {
      GameObject* go = engine::Templates::Instantiate(model);
      return go == nullptr ? nullptr : go->GetComponent<Animator>();
    }
    GameObject* body = GameObject::Create("Body");
    GameObject* go = engine::Templates::Instantiate(model, {}, engine::Quaternion::identity(),
                                                    body->transform());
    if (go == nullptr) return nullptr;
    // Clip tracks and Part both take paths from the animator's object, which here is the body. The
    // name therefore has to be exactly "Model", or paths such as Model/Hips would find nothing.
    go->SetName("Model");
    auto* animator = body->AddComponent<Animator>();
    animator->SetController(
        engine::AnimatorController::Load((kAssets / "animators" / bodyController).string()));
    return animator;
  }

  // Copies the name, so it can be kept and compared as text after the animator moves on. During a
  // blend this is still the state being left, so a caller must let the blend finish before it
  // expects the new name.
  static std::string State(const Animator* a, int layer) {
    return std::string(a->GetCurrentAnimatorStateInfo(layer).name);
  }
  // Takes a path relative to the animator's object, the same form the clip tracks use, and gives
  // null when no such part exists.
  static engine::Transform* Part(const Animator* a, const std::string& path) {
    return a->transform()->Find(path);
  }
};

using P = AnimatorParameterType;
struct ModelRow {
  const char* model;
  const char* bodyController;  // empty: the model's own animator
  // Parameter name and the type the controller must declare it with.
  std::vector<std::pair<const char*, P>> parameters;
  // Layer index and the name of a state that must exist on that layer.
  std::vector<std::pair<int, const char*>> states;
};

// Names are compared with the controller data letter for letter, so spellings such as
// "GroundMovment" and "Airborn Movment" must change here and in the data together or not at all.
const std::vector<ModelRow>& ModelRows() {
  static const std::vector<ModelRow> rows = {
      {"PlayerRobotModel",
       "player_robot.json",
       {{"CharacterMode", P::Int},
        {"Armed", P::Int},
        {"Forward", P::Float},
        {"Turn", P::Float},
        {"Forward Input", P::Float},
        {"Horizontal Input", P::Float},
        {"Yaw", P::Float},
        {"Jump", P::Float},
        {"JumpLeg", P::Float},
        {"Fire", P::Bool},
        {"kick", P::Bool},
        {"GroundAttack", P::Bool},
        {"Crouch", P::Bool},
        {"OnGround", P::Bool},
        {"CarPick", P::Trigger},
        {"CarThrow", P::Trigger},
        {"Dead", P::Trigger}},
       {{0, "Grounded"},
        {0, "Movement"},
        {0, "Airborne"},
        {0, "CarPickUp"},
        {0, "CarThrow"},
        {0, "KB_GroundAttack"},
        {0, "KB_p_MidKickFront_R"},
        {2, "car pick"},
        {2, "car throw"}}},
      {"GenericRobotModel", "", {{"transform", P::Int}}, {{0, "RobotToCar"}, {0, "CarToRobot"}}},
      {"EnemyRobotCarModel", "", {{"to robot", P::Bool}}, {{0, "Car"}, {0, "ToRobot"}}},
      {"EnemyRobotModel",
       "",
       {{"speed", P::Float}, {"yaw", P::Float}, {"dead", P::Bool}},
       {{0, "Idle"}, {0, "Walk"}, {0, "Run"}, {0, "Die"}, {1, "rifle idle"}}},
      {"PoliceManModel",
       "",
       {{"speed", P::Float}, {"yaw", P::Float}, {"dead", P::Bool}},
       {{0, "GettingOutOfVehicle"}, {0, "Idle"}, {0, "Run"}, {0, "Die"}, {1, "rifle idle"}}},
      {"PoliceCarModel", "", {{"Open", P::Trigger}, {"Close", P::Trigger}}, {{0, "Opening"}}},
      {"DragonModel",
       "dragon.json",
       {{"Forward", P::Float},
        {"Jump", P::Float},
        {"JumpLeg", P::Float},
        {"Fire", P::Bool},
        {"OnGround", P::Bool},
        {"Dead", P::Trigger}},
       {{0, "GroundMovment"}, {0, "Airborn Movment"}, {0, "breath fire"}, {0, "fly breath fire"}}},
  };
  return rows;
}

// The names are the ones the gameplay reads; a clip path that misses its part would leave that
// part standing still without a word, so every track must find its part.
TEST_F(Models, CarryTheAnimatorNamesTheGameReadsAndAnimateTheirOwnParts) {
  for (const ModelRow& row : ModelRows()) {
    SCOPED_TRACE(row.model);
    Animator* a = Place(row.model, row.bodyController);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->controller(), nullptr);
    for (const auto& [name, type] : row.parameters) {
      const auto* p = a->controller()->FindParameter(name);
      ASSERT_NE(p, nullptr) << name;
      EXPECT_EQ(p->type, type) << name;
    }
    for (const auto& [layer, name] : row.states) {
      // FindState gives an index, and 0 is a valid one, the first state; a negative result means
      // the layer has no such state.
      EXPECT_GE(a->controller()->FindState(layer, name), 0) << layer << " " << name;
    }
    for (const auto& clip : a->controller()->clips) {
      for (const auto& track : clip.tracks) {
        if (track.path.empty()) continue;  // root motion: it moves the body, not a part
        Transform* part = Part(a, track.path);
        ASSERT_NE(part, nullptr) << clip.name << ": " << track.path;
        // A scale key replaces the part's own scale, so clips scale joints, never a shape.
        if (!track.scale.empty()) {
          EXPECT_EQ(part->gameObject()->GetComponent<engine::MeshFilter>(), nullptr)
              << clip.name << ": " << track.path;
        }
      }
    }
  }
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(Models, HitVolumesTagsAndLayersSitWhereContactsTestThem) {
  Animator* robot = Place("PlayerRobotModel", "player_robot.json");
  ASSERT_NE(robot, nullptr);
  // The path starts with Model because the player's robot is animated from its body. The pick-up
  // volume, the car's holding point and the gun all hang below this hand.
  const std::string hand = "Model/Hips/Spine/RightUpperArm/RightLowerArm/RightHand/";
  for (const std::string& path :
       {std::string("Model/Hips/RightUpperLeg/RightLowerLeg/RightFoot/KickCollider"),
        hand + "PickHand"}) {
    SCOPED_TRACE(path);
    Transform* volume = Part(robot, path);
    ASSERT_NE(volume, nullptr);
    auto* box = volume->gameObject()->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_FALSE(box->enabled());  // opened by the kick and pick-up steps only
  }
  EXPECT_NE(Part(robot, hand + "PickHand/CarHold"), nullptr);
  EXPECT_NE(Part(robot, hand + "Gun/Muzzle"), nullptr);

  struct Row {
    const char* model;
    const char* tag;
    int layer;
  };
  for (const Row& row :
       {Row{"TrafficCar", "TrafficCar", kCarLayer}, Row{"PoliceCarModel", "PoliceCar", kCarLayer},
        Row{"EnemyRobotCarModel", "RobotAI", kEnemyLayer},
        Row{"EnemyRobotModel", "RobotAI", kEnemyLayer}}) {
    SCOPED_TRACE(row.model);
    GameObject* go = engine::Templates::Instantiate(row.model);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->tag(), row.tag);
    EXPECT_EQ(go->layer(), row.layer);
    // Unlike the kick and pick-up volumes above, these models need a solid collider on the root
    // object itself, the one that carries the tag and the layer.
    auto* collider = go->GetComponent<engine::Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_FALSE(collider->isTrigger);
  }
  // The generic body is on the player layer, so the traffic cars' PlayerLayer mask, tested next,
  // takes it for the player.
  EXPECT_EQ(engine::Templates::Instantiate("GenericRobotModel")->layer(), kPlayerLayer);
}

// The player's bodies are on the player layer; a traffic car from its template stops for them.
TEST_F(Models, ATrafficCarFromItsTemplateStopsForAPlayerBodyWithinTwentyUnits) {
  Ground();
  GameObject* car =
      engine::Templates::Instantiate("TrafficCar", {0, 0.05f, 0}, engine::Quaternion::identity());
  ASSERT_NE(car, nullptr);
  auto* driver = car->GetComponent<kits::TSSimpleCar>();
  ASSERT_NE(driver, nullptr);
  EXPECT_TRUE(driver->PlayerLayer.Contains(kPlayerLayer));
  EXPECT_FALSE(driver->PlayerLayer.Contains(kCarLayer));  // other cars do not stop it
  // The wreck stands 12 units away, inside the twenty units, so distance cannot be the reason the
  // car ignores it; its not being a player body is what counts.
  GameObject* other = engine::Templates::Instantiate("TrafficCarDead", {12, 0.05f, 0},
                                                     engine::Quaternion::identity());
  ASSERT_NE(other, nullptr);
  Seconds(1.1);
  // Read before any player body exists, so that the later change of crashed can only come from the
  // robot placed next.
  EXPECT_FALSE(driver->crashed);
  // Placed 15 units away on the other side of the car from the wreck: farther off than the wreck,
  // yet this one must stop the car.
  GameObject* generic = engine::Templates::Instantiate("GenericRobotModel", {-15, 0.05f, 0},
                                                       engine::Quaternion::identity());
  ASSERT_NE(generic, nullptr);
  Seconds(1.0);
  EXPECT_TRUE(driver->crashed);
}

// One move in a scripted sequence: act changes parameters, the given time passes, then the two
// layers' states are compared. A step begins in whatever state the one before it left, so the
// order of a table matters. The dragon's test uses the same type but compares upper with its layer
// 1.
struct Step {
  const char* what;
  // A plain function pointer, so the lambdas in the tables cannot capture anything and work only
  // on the animator passed in.
  void (*act)(Animator&);
  double seconds;
  const char* base;   // layer-0 state after it
  const char* upper;  // layer-2 state after it, or null
};

TEST_F(Models, ThePlayerRobotPlaysEachMoveFromTheParametersItsBodySets) {
  Animator* a = Place("PlayerRobotModel", "player_robot.json");
  ASSERT_NE(a, nullptr);
  // Bools, ints and floats keep their value from step to step, which is why a later row has to
  // clear "kick" or "GroundAttack", while a trigger is used up by the transition it fires. The
  // short waits of 0.1 to 0.3 s catch a move while it plays; the longer ones let it end. After the
  // pick-up the base layer returns to Grounded while layer 2 stays in "car pick" until CarThrow.
  const Step steps[] = {
      {"standing", [](Animator&) {}, 0.2, "Grounded", "Empty"},
      {"running", [](Animator& a) { a.SetFloat("Forward", 1); }, 0.5, "Movement", "Empty"},
      {"stopping", [](Animator& a) { a.SetFloat("Forward", 0); }, 0.5, "Grounded", "Empty"},
      {"strafing",
       [](Animator& a) {
         // The side step needs both values: combat mode and a sideways input. The next row clears
         // the input alone, and the robot stands again although it is still in mode 1.
         a.SetInteger("CharacterMode", 1);
         a.SetFloat("Horizontal Input", -0.5f);
       },
       0.5, "Strafe Left", "Empty"},
      {"standing in combat", [](Animator& a) { a.SetFloat("Horizontal Input", 0); }, 0.5,
       "Grounded", "Empty"},
      {"kicking",
       [](Animator& a) {
         // Leaves the combat mode that the strafing row switched on, so the kick starts from the
         // ordinary mode.
         a.SetInteger("CharacterMode", 0);
         a.SetBool("kick", true);
       },
       0.1, "KB_p_MidKickFront_R", "Empty"},
      {"kick over", [](Animator& a) { a.SetBool("kick", false); }, 1.0, "Grounded", "Empty"},
      {"picking a car up", [](Animator& a) { a.SetTrigger("CarPick"); }, 0.2, "CarPickUp",
       "car pick"},
      {"holding it", [](Animator&) {}, 1.5, "Grounded", "car pick"},
      {"throwing it", [](Animator& a) { a.SetTrigger("CarThrow"); }, 0.2, "CarThrow", "car throw"},
      {"hands free", [](Animator&) {}, 1.5, "Grounded", "Empty"},
      {"ground attack", [](Animator& a) { a.SetBool("GroundAttack", true); }, 0.2,
       "KB_GroundAttack", "Empty"},
      {"attack over", [](Animator& a) { a.SetBool("GroundAttack", false); }, 1.5, "Grounded",
       "Empty"},
      {"jumping", [](Animator& a) { a.SetBool("OnGround", false); }, 0.3, "Airborne", "Empty"},
      {"landing", [](Animator& a) { a.SetBool("OnGround", true); }, 0.3, "Grounded", "Empty"},
      {"crouching", [](Animator& a) { a.SetBool("Crouch", true); }, 0.5, "Crouching", "Empty"},
      {"standing up", [](Animator& a) { a.SetBool("Crouch", false); }, 0.5, "Grounded", "Empty"},
      {"destroyed", [](Animator& a) { a.SetTrigger("Dead"); }, 1.5, "Die", "Empty"},
  };
  // The checks in the loop are EXPECT, so a wrong state is reported under its step's name and the
  // remaining steps still run.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(*a);
    Seconds(step.seconds);
    EXPECT_EQ(State(a, 0), step.base);
    EXPECT_EQ(State(a, 2), step.upper);
  }
}

// The kick swings the right foot up in front of the robot, where the foot volume meets a car.
TEST_F(Models, TheKickRaisesTheRightFootInFrontOfTheRobot) {
  Animator* a = Place("PlayerRobotModel", "player_robot.json");
  ASSERT_NE(a, nullptr);
  Transform* foot = Part(a, "Model/Hips/RightUpperLeg/RightLowerLeg/RightFoot/KickCollider");
  ASSERT_NE(foot, nullptr);
  // Two frames let the animator put the robot in its standing pose before the foot's resting place
  // is recorded.
  Frames(2);
  const Vector3 standing = foot->position();
  a->SetBool("kick", true);
  // Advances one frame at a time to the middle of the kick. The state name is tested first,
  // because the normalised time of the standing state would say nothing about the kick.
  while (State(a, 0) != "KB_p_MidKickFront_R" ||
         a->GetCurrentAnimatorStateInfo(0).normalizedTime < 0.5f) {
    Frames(1);
    // The first frame has seen the flag and begun the transition, so clearing it does not stop
    // this kick, but it keeps a second one from following.
    a->SetBool("kick", false);
    // Ends the test after 5 s of engine time if the kick never starts; without this the loop would
    // not end.
    ASSERT_LT(engine::Time::time(), 5.0);
  }
  EXPECT_LT(standing.y, 0.3f);
  EXPECT_GT(foot->position().y, 1.0f);
  EXPECT_GT(foot->position().z, standing.z + 1.0f);
}

TEST_F(Models, TheGenericBodyFoldsIntoACarAndBackAndEndsEachWay) {
  Animator* a = Place("GenericRobotModel");
  ASSERT_NE(a, nullptr);
  Transform* hips = Part(a, "Hips");
  Transform* car = Part(a, "Car");
  struct Row {
    int transform;
    const char* state;
    float hipsScale, carScale;
  };
  // Both shapes stay in the model all the time and are swapped by scale: folding shrinks Hips to
  // 0.01 and grows Car to 1, and unfolding does the reverse. The third row repeats the first, to
  // show that the fold works again after a full round trip.
  for (const Row& row : {Row{0, "RobotToCar", 0.01f, 1.0f}, Row{1, "CarToRobot", 1.0f, 0.01f},
                         Row{0, "RobotToCar", 0.01f, 1.0f}}) {
    SCOPED_TRACE(row.state);
    // As the transformation does it: shown, then told which way.
    a->gameObject()->SetActive(true);
    // Set after the activation, because showing an object again starts its animator over from the
    // first state.
    a->SetInteger("transform", row.transform);
    Frames(2);
    EXPECT_EQ(State(a, 0), row.state);
    // After two frames the clip must be near its start; a higher value would mean it had carried
    // on from the previous round.
    EXPECT_LT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f);
    Seconds(2.0);
    // A normalised time of 1 or more means the clip has played to its end, so the scales below are
    // final ones.
    EXPECT_GE(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    EXPECT_NEAR(hips->localScale().x, row.hipsScale, 1e-3f);
    EXPECT_NEAR(car->localScale().x, row.carScale, 1e-3f);
    // Hidden again so that the next row's SetActive(true) is a real change and restarts the
    // animator.
    a->gameObject()->SetActive(false);
  }
}

TEST_F(Models, TheEnemyCarTellsItsRobotOnceWhenItHasBecomeARobot) {
  Animator* a = Place("EnemyRobotCarModel");
  ASSERT_NE(a, nullptr);
  auto* listener = a->gameObject()->AddComponent<TransformationListener>();
  Seconds(1.0);
  EXPECT_EQ(State(a, 0), "Car");
  a->SetBool("to robot", true);
  Seconds(1.0);
  EXPECT_EQ(State(a, 0), "ToRobot");
  // One second in, the change is still under way, so the call that marks its end must not have
  // come yet.
  EXPECT_EQ(listener->calls, 0);
  Seconds(1.5);
  EXPECT_EQ(listener->calls, 1);
  Seconds(2.0);
  // Two more seconds must not bring a second call: the event belongs to the end of one pass.
  EXPECT_EQ(listener->calls, 1);
  EXPECT_NEAR(Part(a, "Hips")->localScale().y, 1.0f, 1e-3f);
}

TEST_F(Models, APolicemanGetsOutThenWalksAimsAndFalls) {
  Animator* a = Place("PoliceManModel");
  ASSERT_NE(a, nullptr);
  Frames(1);
  EXPECT_EQ(State(a, 0), "GettingOutOfVehicle");
  float last = 0;
  // Keeps the last progress seen while he is still getting out. When the loop ends the state has
  // already changed, so the value could no longer be read from the animator.
  while (State(a, 0) == "GettingOutOfVehicle") {
    last = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    Frames(1);
    ASSERT_LT(engine::Time::time(), 5.0);
  }
  EXPECT_GT(last, 0.98f);  // the start step sees the get-out pass 98 % before it ends
  EXPECT_EQ(State(a, 0), "Idle");
  EXPECT_EQ(State(a, 1), "rifle idle");
  // The rifle pose has to be well under way by the time he is idle, not just starting in this
  // frame.
  EXPECT_GT(a->GetCurrentAnimatorStateInfo(1).normalizedTime, 0.1f);
  a->SetFloat("speed", 1);
  Seconds(0.5);
  EXPECT_EQ(State(a, 0), "Run");
  a->SetBool("dead", true);
  Seconds(0.5);
  EXPECT_EQ(State(a, 0), "Die");
  EXPECT_NE(State(a, 1), "rifle idle");  // a dead policeman does not shoot
}

TEST_F(Models, APoliceCarOpensItsDoorsOutwardsAndClosesThem) {
  Animator* a = Place("PoliceCarModel");
  ASSERT_NE(a, nullptr);
  Transform* door = Part(a, "LeftDoor/Panel");
  Frames(2);
  // World position of the closed door, taken after two frames of animation; both the opening and
  // the closing are measured against it.
  const float shut = door->position().x;
  a->SetTrigger("Open");
  Seconds(1.0);
  EXPECT_EQ(State(a, 0), "Opening");
  EXPECT_LT(door->position().x, shut - 0.4f);  // the left door swings out to the left
  a->SetTrigger("Close");
  Seconds(1.0);
  EXPECT_EQ(State(a, 0), "Closed");
  EXPECT_NEAR(door->position().x, shut, 1e-3f);
}

TEST_F(Models, TheDragonTakesOffBreathesFireInTheAirLandsAndDies) {
  Animator* a = Place("DragonModel", "dragon.json");
  ASSERT_NE(a, nullptr);
  const Step steps[] = {
      {"walking", [](Animator& a) { a.SetFloat("Forward", 1); }, 0.5, "GroundMovment", "Folded"},
      {"breathing fire", [](Animator& a) { a.SetBool("Fire", true); }, 0.5, "breath fire",
       "Folded"},
      {"flying",
       [](Animator& a) {
         // Fire is cleared together with the take-off. Left set, it would lead to "fly breath
         // fire", as the later step in the air shows, and not to plain flight.
         a.SetBool("Fire", false);
         a.SetBool("OnGround", false);
       },
       0.8, "Airborn Movment", "Flap"},
      {"gliding down", [](Animator& a) { a.SetFloat("Jump", -3); }, 0.8, "Airborn Movment",
       "Glide"},
      {"fire from the air", [](Animator& a) { a.SetBool("Fire", true); }, 0.5, "fly breath fire",
       "Glide"},
      {"landing",
       [](Animator& a) {
         // Landing is checked after 0.35 s, while Land still plays. The next row changes nothing,
         // and 0.8 s later Land has given way to the walking state.
         a.SetBool("Fire", false);
         a.SetBool("OnGround", true);
       },
       0.35, "Land", "Folded"},
      {"on its feet", [](Animator&) {}, 0.8, "GroundMovment", "Folded"},
      {"destroyed", [](Animator& a) { a.SetTrigger("Dead"); }, 0.5, "Die", "Limp"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(*a);
    Seconds(step.seconds);
    EXPECT_EQ(State(a, 0), step.base);
    // The dragon's upper states, from Folded to Limp, are on layer 1, whereas the player's robot
    // has its arm states on layer 2.
    EXPECT_EQ(State(a, 1), step.upper);
  }
}

// A repainted traffic car leaves a replacement body of its own colour, which the pick-up lifts.
TEST_F(Models, ATrafficCarsReplacementWearsItsPaint) {
  GameObject* car =
      engine::Templates::Instantiate("TrafficCar", {0, 0.05f, 0}, engine::Quaternion::identity());
  ASSERT_NE(car, nullptr);
  const engine::Color red{0.7f, 0.1f, 0.1f};
  // The paint goes on this placed car's renderer and not on a template, so the replacement can
  // only get the red by taking it from the car.
  car->transform()->Find("Body")->gameObject()->GetComponent<engine::MeshRenderer>()->color = red;
  GameObject* dead = car->GetComponent<kits::TSSimpleCar>()->SpawnDeadIts();
  ASSERT_NE(dead, nullptr);
  auto colour = [](GameObject* go, const char* part) {
    return go->transform()->Find(part)->gameObject()->GetComponent<engine::MeshRenderer>()->color;
  };
  EXPECT_EQ(colour(dead, "Body"), red);
  // The cabin was not repainted, so the copy must not spread the body's red to it.
  EXPECT_EQ(colour(dead, "Cabin"), colour(car, "Cabin"));
}

// Drives a character body every physics step: the stick as the player's controls would give it,
// and in combat the strafe parameters the player's robot writes.
class StickDriver : public engine::Behaviour {
 public:
  Vector3 move;
  bool combat = false;
  // Out of combat the stick goes to the character's Move. In combat Move gets a zero vector and
  // the stick goes into the animator's strafe parameters instead, so any sideways or backward
  // travel has to come from the animation.
  void FixedUpdate() override {
    auto* character = GetComponent<kits::ThirdPersonCharacter>();
    auto* animator = GetComponent<Animator>();
    character->Move(combat ? Vector3{} : move, false, false);
    if (combat) {
      animator->SetInteger("CharacterMode", 1);
      animator->SetFloat("Forward Input", move.z);
      animator->SetFloat("Horizontal Input", move.x);
    }
  }
};
ROBOCITY_REGISTER(StickDriver, t) {}

// The robot body moves by its animation's root motion while on the ground: the run carries it
// forward, the combat side steps and back-pedal carry it sideways and back, standing keeps it.
TEST_F(Models, ThePlayerRobotsMovesCarryItsBodyTheWayTheStickPoints) {
  struct Row {
    const char* what;
    Vector3 move;
    bool combat;
    Vector3 least;  // smallest displacement along each axis it must cover in 3 s (sign = way)
  };
  for (const Row& row :
       {Row{"standing", {0, 0, 0}, false, {0, 0, 0}}, Row{"running", {0, 0, 1}, false, {0, 0, 12}},
        Row{"strafing right", {0.5f, 0, 0}, true, {6, 0, 0}},
        Row{"strafing left", {-0.5f, 0, 0}, true, {-6, 0, 0}},
        Row{"backing off", {0, 0, -0.5f}, true, {0, 0, -5}}}) {
    SCOPED_TRACE(row.what);
    // Each row starts from a reset engine so that one robot's run cannot disturb the next. The
    // template folder and the ground are set up again for the same reason.
    engine::ResetAllClassState();
    engine::Templates::SetFolder((kAssets / "templates").string());
    Ground();
    Animator* a = Place("PlayerRobotModel", "player_robot.json");
    ASSERT_NE(a, nullptr);
    GameObject* body = a->gameObject();
    body->transform()->SetPosition({0, 0.05f, 0});
    auto* capsule = body->AddComponent<engine::CapsuleCollider>();
    // Half of 3.2 is 1.6, the height of the centre, so the capsule's lower end sits exactly at the
    // body's origin, at the robot's feet.
    capsule->height = 3.2f;
    capsule->radius = 0.8f;
    capsule->center = {0, 1.6f, 0};
    body->AddComponent<engine::Rigidbody>()->mass = 400;
    // Place has already set up the animator by now, so this component joins too late to be noticed
    // without the Rebind that follows.
    body->AddComponent<kits::ThirdPersonCharacter>();
    a->Rebind();  // the character takes the root motion
    auto* driver = body->AddComponent<StickDriver>();
    driver->move = row.move;
    driver->combat = row.combat;
    Seconds(3.0);
    Vector3 at = body->transform()->position();
    // Visits x and z through member pointers; height is not compared. For "strafing left", least
    // is (-6, 0, 0): x has to end below -6, while z, with a want of 0, has to stay within 0.5 of
    // the start.
    for (float Vector3::*axis : {&Vector3::x, &Vector3::z}) {
      float want = row.least.*axis;
      if (want > 0) {
        EXPECT_GT(at.*axis, want);
      } else if (want < 0) {
        EXPECT_LT(at.*axis, want);
      } else {
        EXPECT_NEAR(at.*axis, 0.0f, 0.5f);
      }
    }
  }
}

// Held up after the pick-up, a car sits upright over the robot's head, between its hands.
TEST_F(Models, APickedUpCarIsHeldUprightOverTheRobotsHead) {
  Animator* a = Place("PlayerRobotModel", "player_robot.json");
  ASSERT_NE(a, nullptr);
  Transform* hold =
      Part(a, "Model/Hips/Spine/RightUpperArm/RightLowerArm/RightHand/PickHand/CarHold");
  Transform* head = Part(a, "Model/Hips/Spine/Head");
  ASSERT_NE(hold, nullptr);
  Frames(1);
  a->SetTrigger("CarPick");
  // Long enough for the base layer's pick-up to end, so the pose measured is the hold that layer 2
  // keeps until a throw.
  Seconds(2.0);
  ASSERT_EQ(State(a, 2), "car pick");
  const Vector3 at = hold->position();
  EXPECT_GT(at.y, head->position().y + 1.0f);
  // The holding point hangs from the right hand, yet it must end near the robot's middle line, x =
  // 0.
  EXPECT_NEAR(at.x, 0.0f, 0.6f);
  EXPECT_NEAR(at.z, head->position().z, 1.0f);
  // The dot product of two unit vectors is the cosine of the angle between them, so 0.9 allows a
  // tilt of about 26 degrees.
  EXPECT_GT(Vector3::Dot(hold->up(), Vector3::up()), 0.9f);
}

}  // namespace
