/*
 * Waits for the get-out animation to end and then hands the policeman to his brain. The agent,
 * capsule, brain and health must start out disabled, because this code only switches them on.
 * Until the handover the target is kept here, so a change of target has to reach this component as
 * well as the brain.
 */
#include "gameplay/opponents/police_man_kick_start.hpp"

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/physics/collider.hpp"
#include "gameplay/damage/damage_manager.hpp"
#include "gameplay/opponents/police_car.hpp"
#include "gameplay/opponents/police_man_ai.hpp"

namespace gameplay {

ROBOCITY_REGISTER(PoliceManKickStart, t) {
  t.Field("Anim", &PoliceManKickStart::Anim)
      .Field("navAgent", &PoliceManKickStart::navAgent)
      .Field("PolicManAi", &PoliceManKickStart::PolicManAi)
      .Field("Cap", &PoliceManKickStart::Cap)
      .Field("dam", &PoliceManKickStart::dam)
      .Field("OriginCar", &PoliceManKickStart::OriginCar);
}

void PoliceManKickStart::Awake() {
  // Parts the template leaves unnamed are the policeman's own.
  if (!Anim) Anim = GetComponent<engine::Animator>();
  if (!navAgent) navAgent = GetComponent<engine::NavMeshAgent>();
  if (!PolicManAi) PolicManAi = GetComponent<PoliceManAI>();
  if (!Cap) Cap = GetComponent<engine::CapsuleCollider>();
  if (!dam) dam = GetComponent<DamageManager>();
}

void PoliceManKickStart::Update() {
  engine::Animator* anim = Anim.Get();
  if (anim == nullptr) return;
  const engine::AnimatorStateInfo state = anim->GetCurrentAnimatorStateInfo(0);
  if (!state.IsName("GettingOutOfVehicle")) return;
  if (state.normalizedTime > 0.6f) {
    // The animator copied at release comes first, as the car's own component may be gone by now;
    // OriginCar is the fallback.
    engine::Animator* doors = OriginCarAnim.Get();
    if (doors == nullptr && OriginCar) doors = OriginCar->CarAnim.Get();
    if (doors != nullptr) doors->SetTrigger("Close");
  }
  // A threshold just under 1 leaves a little room to catch the state before the animator moves on.
  if (state.normalizedTime > 0.98f) {
    if (navAgent) navAgent->SetEnabled(true);
    if (Cap) Cap->SetEnabled(true);
    if (PoliceManAI* brain = PolicManAi.Get()) {
      // Set before the brain is enabled, so it starts with a target.
      brain->Target = Target;
      brain->SetEnabled(true);
    }
    if (dam) dam->SetEnabled(true);
    Destroy(this);
  }
}

}  // namespace gameplay
