// Shared fixture of the adapter tests: a fresh engine on the virtual clock with the log captured,
// every layer's class-wide state fresh, the simulated networks on their default profile, and an
// ad-manager object that a test fills with the adapters it needs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adsdk/kestrova_ads.hpp"
#include "engine/class_state.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/log.hpp"
#include "mediation/ads_main_manager_controller.hpp"
#include "mediation/ads_utils.hpp"
#include "sdk/ads/ad_journal.hpp"
#include "sdk/ads/ad_networks.hpp"

namespace mediationtest {

using sdk::ads::AdJournal;
using sdk::ads::Format;
using sdk::ads::Network;

class AdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAllClassState();
    engine::Debug::SetConsole(false);
    engine::Debug::ClearSinks();
    log = std::make_shared<engine::CaptureLogSink>();
    engine::Debug::AddSink(log);
    OrvAdSdk::KestrovaAds::state.AdmobFill = true;
    adManager = engine::GameObject::Create("AdManager");
    adManager->AddComponent<AdsUtils>();
    manager = adManager->AddComponent<AdsMainManagerController>();
  }
  void TearDown() override {
    engine::ResetAllClassState();
    engine::Debug::ClearSinks();
  }

  // Replaces the profile for the whole process, so it can also be called in the middle of a test.
  // Malformed JSON throws from the parser and fails the test.
  static void Profile(const char* json) {
    sdk::ads::AdNetworks::SetProfile(
        sdk::ads::AdProfile::Parse(nlohmann::json::parse(json), "test profile"));
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Step();
  }
  static void RunFor(double seconds) {
    // The small margin absorbs rounding in the summed frame times. With an end of 0.6 and a clock
    // at 0.5999999999 the loop stops instead of running one more frame. Otherwise the clock may
    // pass the end by part of a frame.
    const double end = engine::Time::unscaledTime() + seconds;
    while (engine::Time::unscaledTime() + 1e-9 < end) engine::Engine::Step();
  }
  // The units asked for, in order, of one network and format.
  static std::vector<std::string> Requests(Network network, Format format) {
    std::vector<std::string> units;
    for (const auto& entry : AdJournal::Of(network, format, "request")) units.push_back(entry.unit);
    return units;
  }
  [[nodiscard]] int LogCount(const std::string& text) const {
    int count = 0;
    // The whole line has to be equal to the text; a longer line that contains it is not counted.
    for (const auto& line : log->Lines()) count += line.text == text ? 1 : 0;
    return count;
  }
  [[nodiscard]] std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const auto& line : log->Lines()) {
      if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    }
    return errors;
  }
  // Counts `videocomplete` deliveries.
  int CountRewards() {
    // Call this once in a test: a second subscriber would raise the count by 2 for each delivery.
    // The total is in rewards, not in the return value.
    AdsMainManagerController::state.videocomplete.Add(
        [this](const engine::Object*, const ManagerEvent::Args&) { ++rewards; });
    return 0;
  }

  // Shared with the engine's list of sinks, so the captured lines stay readable here after the
  // sinks are cleared.
  std::shared_ptr<engine::CaptureLogSink> log;
  engine::GameObject* adManager = nullptr;
  AdsMainManagerController* manager = nullptr;
  int rewards = 0;
};

}  // namespace mediationtest
