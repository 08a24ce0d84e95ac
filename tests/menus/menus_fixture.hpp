// Shared fixture of the menu tests: a fresh engine on the virtual clock with the log captured,
// every layer's class-wide state reset, the game's build list, and real settings in a scratch
// data folder. The device is offline unless a test says otherwise, so the screens' ad glue stays
// idle where no ad manager runs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/class_state.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/data/build_list.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/data/templates.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"
#include "engine/ui/button.hpp"
#include "sdk/analytics/analytics_journal.hpp"

namespace menustest {

namespace fs = std::filesystem;
// The source tree's assets, as against kBuilt, the build output that SetUp reads the build list
// and templates from.
inline const fs::path kSources = fs::path(ROBOCITY_SOURCE_DIR) / "assets";
inline const fs::path kBuilt = fs::path(ROBOCITY_BINARY_DIR) / "app" / "assets";

class MenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAllClassState();
    engine::Debug::SetConsole(false);
    engine::Debug::ClearSinks();
    log = std::make_shared<engine::CaptureLogSink>();
    engine::Debug::AddSink(log);
    scratch = fs::temp_directory_path() /
              ("menus-test-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(scratch);
    fs::create_directories(scratch / "data");
    engine::Application::SetPersistentDataPath((scratch / "data").string());
    engine::PlayerPrefs::Open((scratch / "data").string());
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    // The build list beside the executable, where the build puts the generated game scenes.
    engine::SceneManager::SetBuildList(
        engine::BuildList::Load((kBuilt / "build_list.json").string()));
    engine::Templates::SetFolder((kBuilt / "templates").string());
  }
  void TearDown() override {
    engine::ResetAllClassState();
    engine::Debug::ClearSinks();
    fs::remove_all(scratch);
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Step();
  }
  // Steps whole frames until game time reaches the end, so it may overshoot by part of a frame.
  // The 1e-9 absorbs floating-point rounding, which could otherwise cost an extra frame.
  // RunFor(9.9) then RunFor(0.2) brackets a ten-second delay.
  static void RunFor(double seconds) {
    const double end = engine::Time::time() + seconds;
    while (engine::Time::time() + 1e-9 < end) engine::Engine::Step();
  }
  static void Load(std::string_view scene) {
    engine::SceneManager::LoadNow(scene);
    Frames(2);
  }
  static std::string Scene() { return engine::SceneManager::GetActiveScene().name(); }
  // A missing object fails the test but does not stop it, so callers still have to handle null.
  static engine::GameObject* Find(const std::string& path) {
    auto* found = engine::GameObject::Find(path);
    EXPECT_NE(found, nullptr) << path;
    return found;
  }
  // Looks the object up directly instead of through Find: a missing object counts as inactive and
  // records no failure.
  static bool Active(const std::string& path) {
    auto* found = engine::GameObject::Find(path);
    return found != nullptr && found->activeInHierarchy();
  }
  // False when the object is missing or the button refuses the press, as a locked level does. The
  // path must name an object that has a Button.
  static bool Click(const std::string& path) {
    auto* found = Find(path);
    return found != nullptr && found->GetComponent<engine::Button>()->Click();
  }
  static bool Interactable(const std::string& path) {
    auto* found = Find(path);
    return found != nullptr && found->GetComponent<engine::Button>()->interactable;
  }
  static std::vector<std::string> LevelEvents() {
    return sdk::analytics::AnalyticsJournal::EventNames("level");
  }
  [[nodiscard]] std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const auto& line : log->Lines())
      if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    return errors;
  }
  // Matches a whole log line, not a part of one.
  [[nodiscard]] bool Logged(const std::string& text) const {
    for (const auto& line : log->Lines())
      if (line.text == text) return true;
    return false;
  }

  std::shared_ptr<engine::CaptureLogSink> log;
  fs::path scratch;
};

}  // namespace menustest
