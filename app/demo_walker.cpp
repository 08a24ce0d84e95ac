// Demo robot: a robot of primitives that walks to a point on the scene's navigation mesh, its
// legs and arms swinging from its animator, and tells the log where it goes, each footstep (an
// animation event) and when it has arrived.
#include <cstdio>
#include <string>

#include "engine/animation/animator.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/platform/log.hpp"

namespace app {

namespace {
std::string Describe(engine::Vector3 v) {
  char text[64];
  std::snprintf(text, sizeof(text), "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
  return text;
}
}  // namespace

// Start sets the course and Update follows it until the agent has no path left. walking_ guards
// Update: it is set only after the agent was found and accepted the destination.
class DemoWalker : public engine::Behaviour {
 public:
  engine::Vector3 destination;
  float reportEvery = 1.0f;

  void Start() override {
    agent_ = GetComponent<engine::NavMeshAgent>();
    animator_ = GetComponent<engine::Animator>();
    // The null test comes first, so SetDestination is not called without an agent. Returning here
    // leaves walking_ false, which keeps Update from using a null agent_.
    if (agent_ == nullptr || !agent_->SetDestination(destination)) {
      engine::Debug::LogError("DemoWalker cannot set out for " + Describe(destination));
      return;
    }
    engine::Debug::Log("DemoWalker sets out from " + Describe(transform()->position()) + " for " +
                       Describe(destination));
    walking_ = true;
    startedAt_ = engine::Time::time();
    nextReport_ = startedAt_ + reportEvery;
  }

  void Update() override {
    if (!walking_) return;
    // Share of full speed: moving at 1.5 with a speed of 3 gives 0.5. A speed of zero gives 0
    // instead of a division by zero.
    float pace = agent_->speed > 0.0f ? agent_->velocity().magnitude() / agent_->speed : 0.0f;
    if (animator_ != nullptr) animator_->SetFloat("Speed", pace, 0.1f, engine::Time::deltaTime());
    if (engine::Time::time() >= nextReport_) {
      // Advances from the due time, not the current time, so late frames do not add up: due at 3.0
      // and reached at 3.02, the next is still due at 4.0.
      nextReport_ += reportEvery;
      std::string state;
      // Without an animator the state stays empty and the line ends after the comma.
      if (animator_ != nullptr) state = std::string(animator_->GetCurrentAnimatorStateInfo(0).name);
      engine::Debug::Log("DemoWalker at " + Describe(transform()->position()) + ", " + state);
    }
    // While a path is still pending the agent may have none yet, so both tests are needed to avoid
    // announcing an arrival too early.
    if (!agent_->pathPending() && !agent_->hasPath()) {
      walking_ = false;
      char seconds[32];
      std::snprintf(seconds, sizeof(seconds), "%.1f", engine::Time::time() - startedAt_);
      engine::Debug::Log("DemoWalker arrived at " + Describe(transform()->position()) + " after " +
                         seconds + " s");
      // Update returns early from now on, so the walk parameter is set to zero here for the last
      // time.
      if (animator_ != nullptr) animator_->SetFloat("Speed", 0.0f);
    }
  }

  // Animation event of the walk: once per foot.
  void Footstep() { engine::Debug::Log("DemoWalker footstep " + std::to_string(++steps_)); }

 private:
  engine::NavMeshAgent* agent_ = nullptr;
  engine::Animator* animator_ = nullptr;
  bool walking_ = false;
  double startedAt_ = 0.0;
  double nextReport_ = 0.0;
  int steps_ = 0;
};

ROBOCITY_REGISTER(DemoWalker, t) {
  t.Field("destination", &DemoWalker::destination)
      .Field("reportEvery", &DemoWalker::reportEvery)
      .Method("Footstep", &DemoWalker::Footstep);
}

}  // namespace app
