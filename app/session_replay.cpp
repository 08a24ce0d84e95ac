#include "app/session_replay.hpp"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/data/data_error.hpp"
#include "engine/io/http_loader.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/math/random.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/trace.hpp"
#include "engine/platform/wall_clock.hpp"
#include "engine/replay/session_recording.hpp"
#include "engine/ui/event_system.hpp"
#include "sdk/ads/ad_networks.hpp"
#include "sdk/ads/test_ad_view.hpp"
#include "sdk/android/package_manager.hpp"

namespace app {
namespace {

using nlohmann::json;

constexpr const char* kPlatforms[] = {"android", "ios", "other"};
constexpr const char* kReachabilities[] = {"none", "carrier", "lan"};

std::string PlatformName() {
  for (const char* name : kPlatforms) {
    if (engine::ParseRuntimePlatform(name) == engine::Application::platform()) return name;
  }
  return "other";
}

std::string ReachabilityName() {
  for (const char* name : kReachabilities) {
    if (engine::ParseNetworkReachability(name) == engine::Application::internetReachability())
      return name;
  }
  return "lan";
}

std::string WallClockText(const engine::LocalTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

json SettingOf(const engine::PlayerPrefs::Entry& entry) {
  json setting = {{"key", entry.key}};
  switch (entry.type()) {
    case engine::PrefType::Int:
      setting["int"] = std::get<int>(entry.value);
      break;
    case engine::PrefType::Float:
      setting["float"] = std::get<float>(entry.value);
      break;
    case engine::PrefType::String:
      setting["string"] = std::get<std::string>(entry.value);
      break;
  }
  return setting;
}

json Settings() {
  json settings = json::array();
  for (const engine::PlayerPrefs::Entry& entry : engine::PlayerPrefs::Entries()) {
    settings.push_back(SettingOf(entry));
  }
  return settings;
}

// Everything besides the steps that decides how the run goes.
json StartState(const RunOptions& options) {
  json start = {{"seed", engine::Random::seed()},
                {"dt", options.dt},
                {"headless", engine::Engine::headless()},
                {"platform", PlatformName()},
                {"reachability", ReachabilityName()},
                {"installed", json::array()},
                {"streaming_assets", engine::Application::streamingAssetsPath()},
                {"scene", options.scene},
                {"build_list", options.buildList},
                {"ad_profile", nullptr},
                {"settings", Settings()},
                {"wall_clock", WallClockText(engine::WallClock::Now())}};
  for (const std::string& package : sdk::android::PackageManager::Installed()) {
    start["installed"].push_back(package);
  }
  if (!options.adProfile.empty()) {
    try {
      start["ad_profile"] = engine::ReadJsonFile(options.adProfile);
    } catch (const engine::DataError&) {
      // The profile was read when the option was given; a file gone since stays unrecorded.
    }
  }
  if (!engine::Engine::headless()) {
    start["window"] = {options.windowWidth, options.windowHeight};
  }
  return start;
}

class RecordingDriver final : public FrameDriver {
 public:
  RecordingDriver(engine::SessionRecorder& recorder, const RunOptions& options, FrameDriver* inner)
      : recorder_(recorder), options_(options), inner_(inner) {}

  void Begin() override {
    if (inner_ != nullptr) inner_->Begin();
    recorder_.Start(StartState(options_));
  }
  bool BeforeFrame() override {
    recorder_.BeforeFrame(engine::Time::unscaledTime());
    recorder_.BeginInput();
    const bool go = inner_ == nullptr || inner_->BeforeFrame();
    recorder_.EndInput(engine::Time::unscaledTime());
    start_ = engine::Time::unscaledTime();
    return go;
  }
  void AfterFrame() override {
    recorder_.AfterFrame(start_, engine::Time::unscaledTime());
    if (inner_ != nullptr) inner_->AfterFrame();
  }
  void End() override {
    if (inner_ != nullptr) inner_->End();
    recorder_.Finish(engine::Time::unscaledTime());
  }
  [[nodiscard]] bool runsUntilEnded() const override {
    return inner_ != nullptr && inner_->runsUntilEnded();
  }

 private:
  engine::SessionRecorder& recorder_;
  const RunOptions& options_;
  FrameDriver* inner_;
  double start_ = 0.0;
};

class ReplayDriver final : public FrameDriver {
 public:
  ReplayDriver(const engine::Recording& recording, const engine::ReplayClock& clock)
      : recording_(recording),
        clock_(clock),
        settings_(recording.start["settings"]),
        canvas_(recording.canvas) {}

  void Begin() override {
    // A window's recording lays its UI out on the window's canvas, so its presses and scripted
    // clicks land where they did; a headless one has no pointer on the UI, as when recorded.
    if (canvas_) {
      engine::EventSystem::SetScreen(*canvas_);
      // The window drew the simulated ads with their close buttons where the player pressed them.
      sdk::ads::TestAdView::Create();
    }
    // The run starts from the recorded settings, not from what the data folder holds. Putting
    // them back is no part of the recorded run: it is not traced.
    const engine::Trace::Hold untraced;
    engine::PlayerPrefs::DeleteAll();
    for (const json& setting : settings_) {
      const std::string key = setting.value("key", "");
      if (setting.contains("int") && setting["int"].is_number_integer()) {
        engine::PlayerPrefs::SetInt(key, setting["int"].get<int>());
      } else if (setting.contains("float") && setting["float"].is_number()) {
        engine::PlayerPrefs::SetFloat(key, setting["float"].get<float>());
      } else if (setting.contains("string") && setting["string"].is_string()) {
        engine::PlayerPrefs::SetString(key, setting["string"].get<std::string>());
      }
    }
  }
  bool BeforeFrame() override {
    // The window's driver plays queued clicks here, after the frame's own events.
    if (canvas_) engine::EventSystem::PlayQueued();
    return clock_.framesLeft() > 0;
  }
  void End() override { engine::EventSystem::ResetClassState(); }
  [[nodiscard]] bool endsOnQuit() const override { return false; }
  [[nodiscard]] std::optional<engine::Scenario> Script() const override {
    return engine::Scenario::Parse(recording_.steps, recording_.path);
  }

 private:
  const engine::Recording& recording_;
  const engine::ReplayClock& clock_;
  json settings_;
  std::optional<engine::PixelSize> canvas_;
};

// The settings as the run left them, what its quit wrote included. A run stopped by a failed
// step still has its store open; one that ended closed it, and it is read back from the folder.
json FinalSettings(const std::string& dataDir) {
  if (!engine::PlayerPrefs::FilePath().empty()) return Settings();
  engine::PlayerPrefs::Open(dataDir);
  json settings = Settings();
  engine::PlayerPrefs::Close();
  return settings;
}

int Refuse(const std::string& message) {
  std::fprintf(stderr, "robocity: %s\n", message.c_str());
  return 1;
}

// The recording's start, checked before anything is applied.
std::string CheckStart(const json& start) {
  if (!start.contains("seed") || !start["seed"].is_number_unsigned()) return "\"seed\"";
  for (const char* key : {"platform", "reachability", "streaming_assets", "scene", "build_list"}) {
    if (!start.contains(key) || !start[key].is_string()) return std::string("\"") + key + "\"";
  }
  if (!engine::ParseRuntimePlatform(start["platform"].get<std::string>())) return "\"platform\"";
  if (!engine::ParseNetworkReachability(start["reachability"].get<std::string>()))
    return "\"reachability\"";
  if (!start.contains("wall_clock") || !start["wall_clock"].is_string() ||
      !engine::WallClock::ParseDateTime(start["wall_clock"].get<std::string>()))
    return "\"wall_clock\"";
  if (!start.contains("installed") || !start["installed"].is_array()) return "\"installed\"";
  for (const json& package : start["installed"]) {
    if (!package.is_string()) return "\"installed\"";
  }
  if (!start.contains("settings") || !start["settings"].is_array()) return "\"settings\"";
  for (const json& setting : start["settings"]) {
    if (!setting.is_object() || !setting.contains("key") || !setting["key"].is_string())
      return "\"settings\"";
    // An int setting outside an int's range was never written by a game.
    if (setting.contains("int") &&
        (!setting["int"].is_number_integer() ||
         setting["int"].get<std::int64_t>() < std::numeric_limits<int>::min() ||
         setting["int"].get<std::int64_t>() > std::numeric_limits<int>::max() ||
         (setting["int"].is_number_unsigned() &&
          setting["int"].get<std::uint64_t>() > std::numeric_limits<int>::max())))
      return "\"settings\"";
  }
  return "";
}

std::string SettingText(const json& setting) {
  for (const char* kind : {"int", "float", "string"}) {
    if (setting.contains(kind))
      return setting["key"].get<std::string>() + "=" + setting[kind].dump();
  }
  return setting["key"].get<std::string>();
}

}  // namespace

int RunRecorded(const RunOptions& options, FrameDriver* window) {
  engine::SessionRecorder recorder;
  std::string error;
  if (!recorder.Open(options.record, error)) return Refuse(error);
  RecordingDriver driver(recorder, options, window);
  int code = 0;
  if (window == nullptr) {
    code = RunHeadlessWith(options, &driver);
  } else {
    code = RunGame(options, &driver);
  }
  // A run that stopped at a failed step is kept too: its replay fails at the same step.
  recorder.Finish(engine::Time::unscaledTime());
  return code;
}

int RunReplay(const RunOptions& given) {
  engine::Recording recording;
  try {
    recording = engine::Recording::Load(given.replay);
  } catch (const engine::RecordingError& e) {
    return Refuse(e.what());
  }
  const json& start = recording.start;
  if (std::string bad = CheckStart(start); !bad.empty()) {
    return Refuse(given.replay + ":2: the recording's start has no usable " + bad);
  }

  RunOptions options = given;
  options.script = recording.path;
  options.seconds.reset();
  options.scene = start["scene"].get<std::string>();
  options.buildList = start["build_list"].get<std::string>();
  // The wall clock stands at the recorded start; what the game read later was not recorded.
  options.now = engine::WallClock::ParseDateTime(start["wall_clock"].get<std::string>());
  engine::Application::SetPlatform(
      *engine::ParseRuntimePlatform(start["platform"].get<std::string>()));
  engine::Application::SetInternetReachability(
      *engine::ParseNetworkReachability(start["reachability"].get<std::string>()));
  sdk::android::PackageManager::SetInstalled(start["installed"].get<std::vector<std::string>>());
  if (!start["streaming_assets"].get<std::string>().empty()) {
    engine::Application::SetStreamingAssetsPath(start["streaming_assets"].get<std::string>());
  }
  if (start.contains("ad_profile") && !start["ad_profile"].is_null()) {
    try {
      sdk::ads::AdNetworks::SetProfile(
          sdk::ads::AdProfile::Parse(start["ad_profile"], given.replay + " (its ad profile)"));
    } catch (const std::exception& e) {
      return Refuse(e.what());
    }
  }
  // Without --data-dir the replay gets a scratch folder: it never touches the player's own.
  std::filesystem::path scratch;
  if (options.dataDir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "robocity-replay-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) return Refuse("cannot make a scratch data folder");
    scratch = pattern;
    options.dataDir = scratch.string();
  }

  engine::Engine::ResetClassState();
  engine::Random::Seed(start["seed"].get<std::uint64_t>());
  engine::Engine::SetHeadless(true);
  auto clock = std::make_unique<engine::ReplayClock>(recording.frameTimes);
  const engine::ReplayClock& replayClock = *clock;
  engine::Engine::SetClock(std::move(clock));
  // The network is not asked again: every request gets the answer it got when recorded, in the
  // same frame. A recording from before answers were kept asks the servers as it did then.
  if (recording.answersRecorded) engine::HttpLoader::FeedAnswers(std::move(recording.answers));
  ReplayDriver driver(recording, replayClock);
  engine::ReplayCheck::Begin(given.check);
  const int code = RunGame(options, &driver);
  const json finalSettings = FinalSettings(options.dataDir);
  engine::ReplayCheck::End();
  if (!scratch.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
  }

  std::string summary = "replay of " + given.replay + ": " +
                        std::to_string(recording.frameTimes.size() - 1) + " frames, " +
                        std::to_string(recording.frameTimes.back()) + " s\n";
  summary += "scenes:";
  for (const std::string& scene : engine::ReplayCheck::scenes()) summary += " " + scene;
  summary += "\nsettings:";
  for (const json& setting : finalSettings) summary += " " + SettingText(setting);
  summary += "\ntrace: ";
  if (auto divergence = engine::ReplayCheck::divergence()) {
    summary += "diverges from the recording in " + *divergence;
  } else {
    summary += "the same as recorded (" + std::to_string(engine::ReplayCheck::secondsChecked()) +
               " of " + std::to_string(recording.digests.size()) + " seconds compared)";
  }
  summary += "\nlast trace lines:\n";
  for (const std::string& line : engine::ReplayCheck::lastLines()) summary += "  " + line + "\n";
  summary += code == 0 ? "result: the run ended as planned\n" : "result: the run failed\n";
  std::fputs(summary.c_str(), stdout);
  return code;
}

}  // namespace app
