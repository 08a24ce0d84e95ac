// Cost of reading a configuration document with every attribute present: the bare pugixml
// parse of the text (the yardstick), and the reader's read and apply of the same text as the
// shipped document (stage Local) and as the global document (every group, including the
// promotion block); beside them the reader's one-pass read alone, and pugixml's parse with one
// walk over the attributes (what a reader built on pugixml's tree could not go below).
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include <pugixml.hpp>

#include "adsdk/config_document.hpp"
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

// The least a reader built on the library's tree pays beyond the parse: every attribute's name
// and value fetched once through the library's calls.
std::size_t WalkAttributes(const pugi::xml_document& document) {
  std::size_t touched = 0;
  for (pugi::xml_node element : document.document_element().children("IDs")) {
    pugi::xml_attribute attribute = element.first_attribute();
    for (const char* name = attribute.name(); *name != '\0';
         attribute = attribute.next_attribute(), name = attribute.name()) {
      touched += static_cast<unsigned char>(*name) + static_cast<unsigned char>(*attribute.value());
    }
  }
  return touched;
}

// The bare parse and a second step measured in turn within each iteration, so machine load
// shifts them alike; the counter "ratio" is the second step's time over the bare parse's.
template <typename Step>
void VersusBareParse(benchmark::State& state, Step step) {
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
    step(text);
    const auto t2 = Clock::now();
    bare += t1 - t0;
    read += t2 - t1;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["bare_ns"] = std::chrono::duration<double, std::nano>(bare).count() / iterations;
  state.counters["read_ns"] = std::chrono::duration<double, std::nano>(read).count() / iterations;
  state.counters["ratio"] = static_cast<double>(read.count()) / static_cast<double>(bare.count());
}

// The reader's parse and apply at a stage (target: a ratio of at most 1.5).
void ReadAtVersusBareParse(benchmark::State& state, XML stage) {
  VersusBareParse(state, [stage](const std::string& text) {
    OrvAdSdk::KestrovaAds::state.xmltype = stage;
    OrvAdSdk::KestrovaAds::temp_parsingxml(text);
  });
}

void BM_ShippedVersusBareParse(benchmark::State& state) {
  ReadAtVersusBareParse(state, XML::Local);
}
BENCHMARK(BM_ShippedVersusBareParse);

void BM_GlobalVersusBareParse(benchmark::State& state) {
  ReadAtVersusBareParse(state, XML::Global);
}
BENCHMARK(BM_GlobalVersusBareParse);

// The parse plus the attribute walk alone: the floor of a reader built on the library's tree.
void BM_ParseAndWalkVersusBareParse(benchmark::State& state) {
  VersusBareParse(state, [](const std::string& text) {
    pugi::xml_document document;
    document.load_buffer(text.data(), text.size());
    benchmark::DoNotOptimize(WalkAttributes(document));
  });
}
BENCHMARK(BM_ParseAndWalkVersusBareParse);

// The reader's one-pass read of the text into its attribute rows, without applying them.
void BM_ReadOnlyVersusBareParse(benchmark::State& state) {
  OrvAdSdk::ConfigDocument document;
  VersusBareParse(state, [&document](const std::string& text) {
    document.Read(text);
    benchmark::DoNotOptimize(document.count());
  });
}
BENCHMARK(BM_ReadOnlyVersusBareParse);

}  // namespace
