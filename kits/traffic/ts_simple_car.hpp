// TSSimpleCar: a traffic car. It follows the lane graph from node to node on its Rigidbody in the
// simplified-physics manner (a throttle and a brake change its speed, a bicycle steering model
// turns it toward the next node), cruising at its own speed, braking for whatever is ahead of it
// (another car, an obstacle, the player), waiting at a junction until it holds the junction, and
// stopping for good once it hits something faster than `crashSpeed`. A car placed in a scene
// without `lanes` drives the scene's lane graph.
//
// The game's hooks: `instance` (the car created last), `PlayerLayer`, `crashed`, `DeadIts`, the
// enable step that schedules `DetectToCrash` every second, `SpawnDeadIts` and `disableIt`. While
// `crashed` is set the drive command is motor 0, steering 0, full `brakeTorque`, throttle 0.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

namespace kits {

class TrafficLaneGraph;

struct DriveCommand {
  float motorTorque = 0;
  float steerAngle = 0;  // degrees, positive to the right
  float brakeTorque = 0;
  float throttle = 0;  // 0..1
};

class TSSimpleCar : public engine::Behaviour {
 public:
  static engine::Ref<TSSimpleCar> instance;

  engine::LayerMask PlayerLayer;
  bool crashed = false;
  engine::Ref<engine::GameObject> DeadIts;

  engine::Ref<TrafficLaneGraph> lanes;
  int edge = -1;              // lane graph edge being driven; -1 picks the nearest at start
  float cruiseSpeed = 11.0f;  // m/s before the car's own variation
  float speedVariation = 0.2f;
  float maxMotorTorque = 600.0f;
  float brakeTorque = 1500.0f;
  float acceleration = 3.5f;  // m/s² at full throttle
  float deceleration = 8.0f;  // m/s² at full brake
  float maxSteerAngle = 35.0f;
  float wheelBase = 2.6f;
  float length = 4.2f;  // the car's body along its heading
  float gap = 3.0f;     // room kept to what is ahead when stopped
  float crashSpeed = 9.0f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  void DetectToCrash();
  engine::GameObject* SpawnDeadIts();
  void disableIt();

  [[nodiscard]] float speed() const { return speed_; }
  [[nodiscard]] float targetSpeed() const { return targetSpeed_; }
  [[nodiscard]] bool braking() const { return braking_; }
  [[nodiscard]] const DriveCommand& command() const { return command_; }
  [[nodiscard]] int nodesReached() const { return nodesReached_; }

 private:
  [[nodiscard]] DriveCommand Drive(float dt);
  void Apply(const DriveCommand& command, float dt);
  [[nodiscard]] float ClearAhead() const;
  void NextEdge();
  void WearSameLook(engine::GameObject& copy) const;
  void PickNearestEdge();
  void ReleaseJunction();

  engine::Ref<engine::Rigidbody> body_;
  DriveCommand command_;
  float speed_ = 0;
  float ownSpeed_ = 0;
  float targetSpeed_ = 0;
  bool braking_ = false;
  int heldJunction_ = -1;
  bool crossing_ = false;  // on the stretch across the held junction
  bool leaving_ = false;   // past it, body not yet clear
  int nodesReached_ = 0;
};

}  // namespace kits
