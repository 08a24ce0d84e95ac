// The player's bodies per frame: the robot from its template (model, animator with IK, character,
// control reading, weapons, button logic) running a circle on the stick, with and without its gun
// out and firing; and the dragon flying on its stick.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/animation/animator_controller.hpp"
#include "engine/class_state.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/data/templates.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/log.hpp"
#include "engine/render/camera.hpp"
#include "gameplay/player/dragon_controller.hpp"
#include "gameplay/player/my_third_person_character.hpp"
#include "gameplay/player/my_third_person_user_control.hpp"
#include "gameplay/player/ui_controls_handler.hpp"
#include "gameplay/player/weapon_controller.hpp"
#include "kits/weapons/weapon_launcher.hpp"

namespace {

using engine::GameObject;

// The path starts from a macro that the build has to define, so the templates are found without
// relying on the working directory.
const std::string kAssets = std::string(ROBOCITY_SOURCE_DIR) + "/assets";

// Both benchmarks call this first. The reset drops what an earlier run left behind, since neither
// benchmark clears up at its end, and it comes before the template folder is set and the objects
// are made.
void Scene() {
  engine::Debug::SetConsole(false);
  engine::ResetAllClassState();
  engine::Templates::SetFolder(kAssets + "/templates");
  auto* ground = GameObject::Create("Ground");
  ground->transform()->SetPosition({0, -0.5f, 0});
  // A box 1 high centred at y -0.5 has its top at y 0, the height the robot is placed just above.
  ground->AddComponent<engine::BoxCollider>()->size = {400, 1, 400};
  auto* camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<engine::Camera>();
  camera->transform()->SetPosition({0, 4, -8});
}

// The robot as the gameplay scene places it.
GameObject* Robot() {
  // Needs Scene() to have run: the template comes from the folder set there, and Camera::main()
  // below relies on the camera made there.
  GameObject* robot =
      engine::Templates::Instantiate("PlayerRobot", {0, 0.05f, 0}, engine::Quaternion::identity());
  const std::string hand = "Model/Hips/Spine/RightUpperArm/RightLowerArm/RightHand";
  auto* character = robot->AddComponent<gameplay::MyThirdPersonCharacter>();
  character->GroundLayer.value = 1u;
  character->Camera_ = engine::Camera::main()->transform();
  auto* weapons = robot->AddComponent<gameplay::WeaponController>();
  // The path is followed from the robot's root, so it has to match the template's hierarchy name
  // for name.
  weapons->WeaponLists = {robot->transform()->Find(hand + "/Gun")->gameObject()};
  weapons->Launchers = {
      robot->transform()->Find("GunLauncher")->GetComponent<kits::WeaponLauncher>()};
  robot->AddComponent<gameplay::MyThirdPersonUserControl>()->WC = weapons;
  robot->AddComponent<gameplay::UIControlsHandler>();
  return robot;
}

// Sine and cosine of one angle keep the stick at full length 1 while its direction turns. Frame 0
// gives (0, 1), frame 157 about (1, 0), and a full turn takes about 628 frames.
void Steer(int frame) {
  engine::Input::SetAxis("Horizontal", std::sin(frame * 0.01f));
  engine::Input::SetAxis("Vertical", std::cos(frame * 0.01f));
}

void BM_RobotFrame(benchmark::State& state) {
  Scene();
  GameObject* robot = Robot();
  const bool armed = state.range(0) != 0;
  if (armed) {
    robot->GetComponent<gameplay::MyThirdPersonUserControl>()->Arm(1);
    engine::Input::PressButton("GroundPunch");
  }
  int frame = 0;
  // Start-up work falls in these 60 untimed steps, taken without steering. The count carries on,
  // so the first timed frame steers with 61, about (0.57, 0.82).
  for (; frame < 60; ++frame) engine::Engine::Step();
  for (auto _ : state) {
    Steer(++frame);
    engine::Engine::Step();
  }
  state.SetLabel(armed ? "gun out, firing" : "running");
}
BENCHMARK(BM_RobotFrame)->Arg(0)->Arg(1);

void BM_DragonFlightFrame(benchmark::State& state) {
  Scene();
  GameObject* dragon =
      engine::Templates::Instantiate("PlayerDragon", {0, 5, 0}, engine::Quaternion::identity());
  auto* body = dragon->AddComponent<gameplay::DragonController>();
  body->GroundLayer.value = 1u;
  body->MaxSpeed = 14.0f;
  // Called before the warm-up, so the switch to flight is not part of the timed frames.
  body->ForceFly();
  int frame = 0;
  for (; frame < 60; ++frame) engine::Engine::Step();
  for (auto _ : state) {
    Steer(++frame);
    engine::Engine::Step();
  }
}
BENCHMARK(BM_DragonFlightFrame);

}  // namespace
