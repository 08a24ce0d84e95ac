// NavCrowd: every enabled NavMeshAgent stepped together on the active mesh with Detour's crowd,
// which plans their paths within a budget per frame and keeps them apart. The frame loop runs its
// step after the routines, before the animators; an agent made before a mesh exists joins the
// crowd once one is active.
#pragma once

namespace engine {

class NavMeshAgent;

class NavCrowd {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  static constexpr int kMaxAgents = 256;

  static void Add(NavMeshAgent* agent);
  static void Remove(NavMeshAgent* agent);
  // One step of `deltaTime` game seconds (the frame loop's navigation step).
  static void Step(float deltaTime);
  [[nodiscard]] static int agentCount();

 private:
  static void FollowActiveMesh();
  static void Join(NavMeshAgent& agent);
  static void Leave(NavMeshAgent& agent);
  static void Request(NavMeshAgent& agent);
  static void Sync(NavMeshAgent& agent);
  static void Follow(NavMeshAgent& agent, float deltaTime);
};

}  // namespace engine
