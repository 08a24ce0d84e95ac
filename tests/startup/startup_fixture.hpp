// Shared fixture of the start-up tests: a fresh engine on the virtual clock with the log
// captured, settings in memory, and the streaming-assets folder pointed at the sample build's
// shipped files (or at a scratch folder for missing and damaged ones).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/class_state.hpp"
#include "engine/core/engine.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"
#include "tests/startup/sample_files.hpp"

namespace startuptest {

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAllClassState();
    engine::Debug::SetConsole(false);
    engine::Debug::ClearSinks();
    log = std::make_shared<engine::CaptureLogSink>();
    engine::Debug::AddSink(log);
    scratch = fs::temp_directory_path() /
              ("startup-test-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(scratch);
    UseShippedFolder(kShipped, "Robocity");
  }
  void TearDown() override {
    engine::ResetAllClassState();
    engine::Debug::ClearSinks();
    fs::remove_all(scratch);
  }

  static void UseShippedFolder(const fs::path& folder, const std::string& gameId) {
    engine::Application::SetStreamingAssetsPath(folder.string());
    engine::PlayerPrefs::SetString("GameId", gameId);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Step();
  }
  // Frames take no time of their own while a loopback transfer or a server's answer does, so a
  // wait on one runs frames until its condition holds, bounded in real time.
  template <typename Done>
  static void FramesUntil(Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < until) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Error lines other than the analytics dependency check's answer, which the consent scene's
  // app services always write at error level ("FirebaseApp is Ready").
  [[nodiscard]] std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const auto& line : log->Lines()) {
      if (line.level == engine::LogLevel::Error && !line.text.starts_with("FirebaseApp is")) {
        errors.push_back(line.text);
      }
    }
    return errors;
  }

  std::shared_ptr<engine::CaptureLogSink> log;
  fs::path scratch;
};

}  // namespace startuptest
