// Cost of reading a configuration document with every attribute present: the bare pugixml
// parse of the text, and the reader's parse and apply of the same text as the shipped document
// (stage Local) and as the global document (every group, including the promotion block).
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include <pugixml.hpp>

#include "adsdk/kestrova_ads.hpp"
#include "engine/platform/log.hpp"

namespace {

const std::string& FullDocument() {
  static const std::string text = [] {
    std::ifstream file(std::string(ROBOCITY_SOURCE_DIR) + "/tests/fixtures/adsdk/shipped_full.xml",
                       std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }();
  return text;
}

void BM_BareParse(benchmark::State& state) {
  const std::string& text = FullDocument();
  for (auto _ : state) {
    pugi::xml_document document;
    benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BareParse);

void ReadAt(benchmark::State& state, XML stage) {
  engine::Debug::SetConsole(false);
  const std::string& text = FullDocument();
  for (auto _ : state) {
    OrvAdSdk::KestrovaAds::state.xmltype = stage;
    OrvAdSdk::KestrovaAds::temp_parsingxml(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ReadShipped(benchmark::State& state) {
  ReadAt(state, XML::Local);
}
BENCHMARK(BM_ReadShipped);

void BM_ReadGlobal(benchmark::State& state) {
  ReadAt(state, XML::Global);
}
BENCHMARK(BM_ReadGlobal);

// Both measured in turn within each iteration, so machine load shifts them alike; the counter
// "ratio" is the reader's time over the bare parse's (target: at most 1.5).
void ReadAtVersusBareParse(benchmark::State& state, XML stage) {
  using Clock = std::chrono::steady_clock;
  engine::Debug::SetConsole(false);
  const std::string& text = FullDocument();
  Clock::duration bare{};
  Clock::duration read{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    {
      pugi::xml_document document;
      benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
    }
    const auto t1 = Clock::now();
    OrvAdSdk::KestrovaAds::state.xmltype = stage;
    OrvAdSdk::KestrovaAds::temp_parsingxml(text);
    const auto t2 = Clock::now();
    bare += t1 - t0;
    read += t2 - t1;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["bare_ns"] = std::chrono::duration<double, std::nano>(bare).count() / iterations;
  state.counters["read_ns"] = std::chrono::duration<double, std::nano>(read).count() / iterations;
  state.counters["ratio"] = static_cast<double>(read.count()) / static_cast<double>(bare.count());
}

void BM_ShippedVersusBareParse(benchmark::State& state) {
  ReadAtVersusBareParse(state, XML::Local);
}
BENCHMARK(BM_ShippedVersusBareParse);

void BM_GlobalVersusBareParse(benchmark::State& state) {
  ReadAtVersusBareParse(state, XML::Global);
}
BENCHMARK(BM_GlobalVersusBareParse);

}  // namespace
