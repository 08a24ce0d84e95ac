/*
 * Moves the registered agents over the active mesh once per frame and writes the results back to
 * their transforms. Add hooks Step into the frame loop; Step first matches the crowd to the active
 * mesh, then runs Sync on the agents, updates the crowd once, and runs Follow on those that hold a
 * crowd slot. Sync carries an agent's settings and destination into Detour, Follow carries
 * position, velocity and path state back out. An agent's crowdIndex_ ties the two sides together,
 * and -1 means it is not in the crowd.
 */
#include "engine/navigation/nav_crowd.hpp"

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/platform/log.hpp"

namespace engine {
namespace {

// Detour allocates the crowd itself, so it must go back through dtFreeCrowd and not through
// delete.
struct CrowdFree {
  void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};

}  // namespace

// Members are destroyed in reverse order, so the crowd goes before the mesh whose Detour data it
// points into. Keep crowd declared after mesh.
struct NavCrowd::State {
  // Not owned. Entries are null only for agents removed while Step is running.
  std::vector<NavMeshAgent*> agents;
  std::shared_ptr<NavMesh> mesh;  // the mesh the crowd was made for
  std::unique_ptr<dtCrowd, CrowdFree> crowd;
  // True while Step loops over agents; Remove then blanks a slot and does not shift the list.
  bool walking = false;
  bool hooked = false;
};

NavCrowd::State& NavCrowd::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

namespace {

void ToRecast(Vector3 v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

Vector3 FromRecast(const float* v) {
  return {v[0], v[1], v[2]};
}

std::string Describe(Vector3 v) {
  char text[96];
  std::snprintf(text, sizeof(text), "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return text;
}

// Turns an agent's fields into crowd parameters, raising radius and height to small positive
// minimums. The two ranges scale with the radius: a radius of 0.5 gives a query range of 6 and an
// optimisation range of 15.
dtCrowdAgentParams ParamsOf(const NavMeshAgent& agent) {
  dtCrowdAgentParams params{};
  params.radius = std::max(0.05f, agent.radius);
  params.height = std::max(0.1f, agent.height);
  params.maxAcceleration = std::max(0.0f, agent.acceleration);
  // A stopped agent keeps its slot and its target and only has its speed capped at 0, so it can
  // walk on without a new path request.
  params.maxSpeed = agent.isStopped() ? 0.0f : std::max(0.0f, agent.speed);
  params.collisionQueryRange = params.radius * 12.0f;
  params.pathOptimizationRange = params.radius * 30.0f;
  params.separationWeight = 2.0f;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                       DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  params.obstacleAvoidanceType = 0;
  params.queryFilterType = 0;
  return params;
}

}  // namespace

// Rebuilds the crowd when the active mesh changed; agents join it again on their next step.
void NavCrowd::FollowActiveMesh() {
  NavCrowd::State& state = NavCrowd::state();
  std::shared_ptr<NavMesh> active = NavMesh::active();
  if (active == state.mesh) return;
  // The crowd is freed while state.mesh still holds the old mesh, since it points into that mesh's
  // Detour data.
  state.crowd.reset();
  state.mesh = active;
  // The indices named slots of the crowd just freed. With -1, Sync joins the agents to the new
  // one.
  for (NavMeshAgent* agent : state.agents) {
    if (agent != nullptr) agent->crowdIndex_ = -1;
  }
  if (!active) return;
  state.crowd.reset(dtAllocCrowd());
  // On failure state.mesh already equals the active mesh, so the setup is not tried again until
  // another mesh becomes active; until then Step returns early.
  if (!state.crowd || !state.crowd->init(NavCrowd::kMaxAgents, 3.0f, active->detour())) {
    Debug::LogError("Navigation: the crowd could not be set up on the active mesh");
    state.crowd.reset();
    return;
  }
  // Slot 0 is the avoidance set that ParamsOf selects through obstacleAvoidanceType, so this
  // tuning applies to the agents of this crowd.
  dtObstacleAvoidanceParams avoidance = *state.crowd->getObstacleAvoidanceParams(0);
  avoidance.velBias = 0.5f;
  avoidance.adaptiveDivs = 5;
  avoidance.adaptiveRings = 2;
  avoidance.adaptiveDepth = 2;
  state.crowd->setObstacleAvoidanceParams(0, &avoidance);
}

// Adding an agent twice has no effect. One added while Step runs lands behind the count Step has
// taken, and is first stepped on the next frame.
void NavCrowd::Add(NavMeshAgent* agent) {
  NavCrowd::State& state = NavCrowd::state();
  if (!state.hooked) {
    state.hooked = true;
    Engine::AddPhaseHook(FramePhase::NavigationStep, [] { NavCrowd::Step(Time::deltaTime()); });
  }
  if (std::find(state.agents.begin(), state.agents.end(), agent) == state.agents.end()) {
    state.agents.push_back(agent);
  }
}

void NavCrowd::Remove(NavMeshAgent* agent) {
  NavCrowd::State& state = NavCrowd::state();
  auto it = std::find(state.agents.begin(), state.agents.end(), agent);
  if (it == state.agents.end()) return;
  Leave(*agent);
  agent->velocity_ = agent->desiredVelocity_ = Vector3::zero();
  // Erasing here would shift the entries under Step's index loops, so the slot is blanked and Step
  // sweeps it out at its end.
  if (state.walking) {
    *it = nullptr;
  } else {
    state.agents.erase(it);
  }
}

int NavCrowd::agentCount() {
  const NavCrowd::State& state = NavCrowd::state();
  return static_cast<int>(std::count_if(state.agents.begin(), state.agents.end(),
                                        [](const NavMeshAgent* a) { return a != nullptr; }));
}

// Gives the agent a crowd slot at the mesh point nearest its feet, which lie baseOffset below the
// transform. When there is no mesh nearby or no free slot, crowdIndex_ stays -1 and Sync tries
// again on the next step.
void NavCrowd::Join(NavMeshAgent& agent) {
  NavCrowd::State& state = NavCrowd::state();
  if (!state.crowd) return;
  Vector3 at = agent.transform()->position() - Vector3(0, agent.baseOffset, 0);
  Vector3 onMesh;
  std::uint64_t polygon = 0;
  // A reach equal to the first search box stops FindNearest after one look-up, so an agent far
  // from the mesh is not pulled across the map.
  if (!state.mesh->FindNearest(at, state.mesh->searchExtents().x, onMesh, polygon)) return;
  float position[3];
  ToRecast(onMesh, position);
  dtCrowdAgentParams params = ParamsOf(agent);
  int index = state.crowd->addAgent(position, &params);
  if (index < 0) {
    Debug::LogError("NavMeshAgent on " + agent.gameObject()->path() + ": the crowd is full (" +
                    std::to_string(kMaxAgents) + " agents)");
    return;
  }
  agent.crowdIndex_ = index;
  agent.lastWritten_ = agent.transform()->position();
  // A new slot has no target, so Request must hand over the destination again.
  agent.requested_ = false;
}

// Also works for an agent without a slot or after the crowd is gone; then it only resets the
// index.
void NavCrowd::Leave(NavMeshAgent& agent) {
  NavCrowd::State& state = NavCrowd::state();
  if (agent.crowdIndex_ >= 0 && state.crowd) state.crowd->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
}

// Passes the destination to the crowd once per slot: requested_ blocks repeats. If no mesh point
// is found the flag stays false, and the next Sync tries again.
void NavCrowd::Request(NavMeshAgent& agent) {
  NavCrowd::State& state = NavCrowd::state();
  if (agent.requested_ || !agent.hasDestination_ || agent.crowdIndex_ < 0) return;
  // The destination was found on the mesh the agent walks now, or it is looked up again.
  Vector3 onMesh = agent.target_;
  std::uint64_t polygon = agent.targetPolygon_;
  if (!state.mesh->detour()->isValidPolyRef(static_cast<dtPolyRef>(polygon)) &&
      !state.mesh->FindNearest(agent.destination_, 256.0f, onMesh, polygon)) {
    return;
  }
  float target[3];
  ToRecast(onMesh, target);
  state.crowd->requestMoveTarget(agent.crowdIndex_, static_cast<dtPolyRef>(polygon), target);
  agent.target_ = onMesh;
  agent.targetPolygon_ = polygon;
  agent.requestedAt_ = onMesh;
  agent.requested_ = true;
  agent.pending_ = true;
}

void NavCrowd::Sync(NavMeshAgent& agent) {
  NavCrowd::State& state = NavCrowd::state();
  // Warped, or placed by code further than a body's nudge (a rigid body settling, a bump): the
  // agent starts again from there. Smaller moves are overruled by the agent's own position.
  if (agent.crowdIndex_ >= 0 && agent.updatePosition) {
    // With radius 0.5 and height 2, a sideways shift of 0.3 is overruled by the crowd, while 0.6,
    // or a vertical jump above 1, makes the agent leave and join at its new place.
    Vector3 moved = agent.transform()->position() - agent.lastWritten_;
    float flat = std::sqrt(moved.x * moved.x + moved.z * moved.z);
    if (agent.warped_ || flat > agent.radius || std::fabs(moved.y) > agent.height * 0.5f) {
      Leave(agent);
    }
  }
  agent.warped_ = false;
  if (agent.crowdIndex_ < 0) Join(agent);
  if (agent.crowdIndex_ < 0) return;
  const dtCrowdAgent* ag = state.crowd->getAgent(agent.crowdIndex_);
  dtCrowdAgentParams params = ParamsOf(agent);
  const dtCrowdAgentParams& now = ag->params;
  // The other parameters are constants or follow from the radius, so comparing these four is
  // enough to notice a change.
  if (params.radius != now.radius || params.height != now.height ||
      params.maxAcceleration != now.maxAcceleration || params.maxSpeed != now.maxSpeed) {
    state.crowd->updateAgentParameters(agent.crowdIndex_, &params);
  }
  if (!agent.hasDestination_ && ag->targetState != DT_CROWDAGENT_TARGET_NONE) {
    state.crowd->resetMoveTarget(agent.crowdIndex_);
  }
  Request(agent);
}

void NavCrowd::Follow(NavMeshAgent& agent, float deltaTime) {
  NavCrowd::State& state = NavCrowd::state();
  dtCrowdAgent* ag = state.crowd->getEditableAgent(agent.crowdIndex_);
  Vector3 position = FromRecast(ag->npos);
  agent.velocity_ = FromRecast(ag->vel);
  agent.desiredVelocity_ = FromRecast(ag->dvel);

  if (agent.hasDestination_ && !agent.arrived_) {
    // A state other than valid or failed means that the crowd is still planning, and the agent
    // stays pending.
    bool planned = ag->targetState == DT_CROWDAGENT_TARGET_VALID;
    agent.pending_ = !planned;
    if (planned) {
      // Along the corners the crowd steers by, then on to the end of the planned path.
      Vector3 end = FromRecast(ag->corridor.getTarget());
      float remaining = 0.0f;
      Vector3 from = position;
      // The crowd keeps only the next few corners, so the last leg is a straight line to the
      // path's end. On a long winding path the sum is a lower estimate that tightens as the agent
      // walks.
      for (int i = 0; i < ag->ncorners; ++i) {
        Vector3 corner = FromRecast(&ag->cornerVerts[i * 3]);
        remaining += Vector3::Distance(from, corner);
        from = corner;
      }
      remaining += Vector3::Distance(from, end);
      agent.remaining_ = remaining;

      Vector3 gap = end - agent.destination_;
      float flat = std::sqrt(gap.x * gap.x + gap.z * gap.z);
      bool partial = ag->partial || flat > state.mesh->settings().cellSize * 2.0f ||
                     std::fabs(gap.y) > state.mesh->settings().agentHeight;
      agent.pathStatus_ =
          partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
      if (partial && !agent.partialReported_) {
        agent.partialReported_ = true;
        Debug::Log("NavMeshAgent on " + agent.gameObject()->path() + " cannot reach " +
                   Describe(agent.destination_) + "; it stops at the nearest point " +
                   Describe(end));
      }
      // The nearest point of a partial path often lies against the mesh's edge, where the crowd
      // cannot quite get its centre: within its own radius of that point it has arrived.
      float arrival = partial ? std::max(agent.stoppingDistance, agent.radius)
                              : std::max(agent.stoppingDistance, 0.01f);
      if (remaining <= arrival) {
        // Arrived: stand still where it is.
        agent.arrived_ = true;
        state.crowd->resetMoveTarget(agent.crowdIndex_);
        // Dropping the target alone would leave the old speed to carry the agent on. requested_
        // stays true, so Sync does not send the same target again.
        for (float* v : {ag->vel, ag->nvel, ag->dvel}) v[0] = v[1] = v[2] = 0.0f;
        agent.velocity_ = agent.desiredVelocity_ = Vector3::zero();
      }
    } else if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
      agent.pending_ = false;
      agent.pathStatus_ = NavMeshPathStatus::PathInvalid;
      if (!agent.partialReported_) {
        agent.partialReported_ = true;
        Debug::Log("NavMeshAgent on " + agent.gameObject()->path() + " cannot reach " +
                   Describe(agent.destination_) + "; it stays where it is");
      }
    }
  }

  Transform* t = agent.transform();
  if (agent.updatePosition) t->SetPosition(position + Vector3(0, agent.baseOffset, 0));
  Vector3 flatVelocity{agent.velocity_.x, 0.0f, agent.velocity_.z};
  // Below 0.1 units per second the direction is too unsteady to turn by. The vertical part is left
  // out to keep the agent upright.
  if (agent.updateRotation && flatVelocity.sqrMagnitude() > 0.01f) {
    Quaternion facing = Quaternion::LookRotation(flatVelocity);
    t->SetRotation(
        Quaternion::RotateTowards(t->rotation(), facing, agent.angularSpeed * deltaTime));
  }
  // Read back from the transform, so a difference seen by the next Sync comes from other code.
  agent.lastWritten_ = t->position();
}

void NavCrowd::Step(float deltaTime) {
  NavCrowd::State& state = NavCrowd::state();
  // Written this way round, the test also turns away NaN, not just zero and negative time.
  if (!(deltaTime > 0.0f)) return;
  FollowActiveMesh();
  if (!state.crowd) return;
  state.walking = true;
  const std::size_t count = state.agents.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (NavMeshAgent* agent = state.agents[i]) Sync(*agent);
  }
  // One update moves the whole crowd, so the inputs must be in before it and the results read
  // after it; hence two loops.
  state.crowd->update(deltaTime, nullptr);
  for (std::size_t i = 0; i < count; ++i) {
    NavMeshAgent* agent = state.agents[i];
    // Checked anew, since a slot may have been blanked since the first loop and an agent that
    // could not join has no index.
    if (agent != nullptr && agent->crowdIndex_ >= 0) Follow(*agent, deltaTime);
  }
  state.walking = false;
  std::erase(state.agents, nullptr);
}

}  // namespace engine
