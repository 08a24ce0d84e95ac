// Frame phases: the one ordered table of what a frame does. The frame loop walks kFramePhases
// from top to bottom; the rows marked perFixedStep run together once per fixed step of game time
// (none while the time scale is 0). Behaviour types take part in the phases that walk
// behaviours through their phase bits (PhaseBit), and every phase takes hooks.
//
// Hooking a step into a phase (physics, animator, render, audio, services):
//   int id = Engine::AddPhaseHook(FramePhase::PhysicsStep, [] { world.StepSimulation(); });
//   ...
//   Engine::RemovePhaseHook(id);
// A hook runs after the phase's own work (a FixedUpdate hook after the FixedUpdate calls, a
// Routines hook after the due routines), the hooks of one phase in the order they were added. Where
// each module goes:
//   FrameStart    download completions, platform notices: before any component runs
//   PhysicsStep   the physics step and its trigger/collision callbacks, after each FixedUpdate
//   NavigationStep  navigation agents stepped together as a crowd
//   AnimatorStep  animator controllers: state machines, animation events, IK pass
//   LateUpdate    drawing the world, once cameras have followed their targets
//   OnGUI         drawing the UI after the immediate-mode pass; audio mixing
//   SceneLoads    pending scene loads, last in the frame
// Hooks live until removed; Engine::Reset keeps them. Anything a hook throws is one error line
// and the frame goes on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

enum class FramePhase : std::uint8_t {
  FrameStart,
  FixedUpdate,
  PhysicsStep,
  Update,
  DelayedCalls,
  Routines,
  NavigationStep,
  AnimatorStep,
  LateUpdate,
  OnGUI,
  EndOfFrame,
  Destroys,
  SceneLoads,
};

struct FramePhaseRow {
  FramePhase phase;
  const char* name;  // also the name of the behaviour call, where the phase walks behaviours
  bool perFixedStep;
  bool walksBehaviours;
  // Start runs for behaviours enabled during the phase before the next phase begins.
  bool startsAfter;
};

inline constexpr std::array<FramePhaseRow, 13> kFramePhases = {{
    {FramePhase::FrameStart, "FrameStart", false, false, true},
    {FramePhase::FixedUpdate, "FixedUpdate", true, true, false},
    {FramePhase::PhysicsStep, "PhysicsStep", true, false, true},
    {FramePhase::Update, "Update", false, true, true},
    {FramePhase::DelayedCalls, "DelayedCalls", false, false, true},
    {FramePhase::Routines, "Routines", false, false, true},
    {FramePhase::NavigationStep, "NavigationStep", false, false, true},
    {FramePhase::AnimatorStep, "AnimatorStep", false, false, true},
    {FramePhase::LateUpdate, "LateUpdate", false, true, true},
    {FramePhase::OnGUI, "OnGUI", false, true, true},
    {FramePhase::EndOfFrame, "EndOfFrame", false, false, true},
    {FramePhase::Destroys, "Destroys", false, false, false},
    {FramePhase::SceneLoads, "SceneLoads", false, false, true},
}};
inline constexpr std::size_t kFramePhaseCount = kFramePhases.size();

[[nodiscard]] constexpr std::size_t PhaseIndex(FramePhase phase) {
  return static_cast<std::size_t>(phase);
}
[[nodiscard]] constexpr const FramePhaseRow& PhaseRow(FramePhase phase) {
  return kFramePhases[PhaseIndex(phase)];
}

namespace detail {
[[nodiscard]] constexpr bool TableInEnumOrder() {
  for (std::size_t i = 0; i < kFramePhaseCount; ++i) {
    if (PhaseIndex(kFramePhases[i].phase) != i) return false;
  }
  return true;
}
// The fixed-step rows form one run, walked together once per fixed step.
[[nodiscard]] constexpr bool FixedStepRowsTogether() {
  std::size_t runs = 0;
  for (std::size_t i = 0; i < kFramePhaseCount; ++i) {
    if (kFramePhases[i].perFixedStep && (i == 0 || !kFramePhases[i - 1].perFixedStep)) ++runs;
  }
  return runs <= 1;
}
}  // namespace detail
static_assert(detail::TableInEnumOrder(), "kFramePhases rows follow the FramePhase order");
static_assert(detail::FixedStepRowsTogether(), "fixed-step phases are one run of rows");

// The phases that walk behaviours, each with its own list of the behaviours whose type
// overrides the call.
inline constexpr std::array<FramePhase, 4> kBehaviourPhases = {
    FramePhase::FixedUpdate, FramePhase::Update, FramePhase::LateUpdate, FramePhase::OnGUI};
inline constexpr int kBehaviourPhaseCount = static_cast<int>(kBehaviourPhases.size());

// The list a behaviour phase walks, or -1 for a phase that walks none.
[[nodiscard]] constexpr int BehaviourListOf(FramePhase phase) {
  for (int i = 0; i < kBehaviourPhaseCount; ++i) {
    if (kBehaviourPhases[static_cast<std::size_t>(i)] == phase) return i;
  }
  return -1;
}

namespace detail {
[[nodiscard]] constexpr bool BehaviourPhasesMatchTable() {
  int walked = 0;
  for (const FramePhaseRow& row : kFramePhases) {
    if (row.walksBehaviours != (BehaviourListOf(row.phase) >= 0)) return false;
    if (row.walksBehaviours) ++walked;
  }
  return walked == kBehaviourPhaseCount;
}
}  // namespace detail
static_assert(detail::BehaviourPhasesMatchTable(), "kBehaviourPhases are the walking rows");

// Phase bits: the set of phases a behaviour type takes part in.
[[nodiscard]] constexpr unsigned PhaseBit(FramePhase phase) {
  return 1u << PhaseIndex(phase);
}
inline constexpr unsigned kPhaseFixedUpdate = PhaseBit(FramePhase::FixedUpdate);
inline constexpr unsigned kPhaseUpdate = PhaseBit(FramePhase::Update);
inline constexpr unsigned kPhaseLateUpdate = PhaseBit(FramePhase::LateUpdate);
inline constexpr unsigned kPhaseOnGUI = PhaseBit(FramePhase::OnGUI);

}  // namespace engine
