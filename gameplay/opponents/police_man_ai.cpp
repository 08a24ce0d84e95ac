/*
 * Runs a policeman on foot. Update fires on the decision of the frame before, decides again, then
 * feeds the animator, turns and steers; LateUpdate aims the gun after that. Die sets the flag that
 * stops the work in Update and schedules DeadNDisappear by name, so a rename must change the
 * string too. The spawner is told in DeadNDisappear, and in OnDestroy for a policeman removed some
 * other way.
 */
#include "gameplay/opponents/police_man_ai.hpp"

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "gameplay/opponents/police_ai_spawner.hpp"

namespace gameplay {

ROBOCITY_REGISTER(PoliceManAI, t) {
  DescribeGunner(t);
  t.Field("navAgent", &PoliceManAI::navAgent)
      .Field("ThisAnim", &PoliceManAI::ThisAnim)
      .Field("PAIS", &PoliceManAI::PAIS)
      .FieldReader("none",
                   [](PoliceManAI& policeman, const nlohmann::json& value,
                      engine::FieldContext&) -> engine::FieldError {
                     // Negative numbers, fractions and anything above 32 bits are refused:
                     // 4294967295 passes, 4294967296 does not.
                     if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 0xFFFFFFFFu) {
                       return "expected a layer number, got " + value.dump();
                     }
                     policeman.none.value = value.get<std::uint32_t>();
                     return std::nullopt;
                   })
      .Method("Die", &PoliceManAI::Die)
      .Method("DeadNDisappear", &PoliceManAI::DeadNDisappear);
}

void PoliceManAI::Awake() {
  if (!ThisAnim) ThisAnim = GetComponent<engine::Animator>();
  if (!navAgent) navAgent = GetComponent<engine::NavMeshAgent>();
  StoreGunRotations();
  TargetOffsetToUse = TargetOffset;
  YPrevAngle = transform()->eulerAngles().y;
}

void PoliceManAI::OnEnable() {
  PickRandomWeapon();
}

void PoliceManAI::OnDisable() {
  HideWeapons();
}

void PoliceManAI::Update() {
  if (dead) {
    shoot = false;
    return;
  }
  // Runs before the new decision, so a shot leaves one Update after DecideShoot allowed it.
  if (shoot) LaunchWeapon();
  engine::Animator* anim = ThisAnim.Get();
  shoot = DecideShoot(anim);

  engine::NavMeshAgent* agent = navAgent.Get();
  // The speed check guards the division; the animator gets a share of full speed, such as 0.5 for
  // 2 out of 4.
  if (agent != nullptr && anim != nullptr && agent->speed > 0.0f) {
    anim->SetFloat("speed", agent->velocity().magnitude() / agent->speed);
  }
  engine::Transform* target = Target.Get();
  if (target != nullptr) {
    TurnYawToward(*transform(), target->position(), 6.0f * engine::Time::deltaTime());
  }
  // Measured after the turn and across the 0/360 seam: from 350 to 10 degrees gives 20, not -340.
  m_Yaw = engine::Mathf::DeltaAngle(YPrevAngle, transform()->eulerAngles().y);
  if (anim != nullptr) anim->SetFloat("yaw", m_Yaw);
  if (target != nullptr && agent != nullptr && agent->isActiveAndEnabled()) {
    agent->SetDestination(target->position());
  }
  YPrevAngle = transform()->eulerAngles().y;
}

void PoliceManAI::LateUpdate() {
  AimGun();
}

void PoliceManAI::Die() {
  // A second call would schedule a second DeadNDisappear.
  if (dead) return;
  dead = true;
  shoot = false;
  if (engine::NavMeshAgent* agent = navAgent.Get()) agent->SetEnabled(false);
  if (engine::Animator* anim = ThisAnim.Get()) anim->SetBool("dead", true);
  Invoke("DeadNDisappear", 3.0f);
}

void PoliceManAI::DeadNDisappear() {
  FallAsCorpse(*gameObject(), none.value);
  if (engine::NavMeshAgent* agent = navAgent.Get()) Destroy(agent);
  if (PoliceAISpawner* spawner = PAIS.Get()) spawner->PoliceManGone(this);
  Destroy(gameObject(), 3.0f);
}

void PoliceManAI::OnDestroy() {
  if (PoliceAISpawner* spawner = PAIS.Get()) spawner->PoliceManGone(this);
}

}  // namespace gameplay
