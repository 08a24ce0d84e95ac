#include "gameplay/scripted/scripted_player.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/event_system.hpp"
#include "gameplay/damage/damage_manager.hpp"
#include "gameplay/player/my_third_person_character.hpp"
#include "gameplay/player/my_third_person_user_control.hpp"
#include "gameplay/player/transformation.hpp"
#include "gameplay/player/weapon_controller.hpp"
#include "kits/camera/free_look_camera.hpp"
#include "kits/controls/joystick.hpp"
#include "kits/controls/screen_area.hpp"
#include "kits/weapons/weapon_launcher.hpp"

namespace gameplay {

using engine::GameObject;
using engine::Input;
using engine::Mathf;
using engine::Vector2;
using engine::Vector3;

ROBOCITY_REGISTER(ScriptedPlayer, t) {
  t.Field("touch", &ScriptedPlayer::touch);
}

namespace {

constexpr float kRadToDeg = 57.2957795f;
constexpr float kAimReach = 100.0f;  // the robot aims at its feet + 100 x the camera's forward
constexpr float kShootingRange = 32.0f;
constexpr float kPointBlank = 2.5f;
constexpr float kEnemyPriorityRange = 50.0f;
constexpr float kAimTolerance = 3.0f;  // degrees
constexpr float kTooClose = 7.0f;
constexpr double kRepick = 1.0;  // seconds between target choices
constexpr double kTapGap = 0.4;
constexpr double kStuckAfter = 2.0;
constexpr float kProgressStep = 1.0f;  // metres nearer that count as getting on
constexpr float kPathReach = 2.0f;     // a path that ends this near the target leads to it
constexpr double kBlockedFor = 4.0;    // seconds with no way to the target and no shot at it
constexpr double kStalledFor = 10.0;   // seconds without getting nearer or doing any damage
constexpr double kLeaveFor = 30.0;     // seconds a target given up on is left alone
const char* const kTargetTags[] = {"RobotAI", "PoliceMan", "TrafficCar"};

const char* const kMoveStick = "Canvas/Controls/MoveJoystick";
const char* const kAimStick = "Canvas/Controls/AimJoystick";
const char* const kFireButton = "Canvas/Controls/PunchBtn";
const char* const kJumpButton = "Canvas/Controls/JumpBtn";
const char* const kGunButton = "Canvas/Controls/Gunbtn/GunBtn";
const char* const kFistsButton = "Canvas/Controls/Gunbtn/FistsBtn";
enum Finger { kMoveFinger = 11, kAimFinger = 12, kFireFinger = 13, kJumpFinger = 14 };

Vector3 Flat(Vector3 v) {
  return {v.x, 0.0f, v.z};
}

bool Alive(const GameObject& go) {
  if (!go.activeInHierarchy() || go.isDestroyPending()) return false;
  const auto* health = go.GetComponent<DamageManager>();
  return health != nullptr && health->hp > 0;
}

bool PartOf(const engine::Collider* collider, const GameObject& object) {
  return collider != nullptr && collider->transform()->IsChildOf(object.transform());
}

// Where a shot at `target` aims: a little above its feet (its body's middle).
Vector3 AimPoint(const GameObject& target) {
  return target.transform()->position() + Vector3::up() * 1.0f;
}

// Where the robot's shots leave from: its chosen weapon's muzzle (about its right hand's height
// when no weapon names one).
Vector3 Muzzle(const GameObject& robot) {
  if (const auto* weapons = robot.GetComponent<WeaponController>()) {
    const auto i = static_cast<std::size_t>(std::max(weapons->CurrentWeapon, 0));
    const kits::WeaponLauncher* launcher =
        i < weapons->Launchers.size() ? weapons->Launchers[i].Get() : nullptr;
    if (launcher != nullptr && launcher->muzzle) return launcher->muzzle->transform()->position();
    if (i < weapons->WeaponLists.size() && weapons->WeaponLists[i]) {
      return weapons->WeaponLists[i]->transform()->position();
    }
  }
  return robot.transform()->position() + Vector3::up() * 2.0f;
}

}  // namespace

void ScriptedPlayer::OnDisable() {
  ReleaseAll();
}

void ScriptedPlayer::ReleaseAll() {
  for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) Input::SetAxis(axis, 0);
  Input::ReleaseButton("GroundPunch");
  Input::ReleaseButton("Jump");
  for (int id : {kMoveFinger, kAimFinger, kFireFinger, kJumpFinger}) Input::EndTouch(id);
}

void ScriptedPlayer::Update() {
  if (!transformation_) transformation_ = FindObjectOfType<Transformation>();
  Transformation* t = transformation_.Get();
  GameObject* robot = t != nullptr ? t->Robot.Get() : nullptr;
  const auto* character =
      robot != nullptr ? robot->GetComponent<MyThirdPersonCharacter>() : nullptr;
  if (robot == nullptr || !robot->activeInHierarchy() || character == nullptr || character->dead ||
      engine::Time::timeScale() <= 0.0f) {
    ReleaseAll();
    return;
  }
  const double now = engine::Time::time();
  if (now >= nextPick_ || !target_ || !Alive(*target_) || GiveUpOnStalled(*robot, *target_)) {
    PickTarget(*robot);
    nextPick_ = now + kRepick;
  }
  GameObject* target = target_.Get();
  Apply(target != nullptr ? Steer(*robot, *target) : Controls{});
}

bool ScriptedPlayer::GivenUpOn(const GameObject& candidate) const {
  const double now = engine::Time::time();
  return std::any_of(left_.begin(), left_.end(), [&](const Left& entry) {
    return entry.target == &candidate && now < entry.until;
  });
}

bool ScriptedPlayer::GiveUpOnStalled(const GameObject& robot, GameObject& target) {
  const double now = engine::Time::time();
  const float distance =
      (target.transform()->position() - robot.transform()->position()).magnitude();
  const auto* health = target.GetComponent<DamageManager>();
  const int hp = health != nullptr ? health->hp : 0;
  Progress& p = progress_;
  if (p.target != &target) {
    p = {&target, distance, hp, now, -1};
    blocked_ = false;
    return false;
  }
  if (distance < p.nearest - kProgressStep || hp < p.hp) {
    p.nearest = std::min(p.nearest, distance);
    p.since = now;
  }
  p.hp = std::min(p.hp, hp);
  if (!blocked_) {
    p.blockedSince = -1;
  } else if (p.blockedSince < 0) {
    p.blockedSince = now;
  }
  const bool noWay = p.blockedSince >= 0 && now - p.blockedSince > kBlockedFor;
  if (!noWay && now - p.since <= kStalledFor) return false;

  std::erase_if(left_, [now](const Left& entry) { return !entry.target || now >= entry.until; });
  left_.push_back({&target, now + kLeaveFor});
  engine::Debug::Log("ScriptedPlayer: leaves " + target.name() + " for now (" +
                     (noWay ? "no way to it" : "no progress") + ")");
  p = {};
  blocked_ = false;
  return true;
}

void ScriptedPlayer::PickTarget(const GameObject& robot) {
  const Vector3 at = robot.transform()->position();
  GameObject* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const char* tag : kTargetTags) {
    const bool enemy = std::string_view(tag) != "TrafficCar";
    for (GameObject* candidate : GameObject::FindGameObjectsWithTag(tag)) {
      if (!Alive(*candidate) || GivenUpOn(*candidate)) continue;
      const float distance = (candidate->transform()->position() - at).magnitude();
      // Whoever shoots back comes first while near.
      const float score = enemy && distance < kEnemyPriorityRange ? distance - 1000.0f : distance;
      if (score < bestScore) {
        bestScore = score;
        best = candidate;
      }
    }
  }
  target_ = best;
}

ScriptedPlayer::Controls ScriptedPlayer::Steer(GameObject& robot, GameObject& target) {
  Controls c;
  const engine::Transform* body = robot.transform();
  const Vector3 feet = body->position();
  const Vector3 muzzle = Muzzle(robot);
  const Vector3 aim = AimPoint(target);
  const Vector3 toTarget = aim - muzzle;
  const float distance = toTarget.magnitude();

  // The camera direction whose aim point (feet + 100 x forward) lies on the line from the muzzle
  // through the target.
  const Vector3 d = toTarget.normalized();
  const Vector3 o = muzzle - feet;
  const float od = Vector3::Dot(o, d);
  const float s =
      -od + std::sqrt(std::max(0.0f, od * od - o.sqrMagnitude() + kAimReach * kAimReach));
  const Vector3 f = (o + d * s) / kAimReach;
  const float wantYaw = std::atan2(f.x, f.z) * kRadToDeg;
  const float wantTilt = -std::asin(Mathf::Clamp(f.y, -1.0f, 1.0f)) * kRadToDeg;
  float yawError = 0, tiltError = 0;
  if (auto* rig = transformation_->RoboCam.Get()) {
    yawError = Mathf::DeltaAngle(rig->yaw(), wantYaw);
    tiltError = wantTilt - rig->tilt();
    const float perFrame = rig->turnSpeed * std::max(engine::Time::deltaTime(), 1e-4f);
    c.lookX = Mathf::Clamp(yawError * 0.5f / perFrame, -1.0f, 1.0f);
    c.lookY = -Mathf::Clamp(tiltError * 0.5f / perFrame, -1.0f, 1.0f);
  }

  // Clear line of fire: the first thing the shot meets, the robot's own parts aside, is the target.
  bool clear = false;
  for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
           muzzle, d, distance + 2.0f, engine::Physics::kDefaultRaycastLayers,
           engine::QueryTriggerInteraction::Ignore)) {
    if (PartOf(hit.collider, robot)) continue;
    clear = PartOf(hit.collider, target);
    break;
  }

  auto* input = robot.GetComponent<MyThirdPersonUserControl>();
  const bool armed = input != nullptr && input->armed >= 1;
  const bool inRange = clear && distance < kShootingRange;
  const double now = engine::Time::time();
  // The trigger is let go before the gun goes away: "GroundPunch" held with bare hands is the
  // ground attack.
  if (inRange != armed && now >= nextTap_ && (inRange || !Input::GetButton("GroundPunch"))) {
    TapButton(inRange ? kGunButton : kFistsButton);
    nextTap_ = now + kTapGap;
  }
  const float bodyError = Mathf::DeltaAngle(body->eulerAngles().y, wantYaw);
  // Near targets take a wider cone: what matters is hitting a body about a metre across.
  const float tolerance = std::max(kAimTolerance, std::atan2(0.5f, distance) * kRadToDeg);
  c.fire = armed && inRange && std::fabs(yawError) < tolerance &&
           std::fabs(tiltError) < tolerance && std::fabs(bodyError) < 2 * tolerance;
  // Too close to aim well (the muzzle reaches into the target): step back while shooting.
  if (inRange && armed && distance < kTooClose) c.v = -1.0f;

  // Out of range or behind a wall: run there along the walkable streets.
  blocked_ = false;
  if (!inRange) {
    Vector3 next = target.transform()->position();
    if (auto mesh = engine::NavMesh::active()) {
      engine::NavMeshPath path = mesh->CalculatePath(feet, next);
      // Without a clear shot and with no path that ends at it (a target inside a building, on a
      // roof, off the streets) the robot cannot fight it from here.
      blocked_ = !clear && (path.corners.empty() ||
                            (path.status != engine::NavMeshPathStatus::PathComplete &&
                             Flat(path.corners.back() - next).magnitude() > kPathReach));
      for (const Vector3& corner : path.corners) {
        if (Flat(corner - feet).magnitude() > 1.5f) {
          next = corner;
          break;
        }
      }
    }
    Vector3 w = Flat(next - feet).normalized();
    // Right up against the target the muzzle is inside it and no shot can find it: step back.
    if (Flat(target.transform()->position() - feet).magnitude() < kPointBlank) {
      w = Flat(feet - target.transform()->position()).normalized();
    }
    if (armed) {
      c.h = Vector3::Dot(w, body->right());
      c.v = Vector3::Dot(w, body->forward());
    } else if (const engine::Camera* cam = engine::Camera::main()) {
      const engine::Transform* view = cam->transform();
      c.h = Vector3::Dot(w, Flat(view->right()).normalized());
      c.v = Vector3::Dot(w, Flat(view->forward()).normalized());
    }
    if ((feet - stuckAt_).magnitude() > 1.0f) {
      stuckAt_ = feet;
      stuckSince_ = now;
    } else if (now - stuckSince_ > kStuckAfter) {
      c.jump = true;
      stuckSince_ = now;
    }
  } else {
    stuckAt_ = feet;
    stuckSince_ = now;
  }
  return c;
}

void ScriptedPlayer::Apply(const Controls& c) {
  if (!touch) {
    Input::SetAxis("Horizontal", c.h);
    Input::SetAxis("Vertical", c.v);
    Input::SetAxis("Mouse X", c.lookX);
    Input::SetAxis("Mouse Y", c.lookY);
    if (c.fire != Input::GetButton("GroundPunch")) {
      c.fire ? Input::PressButton("GroundPunch") : Input::ReleaseButton("GroundPunch");
    }
    c.jump ? Input::PressButton("Jump") : Input::ReleaseButton("Jump");
    return;
  }
  const Vector2 move{c.h, c.v};
  const Vector2 look{c.lookX, c.lookY};
  Finger(kMoveFinger, kMoveStick, move, move.magnitude() > 0.05f);
  Finger(kAimFinger, kAimStick, look, look.magnitude() > 0.02f);
  Finger(kFireFinger, kFireButton, {}, c.fire);
  Finger(kJumpFinger, kJumpButton, {}, c.jump);
}

// A finger on a control: at its centre, or for a stick that far off it (in the stick's range).
void ScriptedPlayer::Finger(int id, const std::string& control, Vector2 offset, bool down) {
  const GameObject* go = down ? GameObject::Find(control) : nullptr;
  const auto area = go != nullptr ? kits::ScreenArea(*go) : std::nullopt;
  if (!area) {
    Input::EndTouch(id);
    return;
  }
  const engine::Rect& r = area->rect;
  Vector2 at{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  if (const auto* stick = go->GetComponent<kits::Joystick>()) {
    if (offset.magnitude() > 1.0f) offset = offset.normalized();
    at = at + offset * (stick->movementRange * area->scale * 0.98f);
  }
  Input::SetTouch(id, at);
}

// A press of a screen button: in touch mode a pointer press and release on it, as a finger taps
// it (played at the next frame starts); else the button's own press (what a click runs).
void ScriptedPlayer::TapButton(const std::string& path) {
  GameObject* go = GameObject::Find(path);
  auto* button = go != nullptr ? go->GetComponent<engine::Button>() : nullptr;
  if (button == nullptr || !button->IsInteractable()) return;
  // Queued pointer presses are played by a window only.
  const auto area = touch && !engine::Engine::headless() ? kits::ScreenArea(*go) : std::nullopt;
  if (!area) {
    button->Press();
    return;
  }
  const engine::Rect& r = area->rect;
  engine::EventSystem::QueueClick({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
}

}  // namespace gameplay
