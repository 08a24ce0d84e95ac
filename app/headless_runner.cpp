#include "app/headless_runner.hpp"

#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/data/build_list.hpp"
#include "engine/data/data_error.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/data/templates.hpp"
#include "engine/io/file.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/math/random.hpp"
#include "engine/navigation/nav_mesh_scenes.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/clock.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/trace.hpp"
#include "engine/platform/wall_clock.hpp"
#include "engine/scenario/scenario.hpp"
#include "menus/player_options.hpp"
#include "services/analytics_setup.hpp"
#include "startup/loopback_config_server.hpp"

namespace app {
namespace {

// A run without --seconds and without a script lasts this long.
constexpr double kDefaultSeconds = 10.0;
// Summed frame times are not exact: a moment within this of a frame's start counts as reached.
constexpr double kTimeTolerance = 1e-9;

std::string Resolve(const std::string& path, const std::string& folder) {
  std::filesystem::path p(path);
  return p.is_absolute() ? p.string() : (std::filesystem::path(folder) / p).string();
}

bool IsIndex(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos &&
         text.size() < 9;
}

int Fail(const std::string& message) {
  engine::Debug::LogError(message);
  std::fprintf(stderr, "robocity: %s\n", message.c_str());
  return 1;
}

}  // namespace

std::string DefaultAssetsDir() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "assets";
  // A build tree keeps the assets beside the program; an install keeps them in
  // PREFIX/share/robocity, found from PREFIX/bin wherever the prefix was moved.
  const std::filesystem::path beside = exe.parent_path() / "assets";
  const std::filesystem::path installed =
      exe.parent_path().parent_path() / "share" / "robocity" / "assets";
  if (!std::filesystem::is_directory(beside, error) &&
      std::filesystem::is_directory(installed, error)) {
    return installed.string();
  }
  return beside.string();
}

int RunHeadless(const RunOptions& options) {
  return RunHeadlessWith(options, nullptr);
}

int RunHeadlessWith(const RunOptions& options, FrameDriver* driver) {
  engine::Engine::ResetClassState();
  engine::Random::Seed(options.seed.value_or(engine::Random::kHeadlessSeed));
  engine::Engine::SetHeadless(true);
  engine::Engine::SetClock(std::make_unique<engine::VirtualClock>(options.dt));
  return RunGame(options, driver);
}

int RunGame(const RunOptions& options, FrameDriver* driver) {
  if (!options.trace.empty()) {
    std::string error;
    if (!engine::Trace::Open(options.trace, &error)) return Fail(error);
  }

  if (options.now) engine::WallClock::Fix(*options.now);
  if (options.configServerPort != 0) {
    LoopbackConfigServer::RouteSampleLinksTo(options.configServerPort);
  }
  if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
  // A run killed while it wrote a file leaves the file's temporary copy behind.
  if (const int stale =
          engine::File::RemoveStaleTemporaries(engine::Application::persistentDataPath());
      stale > 0) {
    engine::Debug::Log("removed " + std::to_string(stale) + " temporary files of a killed run");
  }
  // Settings and the analytics journal live in the writable data folder; a store that cannot
  // be opened leaves the run on in-memory settings (with an error line), as a damaged one does.
  engine::PlayerPrefs::Open(engine::Application::persistentDataPath());
  // The player's options (volumes, keys, mouse, picture) are in force from the first frame.
  menus::PlayerOptions::Apply();
  services::StartAnalyticsJournal();
  // Opened links belong in the record of a run.
  int urlListener = engine::Application::AddOpenURLListener([](const std::string& url) {
    engine::Trace::Event({{"event", "open_url"}, {"url", url}});
  });

  std::string assets = options.assetsDir.empty() ? DefaultAssetsDir() : options.assetsDir;
  std::optional<engine::Scenario> scenario;
  try {
    engine::SceneManager::SetBuildList(engine::BuildList::Load(Resolve(options.buildList, assets)));
    engine::Templates::SetFolder(Resolve("templates", assets));
    if (driver != nullptr) scenario = driver->Script();
    if (!scenario && !options.script.empty()) scenario = engine::Scenario::Load(options.script);
  } catch (const engine::DataError& e) {
    return Fail(e.what());
  }

  double seconds = kDefaultSeconds;
  if (options.seconds) {
    seconds = *options.seconds;
  } else if (driver != nullptr && driver->runsUntilEnded()) {
    seconds = std::numeric_limits<double>::infinity();
  } else if (scenario) {
    // Long enough for the last step to run.
    seconds = scenario->lastStepTime();
  }

  // Every scene gets its navigation mesh from its static colliders as it loads.
  engine::NavMeshScenes::Enable();
  if (scenario) scenario->Begin();
  if (driver != nullptr) driver->Begin();
  try {
    if (IsIndex(options.scene) || options.scene.empty()) {
      engine::SceneManager::LoadNow(options.scene.empty() ? 0 : std::stoi(options.scene));
    } else {
      engine::SceneManager::LoadNow(options.scene);
    }
  } catch (const engine::DataError& e) {
    return Fail(e.what());
  }

  auto stepsFailed = [&] { return scenario && !scenario->RunDue(engine::Time::unscaledTime()); };
  while (true) {
    if (stepsFailed()) return Fail(scenario->failure());
    if (engine::Engine::stopRequested()) break;
    if (engine::Application::quitRequested() && (driver == nullptr || driver->endsOnQuit())) break;
    if (engine::Time::unscaledTime() + kTimeTolerance >= seconds) break;
    if (driver != nullptr && !driver->BeforeFrame()) break;
    engine::Engine::Step();
    if (driver != nullptr) driver->AfterFrame();
  }
  if (driver != nullptr) driver->End();
  int code = 0;
  if (scenario && !scenario->Finish(engine::Time::unscaledTime())) {
    code = Fail(scenario->failure());
  }
  if (!engine::Engine::isQuitting()) engine::Engine::ApplicationQuit();
  engine::Application::RemoveOpenURLListener(urlListener);
  engine::Trace::Close();
  engine::PlayerPrefs::Close();
  return code;
}

}  // namespace app
