// Pedestrian: a passer-by who walks the sidewalks from waypoint to waypoint on its object's
// NavMeshAgent and runs from fights. The waypoints are the children of `waypoints` (a city's
// "PedestrianWaypoints"); every `loopSize` consecutive children make one loop round a block (0:
// all of them one loop). It starts at the loop of the waypoint nearest to it and walks on to the
// next corner at `walkSpeed`. A commotion that reaches it (Commotion) sends it running at
// `runSpeed` `fleeDistance` metres straight away from the noise; once nothing has disturbed it
// for `calmDown` seconds it walks back to the nearest waypoint and goes on with its round. With
// no navigation mesh it stands still; a waypoint the mesh cannot reach is tried again later.
#pragma once

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace engine {
class GameObject;
class MeshRenderer;
class NavMeshAgent;
}  // namespace engine

namespace kits {

class Pedestrian : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> waypoints;
  int loopSize = 4;
  float walkSpeed = 1.4f;
  float runSpeed = 5.0f;
  float fleeDistance = 20.0f;
  float calmDown = 6.0f;
  float arriveDistance = 0.6f;
  // Each pedestrian wears one of these on its `clothes` (drawn once, when it wakes).
  engine::Ref<engine::MeshRenderer> clothes;
  std::vector<engine::Color> palette;

  [[nodiscard]] bool fleeing() const { return fleeing_; }
  // The child of `waypoints` it walks to, -1 while it runs or has none.
  [[nodiscard]] int targetWaypoint() const { return fleeing_ ? -1 : target_; }

  void Awake() override;
  void Update() override;

 private:
  [[nodiscard]] engine::NavMeshAgent* Agent() const;
  [[nodiscard]] int NearestWaypoint() const;
  [[nodiscard]] int NextInLoop(int index) const;
  void WalkTo(int index);
  void Flee(engine::Vector3 from);

  int target_ = -1;
  bool fleeing_ = false;
  double calmAt_ = 0.0;
  double retryAt_ = 0.0;  // after a destination the mesh refused
};

// PedestrianCrowd: puts `count` copies of `pedestrian` (a template) on the waypoints when the
// scene starts, spread over them at random, each walking its round.
class PedestrianCrowd : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> pedestrian;
  engine::Ref<engine::GameObject> waypoints;
  int loopSize = 4;
  int count = 12;

  void Start() override;
  [[nodiscard]] int spawned() const { return spawned_; }

 private:
  int spawned_ = 0;
};

}  // namespace kits
