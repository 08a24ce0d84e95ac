/*
 * Awake lets the first probe claim the static instance and survive scene loads, and later ones
 * remove themselves. Update keeps a smoothed frame rate in `fps`, which the Sample coroutine reads
 * once a second into `FPSec`. When the array is full, Sample averages it and passes the result
 * through Report to BucketName.
 */
#include "gameplay/flow/fps_reader.hpp"

#include <cmath>
#include <numeric>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/log.hpp"
#include "services/report_event.hpp"

namespace gameplay {

FPSReader::State FPSReader::state;

ROBOCITY_REGISTER(FPSReader, t) {}

namespace {

constexpr int kBucketWidth = 5;
constexpr int kTopBucket = 100;
// Share of a new frame time in the smoothed one.
constexpr float kSmoothing = 0.1f;

}  // namespace

std::string FPSReader::BucketName(int averageFps) {
  if (averageFps < 1) return {};
  if (averageFps > kTopBucket) return "FPS (100>>)";
  // Subtracting 1 before the division puts multiples of five at the top of their bucket: 58 gives
  // 57 / 5 * 5 + 1 = 56, so "56-60", and 60 lands there too.
  const int low = (averageFps - 1) / kBucketWidth * kBucketWidth + 1;
  return "FPS (" + std::to_string(low) + "-" + std::to_string(low + kBucketWidth - 1) + ")";
}

void FPSReader::Report(int averageFps) {
  const std::string name = BucketName(averageFps);
  if (name.empty()) {
    engine::Debug::Log("Garbage Values");
    return;
  }
  services::ReportEvent(name);
  engine::Debug::Log(name);
}

void FPSReader::Awake() {
  if (state._Instance && state._Instance.Get() != this) {
    engine::Debug::Log("FPSReader: a probe is already running, " + gameObject()->path() + " goes");
    Destroy(gameObject());
    return;
  }
  state._Instance = this;
  DontDestroyOnLoad(gameObject());
}

void FPSReader::OnDestroy() {
  // A duplicate also passes through here, and must not clear the survivor's claim.
  if (state._Instance.Get() == this) state._Instance.Reset();
}

void FPSReader::Start() {
  // A duplicate that still reaches Start after its Destroy call must not begin sampling.
  if (state._Instance.Get() != this) return;
  FPSec.fill(0.0f);
  StartCoroutine(Sample(), "Sample");
}

void FPSReader::Update() {
  // A frozen game has no frame time to measure; the last smoothed value stands.
  const float frame = engine::Time::deltaTime();
  // The average climbs from 0: at a steady 0.02 s the first frame gives 0.002, read as 500 fps,
  // and after 50 frames it is within one percent of 50 fps.
  if (frame > 0.0f) deltaTime += (frame - deltaTime) * kSmoothing;
  fps = deltaTime > 0.0f ? 1.0f / deltaTime : 0.0f;
}

engine::Routine FPSReader::Sample() {
  for (;;) {
    // `SecCount` is the one-based slot to fill next, so 11 means all ten are written. Going back
    // to 1 before the next wait keeps the index below in range.
    if (SecCount > kSamples) {
      TotFps = std::accumulate(FPSec.begin(), FPSec.end(), 0.0f);
      AvgFPS = static_cast<int>(std::nearbyint(TotFps / static_cast<float>(kSamples)));
      SecCount = 1;
      Report(AvgFPS);
      TotFps = 0.0f;
    }
    co_await engine::WaitForSeconds{1.0f};
    FPSec[static_cast<std::size_t>(SecCount - 1)] = std::nearbyint(fps);
    ++SecCount;
  }
}

}  // namespace gameplay
