// Animator evaluation per frame for a crowd of primitive robots: 40 characters with 20 animated
// children each, every child keyed in position and rotation, half of them mid-blend between a
// walk and a run (target: under 0.5 ms a frame).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/class_state.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"

namespace {

// Clip and the benchmark both count to this, so the track paths "Part0" to "Part19" match the
// names of each robot's children.
constexpr int kChildren = 20;

// Each key is a time followed by three values. The first and last keys are equal, so a looping
// clip has no jump at its end. With swing 20 a part rises by 2 at time 0.5 and comes back, while
// its first rotation value goes from 20 to -20 and back.
nlohmann::json Clip(const std::string& name, float swing) {
  nlohmann::json tracks = nlohmann::json::array();
  for (int c = 0; c < kChildren; ++c) {
    std::string path = "Part" + std::to_string(c);
    tracks.push_back(
        {{"path", path},
         {"position", {{0, 0, c * 0.1, 0}, {0.5, 0, c * 0.1 + swing * 0.1, 0}, {1, 0, c * 0.1, 0}}},
         {"rotation", {{0, swing, 0, 0}, {0.5, -swing, 0, 0}, {1, swing, 0, 0}}}});
  }
  return {{"name", name}, {"length", 1.0}, {"tracks", tracks}};
}

// Walk goes over to Run once Forward exceeds 0.5. The duration of 1000 is far longer than the
// one-second clips, which keeps the blend going, and Run has no transition back.
std::shared_ptr<const engine::AnimatorController> Controller() {
  nlohmann::json controller = {
      {"parameters", {{{"name", "Forward"}}}},
      {"clips", {Clip("Walk", 20.0f), Clip("Run", 40.0f)}},
      {"layers",
       {{{"name", "Base"},
         {"states",
          {{{"name", "Walk"},
            {"clip", "Walk"},
            {"loop", true},
            {"transitions",
             {{{"to", "Run"},
               {"duration", 1000.0},
               {"conditions",
                {{{"parameter", "Forward"}, {"mode", "Greater"}, {"threshold", 0.5}}}}}}}},
           {{"name", "Run"}, {"clip", "Run"}, {"loop", true}}}}}}}};
  return engine::AnimatorController::FromJson(controller, "bench controller");
}

void BM_AnimatorFrame40Characters20Children(benchmark::State& state) {
  // Google Benchmark may call this function several times while it looks for an iteration count,
  // so each call has to start without the robots of the last one.
  engine::ResetAllClassState();
  auto controller = Controller();
  std::vector<engine::Animator*> animators;
  for (int i = 0; i < 40; ++i) {
    engine::GameObject* robot = engine::GameObject::Create("Robot" + std::to_string(i));
    for (int c = 0; c < kChildren; ++c) {
      engine::GameObject* part = engine::GameObject::Create("Part" + std::to_string(c));
      part->transform()->SetParent(robot->transform(), false);
    }
    auto* animator = robot->AddComponent<engine::Animator>();
    animator->SetController(controller);
    // Half of them blend walk into run for the whole run of the benchmark.
    if (i % 2 == 0) animator->SetFloat("Forward", 1.0f);
    animators.push_back(animator);
  }
  // One untimed evaluation keeps first-call work out of the measurement.
  for (engine::Animator* a : animators) a->Evaluate(1.0f / 60.0f);
  for (auto _ : state) {
    for (engine::Animator* a : animators) a->Evaluate(1.0f / 60.0f);
  }
  // The rate is iterations * 1e-6 per second, and inverting it gives microseconds per frame: 1000
  // iterations in 0.2 s give 0.005, inverted 200.
  state.counters["us_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  engine::ResetAllClassState();
}
BENCHMARK(BM_AnimatorFrame40Characters20Children)->Unit(benchmark::kMicrosecond);

}  // namespace
