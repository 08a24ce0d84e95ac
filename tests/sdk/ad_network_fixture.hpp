// Shared fixture of the ad-network stand-in tests: a fresh engine on the virtual clock (1/60 s a
// frame), fresh networks, and helpers to run frames and read the journal.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/class_state.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/log.hpp"
#include "sdk/ads/ad_journal.hpp"
#include "sdk/ads/ad_networks.hpp"

namespace sdk::ads::test {

class AdNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAllClassState();
    engine::Debug::SetConsole(false);
  }
  void TearDown() override { engine::ResetAllClassState(); }

  static void Profile(const char* json) {
    AdNetworks::SetProfile(AdProfile::Parse(nlohmann::json::parse(json), "test profile"));
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Step();
  }
  // Runs frames until `seconds` more of unscaled time have passed.
  static void RunFor(double seconds) {
    const double end = engine::Time::unscaledTime() + seconds;
    while (engine::Time::unscaledTime() + 1e-9 < end) engine::Engine::Step();
  }
  // The ops journalled for one network and format, in order.
  static std::vector<std::string> Ops(Network network, Format format) {
    std::vector<std::string> ops;
    for (const auto& entry : AdJournal::Of(network, format)) ops.push_back(entry.op);
    return ops;
  }
};

}  // namespace sdk::ads::test
