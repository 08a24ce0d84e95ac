// PoliceManAI: a policeman on foot, the brain and gunner in one. It follows its target on the
// navigation mesh, turns toward it and fires its chosen weapon at the player's robot or dragon
// body once its upper body stands in "rifle idle". Its death is started by its health
// (DamageManager::Dead): a 3 s death animation, then a falling corpse removed 3 s later. A dead
// policeman neither walks nor shoots.
#pragma once

#include <cstdint>

#include "engine/core/layer_mask.hpp"
#include "engine/core/ref.hpp"
#include "gameplay/opponents/gunner.hpp"

namespace engine {
class Animator;
class GameObject;
class NavMeshAgent;
}  // namespace engine

namespace gameplay {

class PoliceAISpawner;

class PoliceManAI : public Gunner {
 public:
  engine::Ref<engine::NavMeshAgent> navAgent;
  engine::Ref<engine::Animator> ThisAnim;
  float YPrevAngle = 0.0f;
  float m_Yaw = 0.0f;
  bool dead = false;
  engine::LayerMask none;
  engine::Ref<PoliceAISpawner> PAIS;

  // The policeman's death, from its health's destruction step. Runs once.
  virtual void Die();
  // Three seconds after the death: the corpse falls and goes 3 s later.
  void DeadNDisappear();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
};

}  // namespace gameplay
