// PoliceCar: a police car driving to its target on the navigation mesh. Once it stands still
// inside `TargetDistance` it opens its doors, lets out one policeman at its door and parks: its
// driving logic and its navigation agent go on the next frame and the car stays as a damageable
// object. A car picked up by the player stops driving at once and lets nobody out.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace engine {
class Animator;
class GameObject;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace gameplay {

class PoliceAISpawner;

class PoliceCar : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> Target;
  engine::Ref<engine::NavMeshAgent> navAgent;
  engine::Ref<engine::Animator> CarAnim;
  float distance = 0.0f;
  float TargetDistance = 12.0f;
  bool ReachedOnce = false;
  engine::Vector3 PrevPos;
  bool StopThisNonsense = false;
  engine::Ref<engine::GameObject> PoliceMan;
  engine::Ref<engine::GameObject> SpawnPoint;
  engine::Ref<PoliceAISpawner> PAIS;

  void Awake() override;
  void Update() override;
  // A car blown up or removed leaves the spawner's list of driving cars.
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ReleasePoliceMan();
  void ShutDown();
  [[nodiscard]] bool Held() const;
};

}  // namespace gameplay
