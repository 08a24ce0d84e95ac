// The simulated ad networks' share of a frame: the callback queue looked at with many answers
// still on their way and none due, the banners' objects kept in step, and a whole load answered
// (request, draw, delivery at a frame start).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/class_state.hpp"
#include "engine/core/engine.hpp"
#include "engine/platform/log.hpp"
#include "sdk/admob/mobile_ads.hpp"
#include "sdk/ads/ad_networks.hpp"

namespace {

void Fresh() {
  engine::Debug::SetConsole(false);
  engine::ResetAllClassState();
}

void BM_FrameWithAnswersOnTheirWay(benchmark::State& state) {
  Fresh();
  auto alive = std::make_shared<int>(0);
  for (int64_t i = 0; i < state.range(0); ++i) {
    sdk::ads::AdNetworks::Later(1e6, alive, [] {});
  }
  engine::Engine::Step();
  for (auto _ : state) engine::Engine::Step();
  state.counters["waiting"] = static_cast<double>(state.range(0));
  engine::ResetAllClassState();
}
BENCHMARK(BM_FrameWithAnswersOnTheirWay)->Arg(0)->Arg(10)->Arg(100)->Arg(1000);

void BM_FrameWithBannersOnScreen(benchmark::State& state) {
  Fresh();
  std::vector<std::unique_ptr<sdk::admob::BannerView>> banners;
  for (int64_t i = 0; i < state.range(0); ++i) {
    banners.push_back(std::make_unique<sdk::admob::BannerView>(
        "banner-" + std::to_string(i), sdk::admob::AdSize::Banner, sdk::admob::AdPosition::Bottom));
    banners.back()->LoadAd({});
  }
  for (int i = 0; i < 60; ++i) engine::Engine::Step();
  for (auto _ : state) engine::Engine::Step();
  state.counters["banners"] = static_cast<double>(state.range(0));
  banners.clear();
  engine::ResetAllClassState();
}
BENCHMARK(BM_FrameWithBannersOnScreen)->Arg(1)->Arg(3);

void BM_InterstitialLoadAnswered(benchmark::State& state) {
  Fresh();
  sdk::ads::AdNetworks::SetProfile(
      sdk::ads::AdProfile::Parse(nlohmann::json::parse(R"({"admob": {"latency": 0}})"), "bench"));
  for (auto _ : state) {
    sdk::admob::InterstitialAd ad("inter");
    bool loaded = false;
    ad.OnAdLoaded().Subscribe([&] { loaded = true; });
    ad.LoadAd({});
    engine::Engine::Step();
    benchmark::DoNotOptimize(loaded);
  }
  engine::ResetAllClassState();
}
BENCHMARK(BM_InterstitialLoadAnswered);

}  // namespace
