// Transformation: the switch between the player's robot and its vehicles (cars, the dragon).
// A shared generic body plays the change in place of both; when its animation ends, the target
// body stands where the generic body stood, the camera follows it, its control layer and health
// bar show, and both enemy spawners are told the new body to chase.
#pragma once

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

namespace engine {
class Animator;
class Component;
class GameObject;
class Transform;
}  // namespace engine

namespace kits {
class FreeLookCamera;
}

namespace gameplay {

class PoliceAISpawner;
class TransformableAISpawner;

// One vehicle the robot can turn into.
struct Transformed {
  engine::Ref<engine::GameObject> Controls;
  engine::Ref<engine::Component> Cam;
  engine::Ref<engine::GameObject> TransformedObj;
  engine::Ref<engine::Transform> Pivot;
};

class Transformation : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> CameraPivot;
  engine::Ref<kits::FreeLookCamera> RoboCam;
  engine::Ref<engine::GameObject> Robot;
  engine::Ref<engine::GameObject> robotHealth;
  engine::Ref<engine::GameObject> dragonHealth;
  engine::Ref<engine::GameObject> GenericObj;
  engine::Ref<engine::Animator> GenericAnim;
  engine::Ref<engine::Transform> GenericHead;
  engine::Ref<engine::Transform> RobotHead;
  std::vector<Transformed> TransformedList;
  engine::Ref<engine::GameObject> Controls;
  engine::Ref<TransformableAISpawner> AISpawnerRobot;
  engine::Ref<PoliceAISpawner> AiSpawnerPolice;
  bool TransformingBack = false;
  int currentId = 0;

  // Bound to the vehicle buttons: the robot turns into vehicle `id`.
  void TransformRobot(int id);
  // Bound to the robot button while driving: the vehicle turns back into the robot.
  void TransFormBack();
  // The change itself, once the weapon is away.
  void TransformIt();

  void Update() override;

 private:
  engine::Routine PutWeaponAwayThenTransform();
  void Finish();
  void Follow(engine::Transform* target);
  void TellSpawners(engine::GameObject* target);
  [[nodiscard]] const Transformed* Current() const;
};

}  // namespace gameplay

ROBOCITY_RECORD(gameplay::Transformed, r) {
  r.Field("Controls", &gameplay::Transformed::Controls)
      .Field("Cam", &gameplay::Transformed::Cam)
      .Field("TransformedObj", &gameplay::Transformed::TransformedObj)
      .Field("Pivot", &gameplay::Transformed::Pivot);
}
