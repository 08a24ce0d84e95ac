#include "gameplay/player/kick_imact.hpp"

#include "engine/animation/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/log.hpp"
#include "gameplay/damage/damage.hpp"
#include "gameplay/damage/damage_manager.hpp"
#include "kits/pedestrians/commotion.hpp"
#include "menus/global_scripts.hpp"

namespace gameplay {

using engine::Vector3;

ROBOCITY_REGISTER(KickImact, t) {}

namespace {

constexpr float kTrafficPush = 150000000.0f;
constexpr float kTrafficLift = 1750000.0f;
constexpr float kTrafficSpin = 100000.0f;
constexpr float kPolicePush = 6000000.0f;
constexpr float kPoliceLift = 900000.0f;
constexpr float kPoliceSpin = 1000000.0f;
constexpr int kKickDamage = 50;
constexpr float kKickCloses = 0.48f;
// People this near a car that is kicked run from it, as from any other hard impact.
constexpr float kKickAlarmRadius = 15.0f;

// Level indexes whose free-mode target kind is the police car.
bool PoliceCarLevel(int level) {
  return level == 2 || level == 5 || level == 8;
}

}  // namespace

void KickImact::Awake() {}

engine::Animator* KickImact::RobotAnimator() const {
  return transform()->root()->gameObject()->GetComponent<engine::Animator>();
}

void KickImact::Close() {
  if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
}

void KickImact::Update() {
  const engine::Animator* anim = RobotAnimator();
  if (anim == nullptr) return;
  const engine::AnimatorStateInfo state = anim->GetCurrentAnimatorStateInfo(0);
  if (state.IsName("KB_p_MidKickFront_R") && state.normalizedTime > kKickCloses) Close();
}

void KickImact::OnTriggerEnter(engine::Collider* other) {
  // Two cars met in the same physics step: the first one closed the volume.
  const auto* volume = GetComponent<engine::BoxCollider>();
  if (volume != nullptr && !volume->enabled()) return;
  const engine::GameObject* hit = other->gameObject();
  if (hit->CompareTag("PoliceMan")) {
    KickPoliceman(*hit);
    return;
  }
  engine::Rigidbody* body = other->attachedRigidbody();
  if (body == nullptr) return;
  const engine::Transform* robot = transform()->root();
  const Vector3 carForward = body->transform()->forward();
  auto* damage = body->gameObject()->GetComponent<DamageManager>();
  if (hit->CompareTag("TrafficCar")) {
    body->AddForce(robot->forward() * kTrafficPush + robot->up() * kTrafficLift);
    body->AddRelativeTorque(carForward * kTrafficSpin);
    if (damage != nullptr) {
      engine::Debug::Log("bbbbbbbb");
      damage->ApplyDamageFrom(kKickDamage, robot->gameObject());
    }
  } else if (hit->CompareTag("PoliceCar")) {
    body->isKinematic = false;
    body->useGravity = true;
    body->AddForce(robot->forward() * kPolicePush + robot->up() * kPoliceLift);
    body->AddRelativeTorque(carForward * kPoliceSpin);
    if (damage != nullptr) {
      if (PoliceCarLevel(GlobalScripts::state.CurrLevelIndex))
        GlobalScripts::state.enemydead = true;
      damage->ApplyDamageFrom(kKickDamage, robot->gameObject());
    }
  } else {
    return;
  }
  Close();
  kits::Commotion::Raise(body->transform()->position(), kKickAlarmRadius);
  if (auto* sound = GetComponent<engine::AudioSource>()) sound->Play();
}

// A policeman on foot is knocked down by a kick as by a shot: the same damage as a car takes,
// without the push (he walks on the navigation mesh, not on physics).
void KickImact::KickPoliceman(const engine::GameObject& policeman) {
  DamageManager* health = HealthOf(policeman);
  if (health == nullptr || health->hp <= 0) return;
  MarkTargetKindHit(*health->gameObject());
  health->ApplyDamageFrom(kKickDamage, transform()->root()->gameObject());
  Close();
  kits::Commotion::Raise(policeman.transform()->position(), kKickAlarmRadius);
  if (auto* sound = GetComponent<engine::AudioSource>()) sound->Play();
}

}  // namespace gameplay
