// Shared fixture of the engine tests: every layer's class-wide state fresh (a new world on the
// virtual clock), the log captured, and a journal that test behaviours write their calls to.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/class_state.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/log.hpp"

namespace enginetest {

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

inline void Note(const std::string& entry) {
  Journal().push_back(entry);
}

// Journal entries that start with `prefix`, in order.
inline std::vector<std::string> Entries(const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : Journal()) {
    if (e.rfind(prefix, 0) == 0) out.push_back(e);
  }
  return out;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAllClassState();
    Journal().clear();
    engine::Debug::SetConsole(false);
    engine::Debug::ClearSinks();
    log = std::make_shared<engine::CaptureLogSink>();
    engine::Debug::AddSink(log);
  }
  void TearDown() override {
    engine::ResetAllClassState();
    engine::Debug::ClearSinks();
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Step();
  }
  [[nodiscard]] std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const auto& line : log->Lines()) {
      if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    }
    return errors;
  }

  std::shared_ptr<engine::CaptureLogSink> log;
};

}  // namespace enginetest
