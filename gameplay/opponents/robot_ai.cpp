/*
 * Drives an enemy robot through its two forms and its death. Update chases the target and, once
 * near enough, switches the state to robot and starts the car model's animation;
 * TransformationComplete then swaps the models. Die splits by form: a robot plays its death and
 * falls later through DeadNDisappear, while a car hands its explosion to the DamageManager, whose
 * destruction step can call Die again. The dead flag ends both the chase and that loop.
 */
#include "gameplay/opponents/robot_ai.hpp"

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/platform/log.hpp"
#include "gameplay/damage/damage_manager.hpp"
#include "gameplay/opponents/gunner.hpp"
#include "gameplay/opponents/humanoid_ai.hpp"

namespace gameplay {

ROBOCITY_REGISTER(RobotAI, t) {
  t.Field("TransformState", &RobotAI::TransformState)
      .Field("navAgent", &RobotAI::navAgent)
      .Field("TargetDistance", &RobotAI::TargetDistance)
      .Field("TransformableBot", &RobotAI::TransformableBot)
      .Field("TransformableBotAnim", &RobotAI::TransformableBotAnim)
      .Field("HumanoidAI", &RobotAI::HumanoidAI)
      .Field("HumanoidAIAnim", &RobotAI::HumanoidAIAnim)
      .Field("CarDeadEffect", &RobotAI::CarDeadEffect)
      .FieldReader("none",
                   [](RobotAI& robot, const nlohmann::json& value,
                      engine::FieldContext&) -> engine::FieldError {
                     // Accepts 0 to 4294967295 only; a negative number or a fraction is refused
                     // with the message below.
                     if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 0xFFFFFFFFu) {
                       return "expected a layer number, got " + value.dump();
                     }
                     robot.none.value = value.get<std::uint32_t>();
                     return std::nullopt;
                   })
      .Method("TransformationComplete", &RobotAI::TransformationComplete)
      .Method("Die", &RobotAI::Die)
      .Method("DeadNDisappear", &RobotAI::DeadNDisappear);
}

void RobotAI::Awake() {
  TransformState = TransformStates::car;
  YPrevAngle = transform()->eulerAngles().y;
}

void RobotAI::Update() {
  // A dead robot neither chases nor turns: its corpse lies where it fell.
  if (dead) return;
  engine::Transform* target = Target.Get();
  if (target == nullptr) return;

  distance = engine::Vector3::Distance(transform()->position(), target->position());
  // One way only: with 15, a distance of 14.9 makes it a robot, and it stays one when the target
  // gets 40 away again.
  if (distance < TargetDistance) TransformState = TransformStates::robot;
  // LastTransformState is written at the end of Update, so this holds only in the frame of the
  // change.
  if (TransformState != LastTransformState && TransformState == TransformStates::robot) {
    if (engine::Animator* car = TransformableBotAnim.Get()) car->SetBool("to robot", true);
  }

  engine::NavMeshAgent* agent = navAgent.Get();
  // Runs from the frame the state changes, which is before the animation ends and the robot model
  // is shown.
  if (TransformState == TransformStates::robot) {
    engine::Animator* body = HumanoidAIAnim.Get();
    if (agent != nullptr && body != nullptr && agent->speed > 0.0f) {
      body->SetFloat("speed", agent->velocity().magnitude() / agent->speed);
    }
    TurnYawToward(*transform(), target->position(), 6.0f * engine::Time::deltaTime());
    // The signed turn since the last Update, taken the short way round: 350 to 10 degrees gives
    // 20.
    m_Yaw = engine::Mathf::DeltaAngle(YPrevAngle, transform()->eulerAngles().y);
    if (body != nullptr) body->SetFloat("yaw", m_Yaw);
  }
  if (agent != nullptr && agent->isActiveAndEnabled()) agent->SetDestination(target->position());

  LastTransformState = TransformState;
  YPrevAngle = transform()->eulerAngles().y;
}

void RobotAI::TransformationComplete() {
  // Ignores the event if it comes while the state is still car, so the models do not swap early.
  if (TransformState != TransformStates::robot) return;
  if (TransformableBot) TransformableBot->SetActive(false);
  if (HumanoidAI) HumanoidAI->SetActive(true);
}

void RobotAI::Die() {
  // The destruction step reaches here once per death; a second call (the nested destruction of
  // the car-form explosion, a stray hit) changes nothing.
  if (dead) return;
  // Must be set before health->Dead() below, which can lead back into Die.
  dead = true;
  StopNavigating();
  if (TransformState == TransformStates::robot) {
    if (gameplay::HumanoidAI* gunner = RobotGunner()) gunner->shoot = false;
    if (engine::Animator* body = HumanoidAIAnim.Get()) body->SetBool("dead", true);
    Invoke("DeadNDisappear", 10.0f);
    return;
  }
  DamageManager* health = GetComponent<DamageManager>();
  if (CarDeadEffect && health != nullptr) {
    // The effect is replaced first because Dead() is what uses it for the explosion.
    health->Effect = CarDeadEffect;
    health->Dead();
  } else {
    // Without an explosion the destruction step would come straight back here; the car just
    // goes.
    engine::Debug::LogError("RobotAI on " + gameObject()->path() +
                            ": no CarDeadEffect, the car is removed without an explosion");
    gameObject()->SetActive(false);
  }
  Destroy(gameObject(), 10.0f);
}

void RobotAI::DeadNDisappear() {
  // The object goes 3 s from here, about 13 s after the death.
  FallAsCorpse(*gameObject(), none.value);
  if (engine::NavMeshAgent* agent = navAgent.Get()) Destroy(agent);
  Destroy(gameObject(), 3.0f);
}

void RobotAI::SetTarget(engine::Transform* target) {
  Target = target;
  // The gunner keeps a target of its own, so writing Target alone would leave it aiming at the old
  // one.
  if (gameplay::HumanoidAI* gunner = RobotGunner()) gunner->Target = target;
}

// The linked robot model is asked first, then the children, hidden ones included, since the model
// may be inactive in car form. The gameplay:: prefix is needed because the member HumanoidAI hides
// the class of that name.
gameplay::HumanoidAI* RobotAI::RobotGunner() const {
  if (HumanoidAI) {
    if (auto* gunner = HumanoidAI->GetComponent<gameplay::HumanoidAI>()) return gunner;
  }
  return GetComponentInChildren<gameplay::HumanoidAI>(true);
}

void RobotAI::StopNavigating() {
  if (engine::NavMeshAgent* agent = navAgent.Get()) agent->SetEnabled(false);
}

}  // namespace gameplay
