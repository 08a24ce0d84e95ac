// Fixture of the player's-body tests: a fresh engine, kits and gameplay on the virtual clock, a
// ground slab, a main camera, and builders for the robot (capsule, character, control reading,
// weapons, button logic, kick and pick-up volumes), the generic body, a car and the targets a
// robot meets in the street. The bodies are made here rather than from the game's templates, so
// each test shows the pieces it depends on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.hpp"
#include "engine/core/registry.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "gameplay/damage/damage_manager.hpp"
#include "gameplay/flow/game_manager.hpp"
#include "gameplay/opponents/police_ai_spawner.hpp"
#include "gameplay/opponents/transformable_ai_spawner.hpp"
#include "gameplay/player/hand_pick_up.hpp"
#include "gameplay/player/kick_imact.hpp"
#include "gameplay/player/my_third_person_character.hpp"
#include "gameplay/player/my_third_person_user_control.hpp"
#include "gameplay/player/ui_controls_handler.hpp"
#include "gameplay/player/weapon_controller.hpp"
#include "menus/global_scripts.hpp"
#include "tests/kits/kits_fixture.hpp"

namespace playertest {

using engine::GameObject;
using engine::Vector3;

// The robot's animator with the state and parameter names the robot's code reads: the base
// layer's moves (each timed, back to "Grounded" at its end), an arms layer, and the carry layer.
inline std::shared_ptr<const engine::AnimatorController> RobotController() {
  // Every transition has duration 0, so a state changes with no blend and tests can check its name
  // straight after a step. Layer order matters because tests ask by index: 0 is Base, 2 is Carry.
  // CarPick and CarThrow drive both layers, but Carry reaches "car throw" only from "car pick",
  // which has no timed exit and so lasts until the throw. Lengths set the tests' waits: 48 % of
  // the 0.9 s kick is about 0.43 s, a fifth of the 1.0 s throw is 0.2 s. OnGround starts true, or
  // the robot would begin in Airborne.
  static const char* const kText = R"({
    "parameters": [{"name": "kick", "type": "Bool"}, {"name": "GroundAttack", "type": "Bool"},
                   {"name": "OnGround", "type": "Bool", "bool": true},
                   {"name": "CarPick", "type": "Trigger"}, {"name": "CarThrow", "type": "Trigger"},
                   {"name": "Dead", "type": "Trigger"}],
    "layers": [
      {"name": "Base", "ikPass": true,
       "states": [
        {"name": "Grounded", "loop": true, "transitions": [
          {"to": "KB_p_MidKickFront_R", "duration": 0, "conditions": [{"parameter": "kick"}]},
          {"to": "KB_GroundAttack", "duration": 0, "conditions": [{"parameter": "GroundAttack"}]},
          {"to": "CarPickUp", "duration": 0, "conditions": [{"parameter": "CarPick"}]},
          {"to": "CarThrow", "duration": 0, "conditions": [{"parameter": "CarThrow"}]},
          {"to": "Airborne", "duration": 0,
           "conditions": [{"parameter": "OnGround", "mode": "IfNot"}]}]},
        {"name": "Airborne", "loop": true, "transitions": [
          {"to": "Grounded", "duration": 0, "conditions": [{"parameter": "OnGround"}]}]},
        {"name": "KB_p_MidKickFront_R", "length": 0.9, "transitions": [
          {"to": "Grounded", "duration": 0, "hasExitTime": true, "exitTime": 1}]},
        {"name": "KB_GroundAttack", "length": 1.2, "transitions": [
          {"to": "Grounded", "duration": 0, "hasExitTime": true, "exitTime": 1}]},
        {"name": "CarPickUp", "length": 1.3, "transitions": [
          {"to": "Grounded", "duration": 0, "hasExitTime": true, "exitTime": 1}]},
        {"name": "CarThrow", "length": 1.0, "transitions": [
          {"to": "Grounded", "duration": 0, "hasExitTime": true, "exitTime": 1}]},
        {"name": "Die", "length": 1.2}],
       "anyStateTransitions": [{"to": "Die", "duration": 0, "conditions": [{"parameter": "Dead"}]}]},
      {"name": "Arms", "states": [{"name": "Unarmed", "loop": true}]},
      {"name": "Carry", "states": [
        {"name": "Empty", "loop": true, "transitions": [
          {"to": "car pick", "duration": 0, "conditions": [{"parameter": "CarPick"}]}]},
        {"name": "car pick", "length": 1.3, "transitions": [
          {"to": "car throw", "duration": 0, "conditions": [{"parameter": "CarThrow"}]}]},
        {"name": "car throw", "length": 1.0, "transitions": [
          {"to": "Empty", "duration": 0, "hasExitTime": true, "exitTime": 1}]}]}]})";
  // Parsed on the first call only; every robot in the process then shares this one controller,
  // which is why it is handed out as const.
  static auto controller =
      engine::AnimatorController::FromJson(nlohmann::json::parse(kText), "robot controller");
  return controller;
}

// A spawner that keeps every target it is told.
class SeenTargets {
 public:
  // In the order of the calls, with repeats kept, so a test can check how often the target changed
  // as well as what it became.
  std::vector<engine::Ref<GameObject>> targets;
};
// Stands in for the real spawner: the override replaces the base's SwitchTarget without calling
// it, so a switch is only written down.
class RecordingRobotSpawner : public gameplay::TransformableAISpawner, public SeenTargets {
 public:
  void SwitchTarget(GameObject* NewTarget) override { targets.emplace_back(NewTarget); }
};
class RecordingPoliceSpawner : public gameplay::PoliceAISpawner, public SeenTargets {
 public:
  void SwitchTarget(GameObject* NewTarget) override { targets.emplace_back(NewTarget); }
};

// Plain pointers into the object tree that PlayerTest::Robot builds. They own nothing, and are of
// use only while the robot and its children exist.
struct RobotParts {
  GameObject* robot = nullptr;
  gameplay::MyThirdPersonCharacter* character = nullptr;
  gameplay::MyThirdPersonUserControl* input = nullptr;
  gameplay::WeaponController* weapons = nullptr;
  gameplay::UIControlsHandler* buttons = nullptr;
  gameplay::DamageManager* health = nullptr;
  engine::Animator* animator = nullptr;
  engine::BoxCollider* kickVolume = nullptr;
  engine::BoxCollider* handVolume = nullptr;
  gameplay::HandPickUp* hand = nullptr;
  GameObject* head = nullptr;
  GameObject* gun = nullptr;
};

// SetUp makes the world but no robot, since each test chooses where and whether one stands. A
// derived SetUp must call this one before Robot(), which reads the camera made here.
class PlayerTest : public kitstest::KitsTest {
 protected:
  static constexpr int kPlayerLayer = 8;
  // Car() puts its objects on this layer and Robot() adds the same number to the pick-up mask, so
  // the two must stay in step. The robot's ground mask is 1u, which is layer 0 alone, so neither a
  // car nor the robot counts as ground.
  static constexpr int kCarLayer = 10;

  void SetUp() override {
    KitsTest::SetUp();
    Ground();
    camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();
    // Six behind and three above the origin, where Robot() stands by default facing +z, so the
    // robot and what is put before it lie ahead of the camera.
    camera->transform()->SetPosition({0, 3, -6});
  }

  // The robot standing at `at`, facing +z, with its hit volumes closed.
  RobotParts Robot(Vector3 at = {0, 0.05f, 0}) {
    RobotParts p;
    p.robot = GameObject::Create("Robot");
    p.robot->SetTag("Player");
    p.robot->SetLayer(kPlayerLayer);
    p.robot->transform()->SetPosition(at);
    auto* capsule = p.robot->AddComponent<engine::CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 2.0f;
    // Half the height, so the capsule's bottom is at the robot's origin (1.0 - 2.0 / 2 = 0) and
    // `at` is where the feet are.
    capsule->center = {0, 1.0f, 0};
    p.robot->AddComponent<engine::Rigidbody>()->mass = 80.0f;
    p.animator = p.robot->AddComponent<engine::Animator>();
    p.animator->SetController(RobotController());
    p.character = p.robot->AddComponent<gameplay::MyThirdPersonCharacter>();
    p.character->GroundLayer.value = 1u;  // the ground slab, not the cars
    p.character->Camera_ = camera->transform();
    p.weapons = p.robot->AddComponent<gameplay::WeaponController>();
    p.input = p.robot->AddComponent<gameplay::MyThirdPersonUserControl>();
    p.input->WC = p.weapons;
    p.health = p.robot->AddComponent<gameplay::DamageManager>();

    p.head = Child(p.robot, "Head", {0, 1.8f, 0});
    p.gun = Child(p.robot, "Gun", {0.4f, 1.3f, 0.4f});
    p.gun->SetActive(false);
    p.weapons->WeaponLists = {p.gun};
    p.weapons->Character = p.character;

    // The volume spans z 0.6 to 1.4 ahead of the robot, clear of its own capsule, which ends at
    // 0.4. A car at z 2.6 is 4.2 long, so its near face is at 0.5 and the kick reaches it. Two
    // cars at x -1.2 and 1.2 have inner sides at -0.3 and 0.3, both within the volume's half width
    // of 0.4.
    GameObject* foot = Child(p.robot, "KickCollider", {0, 0.5f, 1.0f});
    p.kickVolume = foot->AddComponent<engine::BoxCollider>();
    p.kickVolume->isTrigger = true;
    p.kickVolume->size = {0.8f, 0.8f, 0.8f};
    p.kickVolume->SetEnabled(false);
    foot->AddComponent<gameplay::KickImact>();
    p.character->kickCollider = p.kickVolume;

    GameObject* hand = Child(p.robot, "PickHand", {0, 1.0f, 1.4f});
    p.handVolume = hand->AddComponent<engine::BoxCollider>();
    p.handVolume->isTrigger = true;
    p.handVolume->size = {1.0f, 1.0f, 1.0f};
    p.handVolume->SetEnabled(false);
    p.hand = hand->AddComponent<gameplay::HandPickUp>();
    // The hold pose is a child of the hand because the held car is parented there too and takes
    // this local position. Added to the hand's own offset it gives y 1.0 + 1.5 = 2.5 and z 1.4 -
    // 1.4 = 0, straight above the robot and half a unit over its capsule.
    p.hand->Ref = Child(hand, "CarHold", {0, 1.5f, -1.4f})->transform();
    p.character->HandCollider = p.handVolume;

    p.buttons = p.robot->AddComponent<gameplay::UIControlsHandler>();
    p.buttons->CarLayer.Add(kCarLayer);
    p.buttons->offsetForPickup = {0, 1.0f, 2.5f};
    return p;
  }

  static GameObject* Child(GameObject* parent, const std::string& name, Vector3 local) {
    auto* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    // Set after parenting, so `local` is measured from the parent wherever it stands.
    go->transform()->SetLocalPosition(local);
    return go;
  }

  // A box-bodied car at `at` with the tag given, a health of `hp` when asked, on the car layer.
  static GameObject* Car(const std::string& tag, Vector3 at, float mass = 1200.0f,
                         bool health = true) {
    // The tag doubles as the name, so two cars of one kind share both; a test that must tell them
    // apart renames one.
    auto* go = GameObject::Create(tag);
    go->SetTag(tag);
    go->SetLayer(kCarLayer);
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->size = {1.8f, 1.4f, 4.2f};
    // The box's underside is at 0.75 - 1.4 / 2 = 0.05, so a car placed at y 0 starts slightly
    // above that height.
    box->center = {0, 0.75f, 0};
    // The body starts dynamic; a test that wants a car driving its route makes it kinematic
    // afterwards.
    go->AddComponent<engine::Rigidbody>()->mass = mass;
    if (health) go->AddComponent<gameplay::DamageManager>();
    return go;
  }

  // Null until SetUp has run, and made anew for each test.
  GameObject* camera = nullptr;
};

}  // namespace playertest
