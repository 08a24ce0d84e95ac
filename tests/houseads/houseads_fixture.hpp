// Shared fixture of the house-ad tests: a fresh engine on the virtual clock with the log
// captured, every layer's class-wide state reset, a scratch data folder for the caches, and a
// loopback server whose pictures and GIFs a test sets and whose requests it counts.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "adsdk/kestrova_ads.hpp"
#include "engine/class_state.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"
#include "tests/engine/loopback_http_server.hpp"

namespace houseadstest {

namespace fs = std::filesystem;

// Serves the bodies a test puts in `files` (path → bytes) and counts every request.
class PromotionServer {
 public:
  PromotionServer()
      : server_([this](httplib::Server& s, const std::atomic<bool>&) {
          s.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            ++requests_;
            auto it = files_.find(req.path);
            if (it == files_.end()) {
              res.status = 404;
              return;
            }
            res.set_content(it->second, "application/octet-stream");
          });
        }) {}

  void Put(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::lock_guard lock(mutex_);
    files_[path] = std::string(bytes.begin(), bytes.end());
  }
  [[nodiscard]] std::string Url(const std::string& path) const { return server_.Url(path); }
  [[nodiscard]] int requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> files_;
  int requests_ = 0;
  enginetest::LoopbackHttpServer server_;
};

class HouseAdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAllClassState();
    engine::Debug::SetConsole(false);
    engine::Debug::ClearSinks();
    log = std::make_shared<engine::CaptureLogSink>();
    engine::Debug::AddSink(log);
    scratch = fs::temp_directory_path() /
              ("houseads-test-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(scratch);
    fs::create_directories(scratch / "data");
    engine::Application::SetPersistentDataPath((scratch / "data").string());
    OrvAdSdk::KestrovaAds::state.isBackFilledEnabled = true;
  }
  void TearDown() override {
    engine::ResetAllClassState();
    engine::Debug::ClearSinks();
    fs::remove_all(scratch);
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Step();
  }
  // Steps frames until the condition holds (at most `limit` frames); false if it never did.
  static bool FramesUntil(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      engine::Engine::Step();
    }
    return done();
  }
  [[nodiscard]] fs::path Data(const std::string& name) const { return scratch / "data" / name; }

  std::shared_ptr<engine::CaptureLogSink> log;
  fs::path scratch;
};

}  // namespace houseadstest
