/*
 * Sends the car after its target and turns it into a parked object on arrival. Each Update steers
 * the navigation agent and compares the car's place with the one stored the frame before; a
 * standstill within range lets a policeman out and sets a flag, and the next Update acts on that
 * flag by removing the agent and this component. Parking, disabling and destruction each report to
 * the spawner through CarParked, so that call must bear being repeated.
 */
#include "gameplay/opponents/police_car.hpp"

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "gameplay/opponents/police_ai_spawner.hpp"
#include "gameplay/opponents/police_man_ai.hpp"
#include "gameplay/opponents/police_man_kick_start.hpp"

namespace gameplay {

ROBOCITY_REGISTER(PoliceCar, t) {
  t.Field("navAgent", &PoliceCar::navAgent)
      .Field("CarAnim", &PoliceCar::CarAnim)
      .Field("TargetDistance", &PoliceCar::TargetDistance)
      .Field("PoliceMan", &PoliceCar::PoliceMan)
      .Field("SpawnPoint", &PoliceCar::SpawnPoint)
      .Field("PAIS", &PoliceCar::PAIS);
}

void PoliceCar::Awake() {
  StopThisNonsense = false;
  PrevPos = transform()->position();
}

bool PoliceCar::Held() const {
  // Cars drive at the scene's root; one below another object is in the player's hand.
  return transform()->parent() != nullptr;
}

void PoliceCar::Update() {
  if (StopThisNonsense) {
    ShutDown();
    return;
  }
  if (Held()) {
    ShutDown();
    return;
  }
  engine::Transform* target = Target.Get();
  if (target == nullptr) return;
  distance = engine::Vector3::Distance(transform()->position(), target->position());
  // At exactly TargetDistance neither branch runs and the flag keeps its value: with 12, a
  // distance of 11.9 sets it and 12.1 clears it.
  if (distance < TargetDistance) {
    ReachedOnce = true;
  } else if (distance > TargetDistance) {
    ReachedOnce = false;
  }
  // PrevPos dates from the end of the last Update, or from Awake on the first one, so 0 means no
  // movement at all in between.
  if (ReachedOnce && engine::Vector3::Distance(PrevPos, transform()->position()) <= 0.0f) {
    StopThisNonsense = true;
    ReleasePoliceMan();
  }
  engine::NavMeshAgent* agent = navAgent.Get();
  if (agent != nullptr && agent->isActiveAndEnabled() && !StopThisNonsense) {
    agent->SetDestination(target->position());
  }
  PrevPos = transform()->position();
}

void PoliceCar::ReleasePoliceMan() {
  if (engine::Animator* doors = CarAnim.Get()) doors->SetTrigger("Open");
  if (!PoliceMan) return;
  engine::Vector3 at = transform()->position();
  engine::Quaternion facing = transform()->rotation();
  if (engine::GameObject* door = SpawnPoint.Get()) {
    at = door->transform()->position();
    facing = door->transform()->rotation();
  }
  engine::GameObject* policeman = Instantiate(PoliceMan.Get(), at, facing);
  if (policeman == nullptr) return;
  if (auto* kickStart = policeman->GetComponent<PoliceManKickStart>()) {
    // The target waits in the kick start, which passes it to the brain once the policeman is out.
    kickStart->Target = Target;
    kickStart->OriginCar = this;
    kickStart->OriginCarAnim = CarAnim;
  }
  if (auto* brain = policeman->GetComponent<PoliceManAI>()) {
    brain->PAIS = PAIS;
    if (PoliceAISpawner* spawner = PAIS.Get()) spawner->PoliceManReleased(brain);
  }
}

void PoliceCar::OnDisable() {
  if (PoliceAISpawner* spawner = PAIS.Get()) spawner->CarParked(this);
}

void PoliceCar::OnDestroy() {
  if (PoliceAISpawner* spawner = PAIS.Get()) spawner->CarParked(this);
}

void PoliceCar::ShutDown() {
  if (engine::NavMeshAgent* agent = navAgent.Get()) {
    agent->SetEnabled(false);
    Destroy(agent);
  }
  if (PoliceAISpawner* spawner = PAIS.Get()) spawner->CarParked(this);
  Destroy(this);
}

}  // namespace gameplay
