// NavMeshAgent: moves its object over the active navigation mesh toward a destination, with a
// speed, an acceleration, a turning speed and a stopping distance, steering around other agents
// (the crowd). An agent whose destination cannot be reached walks to the nearest point it can
// reach, stops there, reports a partial path and says so in one log line. Disabling or removing
// the component takes the agent out of the crowd at once; it no longer moves its object.
#pragma once

#include <cstdint>

#include "engine/core/behaviour.hpp"
#include "engine/math/math.hpp"
#include "engine/navigation/nav_mesh.hpp"

namespace engine {

class NavMeshAgent : public Behaviour {
 public:
  NavMeshAgent() = default;
  NavMeshAgent(const NavMeshAgent& other);
  NavMeshAgent& operator=(const NavMeshAgent&) = delete;
  ~NavMeshAgent() override;

  float speed = 3.5f;           // metres per second at most
  float acceleration = 8.0f;    // metres per second per second
  float angularSpeed = 120.0f;  // degrees per second the object turns toward its motion
  float stoppingDistance = 0.0f;
  float radius = 0.5f;
  float height = 2.0f;
  float baseOffset = 0.0f;  // how far the object's origin sits above the mesh
  bool updatePosition = true;
  bool updateRotation = true;

  // False (and an error line) when there is no mesh or no mesh point near `target`.
  bool SetDestination(Vector3 target);
  [[nodiscard]] Vector3 destination() const { return destination_; }
  void ResetPath();
  // Keeps the path but brakes to a stand while stopped.
  [[nodiscard]] bool isStopped() const { return stopped_; }
  void SetIsStopped(bool stopped) { stopped_ = stopped; }
  // Places the agent on the mesh point nearest `position` without walking there.
  bool Warp(Vector3 position);

  [[nodiscard]] Vector3 velocity() const { return velocity_; }
  [[nodiscard]] Vector3 desiredVelocity() const { return desiredVelocity_; }
  // Along the path to its end; 0 with no path.
  [[nodiscard]] float remainingDistance() const { return remaining_; }
  [[nodiscard]] bool hasPath() const { return hasDestination_ && !arrived_; }
  [[nodiscard]] bool pathPending() const { return pending_; }
  [[nodiscard]] NavMeshPathStatus pathStatus() const { return pathStatus_; }
  [[nodiscard]] bool isOnNavMesh() const { return crowdIndex_ >= 0; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavCrowd;

  int crowdIndex_ = -1;
  bool hasDestination_ = false;
  bool requested_ = false;  // the crowd has been asked for the current destination
  bool pending_ = false;
  bool arrived_ = false;
  bool partialReported_ = false;
  bool stopped_ = false;
  bool warped_ = false;
  Vector3 destination_;
  Vector3 target_;  // the mesh point nearest the destination
  std::uint64_t targetPolygon_ = 0;
  Vector3 requestedAt_;
  Vector3 lastWritten_;  // where the step last put the object, to notice moves from outside
  Vector3 velocity_;
  Vector3 desiredVelocity_;
  float remaining_ = 0.0f;
  NavMeshPathStatus pathStatus_ = NavMeshPathStatus::PathInvalid;
};

}  // namespace engine
