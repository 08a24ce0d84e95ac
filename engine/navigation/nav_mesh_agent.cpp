/*
 * Keeps an agent's settings and its current destination, and enters the agent in NavCrowd while it
 * is enabled. SetDestination and ResetPath only change recorded state and flags; the walking
 * itself is left to the crowd's step. Warp moves the transform at once and flags the jump.
 */
#include "engine/navigation/nav_mesh_agent.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/navigation/nav_crowd.hpp"
#include "engine/platform/log.hpp"

namespace engine {

ROBOCITY_REGISTER(NavMeshAgent, t) {
  t.Field("speed", &NavMeshAgent::speed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("radius", &NavMeshAgent::radius)
      .Field("height", &NavMeshAgent::height)
      .Field("baseOffset", &NavMeshAgent::baseOffset)
      .Field("updatePosition", &NavMeshAgent::updatePosition)
      .Field("updateRotation", &NavMeshAgent::updateRotation);
}

// Copies the settings only. Destination, path state and flags are left out, so a copy does not
// inherit a route in progress.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Behaviour(other),
      speed(other.speed),
      acceleration(other.acceleration),
      angularSpeed(other.angularSpeed),
      stoppingDistance(other.stoppingDistance),
      radius(other.radius),
      height(other.height),
      baseOffset(other.baseOffset),
      updatePosition(other.updatePosition),
      updateRotation(other.updateRotation) {}

// The crowd is given a raw pointer, so the agent is also taken out here and not only in OnDisable.
NavMeshAgent::~NavMeshAgent() {
  NavCrowd::Remove(this);
}

void NavMeshAgent::OnEnable() {
  NavCrowd::Add(this);
}

void NavMeshAgent::OnDisable() {
  NavCrowd::Remove(this);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
  std::shared_ptr<NavMesh> mesh = NavMesh::active();
  if (!mesh) {
    Debug::LogError("NavMeshAgent on " + gameObject()->path() +
                    ": no navigation mesh to set a destination on");
    return false;
  }
  Vector3 onMesh;
  std::uint64_t polygon = 0;
  if (!mesh->FindNearest(target, 256.0f, onMesh, polygon)) {
    Debug::LogError("NavMeshAgent on " + gameObject()->path() +
                    ": no navigation mesh near the destination");
    return false;
  }
  // A destination that moves a little (a walking target) keeps the path being followed.
  float moved = Vector3::Distance(onMesh, target_);
  float away = Vector3::Distance(onMesh, transform()->position());
  // The allowance grows with distance: 1 metre for a target 20 metres away, never under 0.25.
  bool same = hasDestination_ && requested_ && moved < std::max(0.25f, 0.05f * away);
  // target_ stays put on small moves, so they add up against it until a new request is due.
  destination_ = target;
  if (same) return true;
  target_ = onMesh;
  targetPolygon_ = polygon;
  hasDestination_ = true;
  requested_ = false;
  arrived_ = false;
  pending_ = true;
  partialReported_ = false;
  return true;
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  requested_ = false;
  pending_ = false;
  arrived_ = false;
  remaining_ = 0.0f;
  pathStatus_ = NavMeshPathStatus::PathInvalid;
}

bool NavMeshAgent::Warp(Vector3 position) {
  std::shared_ptr<NavMesh> mesh = NavMesh::active();
  Vector3 onMesh;
  std::uint64_t polygon = 0;
  // The reach equals the first search box, so a single pass is made and a far position is refused.
  if (!mesh || !mesh->FindNearest(position, mesh->searchExtents().x, onMesh, polygon)) {
    return false;
  }
  transform()->SetPosition(onMesh + Vector3(0, baseOffset, 0));
  // The next step places the agent there.
  warped_ = true;
  return true;
}

}  // namespace engine
