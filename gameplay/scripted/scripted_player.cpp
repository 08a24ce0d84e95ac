#include "gameplay/scripted/scripted_player.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/math/random.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen_marks.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/event_system.hpp"
#include "gameplay/damage/damage_manager.hpp"
#include "gameplay/flow/objective_handler.hpp"
#include "gameplay/player/dragon_controller.hpp"
#include "gameplay/player/hand_pick_up.hpp"
#include "gameplay/player/my_third_person_character.hpp"
#include "gameplay/player/my_third_person_user_control.hpp"
#include "gameplay/player/street_keeper.hpp"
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
  t.Field("touch", &ScriptedPlayer::touch)
      .Field("sighted", &ScriptedPlayer::sighted)
      .Field("moves", &ScriptedPlayer::moves);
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
// Melee: how far in front of the robot's knee a kick reaches, the gap between kicks, and how far
// a car is carried and from how near it is thrown.
constexpr float kKickReach = 1.8f;
constexpr double kKickGap = 1.2;
constexpr float kCarryAtLeast = 10.0f;
constexpr float kThrowFrom = 34.0f;
constexpr float kThrowAim = 2.5f;  // degrees
// The dragon: how near it breathes fire, from how far it flies, how high it cruises and how it
// keeps clear of what is ahead.
constexpr float kFireRange = 11.0f;
constexpr float kFlyBeyond = 25.0f;
constexpr float kCruise = 6.0f;
constexpr float kLookAhead = 14.0f;
// Sight: how far a person makes out an opponent, and how long one out of sight is remembered.
constexpr float kSightRange = 110.0f;
constexpr double kRemember = 4.0;

const char* const kGunTags[] = {"RobotAI", "PoliceMan", "TrafficCar"};
const char* const kFireTags[] = {"RobotAI", "PoliceMan", "PoliceCar", "TrafficCar"};
const char* const kKickTags[] = {"PoliceMan", "PoliceCar", "TrafficCar"};
const char* const kLiftTags[] = {"TrafficCar", "PoliceCar"};

const char* const kMoveStick = "Canvas/Controls/MoveJoystick";
const char* const kAimStick = "Canvas/Controls/AimJoystick";
const char* const kFireButton = "Canvas/Controls/PunchBtn";
const char* const kJumpButton = "Canvas/Controls/JumpBtn";
const char* const kKickButton = "Canvas/Controls/KickBtn";
const char* const kGunButton = "Canvas/Controls/Gunbtn/GunBtn";
const char* const kFistsButton = "Canvas/Controls/Gunbtn/FistsBtn";
const char* const kPickButton = "Canvas/Controls/CarPickBtn";
const char* const kThrowButton = "Canvas/Controls/CarThrowBtn";
const char* const kCarButton = "Canvas/Controls/TransformBtn/CarBtn";
const char* const kDragonButton = "Canvas/Controls/TransformBtn/DragonBtn";
const char* const kDragonMoveStick = "Canvas/DragonControls/MoveJoystick";
const char* const kDragonAimStick = "Canvas/DragonControls/AimJoystick";
const char* const kDragonFire = "Canvas/DragonControls/FireBtn";
const char* const kDragonJump = "Canvas/DragonControls/JumpBtn";
const char* const kDragonUp = "Canvas/DragonControls/UpBtn";
const char* const kDragonDown = "Canvas/DragonControls/DownBtn";
enum Finger {
  kMoveFinger = 11,
  kAimFinger = 12,
  kFireFinger = 13,
  kJumpFinger = 14,
  kKickFinger = 15,
  kUpFinger = 16,
  kDownFinger = 17
};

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
Vector3 AimPoint(Vector3 feet) {
  return feet + Vector3::up() * 1.0f;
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

float YawOf(Vector3 direction) {
  return std::atan2(direction.x, direction.z) * kRadToDeg;
}

// The first thing a ray meets, the caster's own parts and trigger volumes aside.
const engine::RaycastHit* FirstHit(const std::vector<engine::RaycastHit>& hits,
                                   const GameObject& self) {
  for (const engine::RaycastHit& hit : hits) {
    if (!PartOf(hit.collider, self)) return &hit;
  }
  return nullptr;
}

// A kind the level still asks for (every kind in free mode).
bool StillWanted(std::string_view tag) {
  const ObjectiveHandler* goals = LiveObjectives();
  if (goals == nullptr) return true;
  const AssociatedCount wanted = goals->Targets();
  if (tag == "RobotAI") return goals->robotCount < wanted.robotAiCount;
  if (tag == "PoliceMan") return goals->policeCount < wanted.policeAiCount;
  return goals->carCrashCount < wanted.carCount;
}

}  // namespace

bool ScriptedPlayer::Allows(std::string_view move) const {
  if (moves.empty()) return move == (body == Body::Dragon ? "fire" : "gun");
  return std::find(moves.begin(), moves.end(), move) != moves.end();
}

void ScriptedPlayer::OnDisable() {
  ReleaseAll();
}

void ScriptedPlayer::ReleaseAll() {
  for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) Input::SetAxis(axis, 0);
  for (const char* button : {"GroundPunch", "Jump", "Fire", "Up", "Down", "kick"}) {
    if (Input::GetButton(button)) Input::ReleaseButton(button);
  }
  for (int id :
       {kMoveFinger, kAimFinger, kFireFinger, kJumpFinger, kKickFinger, kUpFinger, kDownFinger}) {
    Input::EndTouch(id);
  }
}

GameObject* ScriptedPlayer::BodyOut(Transformation& t) const {
  if (GameObject* robot = t.Robot.Get(); robot != nullptr && robot->activeInHierarchy()) {
    return robot;
  }
  for (const Transformed& vehicle : t.TransformedList) {
    if (GameObject* go = vehicle.TransformedObj.Get(); go != nullptr && go->activeInHierarchy()) {
      return go;
    }
  }
  return nullptr;
}

bool ScriptedPlayer::ChangeBody(Transformation& t, GameObject& out) {
  const bool robotOut = &out == t.Robot.Get();
  const bool dragonOut = out.GetComponent<DragonController>() != nullptr;
  const bool wanted = body == Body::Robot    ? robotOut
                      : body == Body::Dragon ? dragonOut
                                             : !robotOut && !dragonOut;
  if (wanted) return false;
  const double now = engine::Time::time();
  if (now >= nextTap_) {
    nextTap_ = now + kTapGap * 3;
    if (robotOut) {
      TapButton(body == Body::Dragon ? kDragonButton : kCarButton);
    } else if (t.TransformedList.size() > static_cast<std::size_t>(t.currentId) &&
               t.TransformedList[static_cast<std::size_t>(t.currentId)].Controls) {
      // The vehicle's own robot button.
      GameObject* controls =
          t.TransformedList[static_cast<std::size_t>(t.currentId)].Controls.Get();
      if (engine::Transform* robotButton = controls->transform()->Find("RobotBtn")) {
        TapButton(robotButton->gameObject());
      }
    }
  }
  return true;
}

void ScriptedPlayer::Update() {
  if (!transformation_) transformation_ = FindObjectOfType<Transformation>();
  Transformation* t = transformation_.Get();
  GameObject* out = t != nullptr ? BodyOut(*t) : nullptr;
  const auto* character = out != nullptr ? out->GetComponent<MyThirdPersonCharacter>() : nullptr;
  const auto* dragon = out != nullptr ? out->GetComponent<DragonController>() : nullptr;
  const bool robotOut = out != nullptr && out == t->Robot.Get();
  const auto* health = out != nullptr ? out->GetComponent<DamageManager>() : nullptr;
  const bool dead = out == nullptr || (robotOut && (character == nullptr || character->dead)) ||
                    (health != nullptr && health->hp <= 0);
  if (dead || engine::Time::timeScale() <= 0.0f) {
    ReleaseAll();
    return;
  }
  if (ChangeBody(*t, *out)) {
    ReleaseAll();
    return;
  }
  if (sighted) Look();
  const double now = engine::Time::time();
  if (now >= nextPick_ || !target_ || !Alive(*target_) || GiveUpOnStalled(*out, *target_)) {
    PickTarget(*out);
    nextPick_ = now + kRepick;
  }
  if (GameObject* burnt = burning_.Get(); burnt != nullptr && !Alive(*burnt)) {
    engine::Debug::Log("ScriptedPlayer: the dragon's fire destroyed " + burnt->name());
    burning_ = nullptr;
  }
  GameObject* target = target_.Get();
  Controls c;
  if (target == nullptr) {
    if (sighted || carrying_) c = Wander(*out);
  } else if (dragon != nullptr) {
    c = SteerDragon(*out, *target);
  } else if (Allows("gun")) {
    c = Steer(*out, *target);
  } else {
    c = SteerMelee(*out, *target);
  }
  Apply(c, dragon != nullptr);
}

bool ScriptedPlayer::GivenUpOn(const GameObject& candidate) const {
  const double now = engine::Time::time();
  return std::any_of(left_.begin(), left_.end(), [&](const Left& entry) {
    return entry.target == &candidate && now < entry.until;
  });
}

bool ScriptedPlayer::Noticed(const GameObject& candidate) const {
  const double now = engine::Time::time();
  return std::any_of(seen_.begin(), seen_.end(), [&](const Seen& s) {
    return s.target == &candidate && now - s.since >= kReaction && now - s.last <= kRemember;
  });
}

bool ScriptedPlayer::InSight(const GameObject& candidate, const engine::Transform& camera) const {
  const Vector3 eye = camera.position();
  const Vector3 centre = AimPoint(candidate.transform()->position());
  const Vector3 to = centre - eye;
  const float distance = to.magnitude();
  if (distance > kSightRange) return false;
  // Hidden when something else stands between the camera and the opponent's middle: a building,
  // a wall, another car. The player's own body does not hide it (the camera looks past it).
  for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
           eye, to / std::max(distance, 1e-3f), distance, engine::Physics::kDefaultRaycastLayers,
           engine::QueryTriggerInteraction::Ignore)) {
    if (hit.collider == nullptr) continue;
    if (PartOf(hit.collider, candidate)) return true;
    if (hit.collider->gameObject()->CompareTag("Player") ||
        (hit.collider->attachedRigidbody() != nullptr &&
         hit.collider->attachedRigidbody()->gameObject()->CompareTag("Player"))) {
      continue;
    }
    return false;
  }
  return true;
}

// What the frame shows: every opponent whose meshes are drawn inside the picture and that no
// building hides; each is noticed a reaction time after it came into sight.
void ScriptedPlayer::Look() {
  const engine::Camera* cam = engine::Camera::main();
  if (cam == nullptr) return;
  const double now = engine::Time::time();
  static const std::vector<std::string> kTags = {"RobotAI", "PoliceMan", "PoliceCar", "TrafficCar"};
  for (const engine::ScreenMark& mark :
       engine::MarkTagged(kTags, *cam, engine::Screen::width, engine::Screen::height)) {
    if (!mark.visible()) continue;
    GameObject* candidate = nullptr;
    for (GameObject* go : GameObject::FindGameObjectsWithTag(mark.tag)) {
      if (go->name() == mark.name &&
          (go->transform()->position() - mark.position).magnitude() < 1e-3f) {
        candidate = go;
        break;
      }
    }
    if (candidate == nullptr || !InSight(*candidate, *cam->transform())) continue;
    auto known = std::find_if(seen_.begin(), seen_.end(),
                              [&](const Seen& s) { return s.target == candidate; });
    if (known == seen_.end()) {
      seen_.push_back({candidate, now, now, candidate->transform()->position()});
    } else {
      // Out of sight longer than a glance: noticed afresh.
      if (now - known->last > 0.2) known->since = now;
      known->last = now;
      known->at = candidate->transform()->position();
    }
  }
  std::erase_if(seen_, [now](const Seen& s) { return !s.target || now - s.last > kRemember; });
}

Vector3 ScriptedPlayer::Where(const GameObject& target) const {
  if (!sighted) return target.transform()->position();
  for (const Seen& s : seen_) {
    if (s.target == &target) return s.at;
  }
  return target.transform()->position();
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

void ScriptedPlayer::PickTarget(const GameObject& self) {
  const Vector3 at = self.transform()->position();
  GameObject* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  const bool melee = !Allows("gun") && self.GetComponent<DragonController>() == nullptr;
  // Lifting comes first when throwing is allowed and nothing is held; the throw's target is
  // chosen while carrying.
  const bool lift = melee && Allows("throw") && !carrying_ && !Allows("kick");
  std::vector<const char*> tags;
  if (lift) {
    tags.assign(std::begin(kLiftTags), std::end(kLiftTags));
  } else if (melee && !carrying_) {
    tags.assign(std::begin(kKickTags), std::end(kKickTags));
  } else if (melee || self.GetComponent<DragonController>() != nullptr) {
    tags.assign(std::begin(kFireTags), std::end(kFireTags));
  } else {
    tags.assign(std::begin(kGunTags), std::end(kGunTags));
  }
  const GameObject* held = nullptr;
  if (const auto* hand = self.GetComponentInChildren<HandPickUp>()) held = hand->Car.Get();
  for (const char* tag : tags) {
    const bool enemy = std::string_view(tag) == "RobotAI" || std::string_view(tag) == "PoliceMan";
    for (GameObject* candidate : GameObject::FindGameObjectsWithTag(tag)) {
      if (candidate == held || !Alive(*candidate) || GivenUpOn(*candidate)) continue;
      if (sighted && !Noticed(*candidate)) continue;
      const float distance = (Where(*candidate) - at).magnitude();
      // A car carried is thrown at something far enough to have carried it some way.
      if (carrying_ && (Where(*candidate) - liftedAt_).magnitude() < kCarryAtLeast + kThrowFrom) {
        continue;
      }
      // Whoever shoots back comes first while near; what the level no longer asks for last.
      float score =
          enemy && !melee && distance < kEnemyPriorityRange ? distance - 1000.0f : distance;
      if (!StillWanted(tag)) score += 2000.0f;
      // A car carried goes at another car first.
      if (carrying_ && std::string_view(tag) != "TrafficCar" &&
          std::string_view(tag) != "PoliceCar") {
        score += 500.0f;
      }
      if (score < bestScore) {
        bestScore = score;
        best = candidate;
      }
    }
  }
  target_ = best;
}

void ScriptedPlayer::LookToward(Controls& c, float yaw, float tilt) const {
  kits::FreeLookCamera* rig = transformation_ ? transformation_->RoboCam.Get() : nullptr;
  if (rig == nullptr) return;
  const float yawError = Mathf::DeltaAngle(rig->yaw(), yaw);
  const float tiltError = tilt - rig->tilt();
  const float perFrame = rig->turnSpeed * std::max(engine::Time::deltaTime(), 1e-4f);
  c.lookX = Mathf::Clamp(yawError * 0.5f / perFrame, -1.0f, 1.0f);
  c.lookY = -Mathf::Clamp(tiltError * 0.5f / perFrame, -1.0f, 1.0f);
}

void ScriptedPlayer::RunToward(Controls& c, const GameObject& self, Vector3 point) {
  const Vector3 feet = self.transform()->position();
  Vector3 next = point;
  if (auto mesh = engine::NavMesh::active()) {
    engine::NavMeshPath path = mesh->CalculatePath(feet, point);
    for (const Vector3& corner : path.corners) {
      if (Flat(corner - feet).magnitude() > 1.5f) {
        next = corner;
        break;
      }
    }
  }
  const Vector3 w = Flat(next - feet).normalized();
  if (const engine::Camera* cam = engine::Camera::main()) {
    const engine::Transform* view = cam->transform();
    c.h = Vector3::Dot(w, Flat(view->right()).normalized());
    c.v = Vector3::Dot(w, Flat(view->forward()).normalized());
  }
  const double now = engine::Time::time();
  if ((feet - stuckAt_).magnitude() > 1.0f) {
    stuckAt_ = feet;
    stuckSince_ = now;
  } else if (now - stuckSince_ > kStuckAfter) {
    c.jump = true;
    stuckSince_ = now;
  }
}

// Nothing in sight: look round and walk on along the streets, as a person searching would.
ScriptedPlayer::Controls ScriptedPlayer::Wander(GameObject& self) {
  Controls c;
  const double now = engine::Time::time();
  const Vector3 feet = self.transform()->position();
  if (!wandering_ || now >= wanderUntil_ || Flat(wanderTo_ - feet).magnitude() < 4.0f) {
    std::vector<GameObject*> points;
    for (const char* group : {"City/RobotSpawnPoints", "City/PoliceSpawnPoints"}) {
      if (GameObject* parent = GameObject::Find(group)) {
        for (int i = 0; i < parent->transform()->childCount(); ++i) {
          points.push_back(parent->transform()->GetChild(i)->gameObject());
        }
      }
    }
    wanderTo_ = points.empty()
                    ? feet + Vector3{20, 0, 0}
                    : points[engine::Random::Below(points.size())]->transform()->position();
    wanderUntil_ = now + 20.0;
    wandering_ = true;
  }
  if (self.GetComponent<DragonController>() == nullptr) RunToward(c, self, wanderTo_);
  // Sweeps the view round while walking.
  if (auto* rig = transformation_ ? transformation_->RoboCam.Get() : nullptr) {
    LookToward(c, rig->yaw() + 40.0f, 10.0f);
    c.lookX *= 0.5f;
  }
  return c;
}

ScriptedPlayer::Controls ScriptedPlayer::Steer(GameObject& robot, GameObject& target) {
  Controls c;
  const engine::Transform* body = robot.transform();
  const Vector3 feet = body->position();
  const Vector3 muzzle = Muzzle(robot);
  const Vector3 aim = AimPoint(Where(target));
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
  const float wantYaw = YawOf(f);
  const float wantTilt = -std::asin(Mathf::Clamp(f.y, -1.0f, 1.0f)) * kRadToDeg;
  float yawError = 0, tiltError = 0;
  if (auto* rig = transformation_->RoboCam.Get()) {
    yawError = Mathf::DeltaAngle(rig->yaw(), wantYaw);
    tiltError = wantTilt - rig->tilt();
  }
  LookToward(c, wantYaw, wantTilt);

  // Clear line of fire: the first thing the shot meets, the robot's own parts aside, is the target.
  bool clear = false;
  if (const engine::RaycastHit* hit =
          FirstHit(engine::Physics::RaycastAll(muzzle, d, distance + 2.0f,
                                               engine::Physics::kDefaultRaycastLayers,
                                               engine::QueryTriggerInteraction::Ignore),
                   robot)) {
    clear = PartOf(hit->collider, target);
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
    Vector3 next = Where(target);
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

// Bare hands: walk up to the target and kick it, or lift a car, carry it and throw it at the
// next target.
ScriptedPlayer::Controls ScriptedPlayer::SteerMelee(GameObject& robot, GameObject& target) {
  Controls c;
  const engine::Transform* body = robot.transform();
  const Vector3 feet = body->position();
  const double now = engine::Time::time();
  auto* input = robot.GetComponent<MyThirdPersonUserControl>();
  if (input != nullptr && input->armed >= 1 && now >= nextTap_) {
    TapButton(kFistsButton);
    nextTap_ = now + kTapGap;
  }
  const auto* hand = robot.GetComponentInChildren<HandPickUp>();
  const GameObject* throwButton = GameObject::Find(kThrowButton);
  const bool holding = hand != nullptr && hand->Car;
  const Vector3 there = Where(target);
  const Vector3 flatTo = Flat(there - feet);
  const float distance = flatTo.magnitude();
  LookToward(c, YawOf(flatTo), 12.0f);
  blocked_ = false;

  if (holding) {
    if (!carrying_) {
      carrying_ = true;
      liftedAt_ = feet;
      nextPick_ = now;  // a new target: what to throw it at
      return c;
    }
    if (distance > kThrowFrom) {
      RunToward(c, robot, there);
      return c;
    }
    // Near enough: turn on the spot until the body faces it, then throw.
    const float bodyError = Mathf::DeltaAngle(body->eulerAngles().y, YawOf(flatTo));
    if (const engine::Camera* cam = engine::Camera::main()) {
      const Vector3 w = flatTo.normalized() * 0.08f;
      c.h = Vector3::Dot(w, Flat(cam->transform()->right()).normalized());
      c.v = Vector3::Dot(w, Flat(cam->transform()->forward()).normalized());
    }
    if (std::fabs(bodyError) < kThrowAim && throwButton != nullptr &&
        throwButton->activeInHierarchy() && now >= nextTap_) {
      const auto* health = target.GetComponent<DamageManager>();
      throwTargetHp_ = health != nullptr ? health->hp : 0;
      throwAt_ = &target;
      engine::Debug::Log("ScriptedPlayer: throws " + hand->Car->name() + " at " + target.name() +
                         " after carrying it " +
                         std::to_string(static_cast<int>(Flat(feet - liftedAt_).magnitude())) +
                         " m");
      TapButton(kThrowButton);
      nextTap_ = now + kTapGap * 4;
    }
    return c;
  }
  if (carrying_ && !holding) {
    carrying_ = false;
    nextPick_ = now;
  }
  if (GameObject* kicked = kicked_.Get()) {
    const auto* health = kicked->GetComponent<DamageManager>();
    if (health != nullptr && health->hp < kickedHp_) {
      engine::Debug::Log("ScriptedPlayer: the kick hurt " + kicked->name());
      kicked_ = nullptr;
    }
  }
  if (GameObject* struck = throwAt_.Get()) {
    const auto* health = struck->GetComponent<DamageManager>();
    if (health != nullptr && health->hp < throwTargetHp_) {
      engine::Debug::Log("ScriptedPlayer: the thrown car damaged " + struck->name());
      throwAt_ = nullptr;
    }
  }

  // A car to lift is one the pick button offers.
  const GameObject* pickButton = GameObject::Find(kPickButton);
  const bool canLift =
      Allows("throw") && (target.CompareTag("TrafficCar") || target.CompareTag("PoliceCar"));
  if (canLift && pickButton != nullptr && pickButton->activeInHierarchy() && distance < 6.0f &&
      now >= nextTap_) {
    TapButton(kPickButton);
    nextTap_ = now + kTapGap * 4;
    return c;
  }
  // In reach of the foot: a kick.
  if (Allows("kick") && now >= nextKick_) {
    const Vector3 knee = feet + Vector3::up() * 0.6f;
    const Vector3 ahead = body->forward();
    if (const engine::RaycastHit* hit =
            FirstHit(engine::Physics::RaycastAll(knee, ahead, kKickReach + 0.6f,
                                                 engine::Physics::kDefaultRaycastLayers,
                                                 engine::QueryTriggerInteraction::Ignore),
                     robot);
        hit != nullptr && PartOf(hit->collider, target)) {
      c.kick = true;
      nextKick_ = now + kKickGap;
      const auto* health = target.GetComponent<DamageManager>();
      kicked_ = &target;
      kickedHp_ = health != nullptr ? health->hp : 0;
      return c;
    }
  }
  // Walk at it (the body turns the way it walks); right up against it, keep turning onto it.
  if (distance > 0.5f) RunToward(c, robot, there);
  if (distance < 3.5f) {
    c.h *= 0.3f;
    c.v *= 0.3f;
  }
  return c;
}

// The dragon: fly to the target over what stands in the way, come down near it and breathe fire
// at it.
ScriptedPlayer::Controls ScriptedPlayer::SteerDragon(GameObject& self, GameObject& target) {
  Controls c;
  const engine::Transform* body = self.transform();
  const Vector3 at = body->position();
  const Vector3 there = Where(target);
  const Vector3 flatTo = Flat(there - at);
  const float distance = flatTo.magnitude();
  const float wantYaw = YawOf(flatTo);
  LookToward(c, wantYaw, 15.0f);
  const auto* dragon = self.GetComponent<DragonController>();
  const double now = engine::Time::time();

  // Height above what is below, and whether something stands close ahead.
  float height = 0.0f;
  if (const engine::RaycastHit* below =
          FirstHit(engine::Physics::RaycastAll(at + Vector3::up() * 0.5f, Vector3::down(), 200.0f,
                                               engine::Physics::kDefaultRaycastLayers,
                                               engine::QueryTriggerInteraction::Ignore),
                   self)) {
    height = below->distance - 0.5f;
    below_ = below->collider != nullptr && IsBuilding(*below->collider->gameObject())
                 ? below->collider->gameObject()
                 : nullptr;
  }
  const Vector3 forward = Flat(body->forward()).normalized();
  bool wallAhead = false;
  // Only what stands between it and the target is in the way.
  const float lookAhead = std::min(kLookAhead, distance - 1.0f);
  for (float rise : {0.8f, 2.5f}) {
    if (lookAhead <= 0.0f) break;
    if (const engine::RaycastHit* hit =
            FirstHit(engine::Physics::RaycastAll(at + Vector3::up() * rise, forward, lookAhead,
                                                 engine::Physics::kDefaultRaycastLayers,
                                                 engine::QueryTriggerInteraction::Ignore),
                     self);
        hit != nullptr && !PartOf(hit->collider, target) &&
        hit->collider->attachedRigidbody() == nullptr) {
      wallAhead = true;
    }
  }

  const float bodyError = Mathf::DeltaAngle(body->eulerAngles().y, wantYaw);
  const bool facing = std::fabs(bodyError) < 12.0f;
  const bool near = distance < kFireRange;
  // Moves are camera-relative: full stick along the camera once it looks the right way.
  if (const engine::Camera* cam = engine::Camera::main()) {
    const Vector3 w = flatTo.normalized() * (near ? 0.15f : 1.0f);
    c.h = Vector3::Dot(w, Flat(cam->transform()->right()).normalized());
    c.v = Vector3::Dot(w, Flat(cam->transform()->forward()).normalized());
  }
  if (dragon == nullptr) return c;
  if (!dragon->inAir) {
    // On the ground: take off for a far target or a wall in the way, else walk up and breathe.
    if ((distance > kFlyBeyond || wallAhead) && now >= nextTap_ && height < 0.5f) {
      c.jump = true;
      nextTap_ = now + 2.0;
    }
    // Up on a roof above it: walk off the edge toward it.
    if (at.y - there.y > 4.0f) {
      if (const engine::Camera* cam = engine::Camera::main()) {
        const Vector3 w = flatTo.normalized();
        c.h = Vector3::Dot(w, Flat(cam->transform()->right()).normalized());
        c.v = Vector3::Dot(w, Flat(cam->transform()->forward()).normalized());
      }
      return c;
    }
    c.fire = near && facing;
    if (c.fire) burning_ = &target;
    return c;
  }
  // Flying: climb while a wall is ahead (standing still against it), keep low over the streets,
  // come down to the ground by the target. "Up" and "Down" speed the climb or the dive up step by
  // step, and neither levels the flight out: a steady climb is one held near its speed.
  float wantClimb = 0.0f;
  if (wallAhead) {
    wantClimb = 5.0f;
    c.h *= 0.05f;
    c.v *= 0.05f;
  } else if (distance > kFlyBeyond) {
    if (height < kCruise - 1.0f) wantClimb = 3.0f;
    if (height > kCruise + 8.0f) wantClimb = -5.0f;
  } else {
    wantClimb = -5.0f;
  }
  if (wallAhead && height > 3.0f) climbingOver_ = true;
  if (climbingOver_ && !wallAhead && below_) {
    climbingOver_ = false;
    engine::Debug::Log("ScriptedPlayer: the dragon flies over " + below_->name());
  }
  const auto* rb = self.GetComponent<engine::Rigidbody>();
  const float vy = rb != nullptr ? rb->velocity().y : 0.0f;
  // Held up while trying to come down (caught on a roof's edge): slide off forward.
  if (wantClimb < 0.0f && height > 2.0f && std::fabs(vy) < 0.3f) {
    if (hungSince_ > 0 && now - hungSince_ > 1.0) {
      c.h = 0;
      c.v = 1.0f;
    }
    if (hungSince_ <= 0) hungSince_ = now;
  } else {
    hungSince_ = 0;
  }
  if (wantClimb > 0.0f) {
    c.up = vy < wantClimb;
    c.down = !c.up;
  } else if (wantClimb < 0.0f) {
    c.down = vy > wantClimb;
    c.up = !c.down;
  }
  c.fire = near && facing;
  if (c.fire) burning_ = &target;
  return c;
}

void ScriptedPlayer::Apply(const Controls& c, bool dragon) {
  const char* fireName = dragon ? "Fire" : "GroundPunch";
  if (!touch) {
    Input::SetAxis("Horizontal", c.h);
    Input::SetAxis("Vertical", c.v);
    Input::SetAxis("Mouse X", c.lookX);
    Input::SetAxis("Mouse Y", c.lookY);
    auto hold = [](const char* name, bool down) {
      if (down != Input::GetButton(name))
        down ? Input::PressButton(name) : Input::ReleaseButton(name);
    };
    hold(fireName, c.fire);
    hold(dragon ? "GroundPunch" : "Fire", false);
    hold("Up", c.up);
    hold("Down", c.down);
    hold("kick", c.kick);
    c.jump ? Input::PressButton("Jump") : Input::ReleaseButton("Jump");
    return;
  }
  const Vector2 move{c.h, c.v};
  const Vector2 look{c.lookX, c.lookY};
  Finger(kMoveFinger, dragon ? kDragonMoveStick : kMoveStick, move, move.magnitude() > 0.05f);
  Finger(kAimFinger, dragon ? kDragonAimStick : kAimStick, look, look.magnitude() > 0.02f);
  Finger(kFireFinger, dragon ? kDragonFire : kFireButton, {}, c.fire);
  Finger(kJumpFinger, dragon ? kDragonJump : kJumpButton, {}, c.jump);
  Finger(kKickFinger, kKickButton, {}, c.kick && !dragon);
  Finger(kUpFinger, kDragonUp, {}, c.up && dragon);
  Finger(kDownFinger, kDragonDown, {}, c.down && dragon);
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
  TapButton(GameObject::Find(path));
}

void ScriptedPlayer::TapButton(GameObject* go) {
  auto* button = go != nullptr ? go->GetComponent<engine::Button>() : nullptr;
  if (button == nullptr || !button->IsInteractable() || !go->activeInHierarchy()) return;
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
