/*
 * Runs the game's start-up headless for a set time and prints the ad layer's state as JSON, or
 * hands the arguments to the trace report when the first one is "report". Arguments are checked
 * here first and then passed to the run's own parser, so both must accept them. A temporary script
 * starts and stops the configuration server, while a frame driver taps through consent and
 * captures the snapshot that is printed after the run. The exit code is 0 on success, 1 when the
 * run fails and 2 when the arguments or documents are refused.
 */
#include "app/ads_command.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/ads_report.hpp"
#include "app/command_line.hpp"
#include "app/headless_runner.hpp"
#include "app/operator_documents.hpp"
#include "app/scenario_steps.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/math/random.hpp"
#include "engine/platform/clock.hpp"
#include "engine/platform/log.hpp"
#include "engine/ui/button.hpp"
#include "mediation/ad_layer_snapshot.hpp"

namespace app {
namespace {

constexpr double kDefaultSeconds = 30.0;
constexpr const char* kUsage =
    "usage: robocity ads --data-dir DIR [--documents DIR] [--ad-profile FILE] [--seconds S]\n"
    "  --documents DIR: the operator's UserDetails.xml, account.xml and global.xml (any of them,\n"
    "  plain or encrypted) instead of the sample's\n"
    "usage: robocity ads report TRACE... [--html FILE] [--json]\n";

// Consent buttons a newcomer taps, in order, before the splash runs.
constexpr const char* kConsentButtons[] = {"Canvas/ConsentUntick/TickButton",
                                           "Canvas/ConsentTick/OkButton"};

// Taps through consent on a data folder that has none yet, and takes the snapshot after the last
// frame, while the ad-manager object is still alive.
class SnapshotDriver : public FrameDriver {
 public:
  bool BeforeFrame() override {
    // At most one tap per frame: the loop stops at the first path whose object is active, so the
    // order of the list decides which button goes first. Once neither is active, frames pass
    // without a tap.
    for (const char* path : kConsentButtons) {
      engine::GameObject* object = engine::GameObject::Find(path);
      if (object == nullptr || !object->activeInHierarchy()) continue;
      if (auto* button = object->GetComponent<engine::Button>()) button->Click();
      break;
    }
    return true;
  }
  void End() override { snapshot = mediation::AdLayerSnapshot(); }
  // Stays null until End has run, so read it only after RunGame returns.
  nlohmann::json snapshot;
};

int BadArguments(const std::string& message) {
  std::cerr << "robocity ads: " << message << "\n" << kUsage;
  return 2;
}

}  // namespace

int RunAdsCommand(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "report") {
    return RunAdsReport(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  // Only the three options of this command, handed to the run's own parser.
  std::vector<std::string> runArgs = {"--headless"};
  // Both flags look only at what the user typed: a missing folder is an error, a missing duration
  // gets the default.
  bool haveDataDir = false;
  bool haveSeconds = false;
  std::optional<std::string> documentsFolder;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg != "--data-dir" && arg != "--ad-profile" && arg != "--seconds" &&
        arg != "--documents") {
      // Only the "--name value" form is accepted. "--seconds=5" matches no option and is reported
      // as "--seconds", cut at the "=".
      return BadArguments("unexpected argument \"" + arg.substr(0, arg.find('=')) + "\"");
    }
    if (i + 1 >= args.size() || args[i + 1].empty()) return BadArguments(arg + " needs a value");
    if (arg == "--documents") {
      // Kept out of runArgs because the run gets the prepared copy through --streaming-assets
      // instead. If repeated, the last folder wins.
      documentsFolder = args[++i];
      continue;
    }
    haveDataDir = haveDataDir || arg == "--data-dir";
    haveSeconds = haveSeconds || arg == "--seconds";
    runArgs.push_back(arg);
    runArgs.push_back(args[++i]);
  }
  if (!haveDataDir) return BadArguments("--data-dir is required");
  if (!haveSeconds) {
    runArgs.push_back("--seconds");
    runArgs.push_back(std::to_string(kDefaultSeconds));
  }

  // The operator's documents in private copies of the shipped and served folders.
  std::unique_ptr<OperatorDocuments> documents;
  // The object has to outlive the run, which uses its folders, and is asked for its summary
  // afterwards.
  if (documentsFolder) {
    try {
      documents = std::make_unique<OperatorDocuments>(*documentsFolder);
    } catch (const std::exception& error) {
      std::cerr << "robocity ads: " << error.what() << "\n";
      return 2;
    }
    runArgs.push_back("--streaming-assets");
    runArgs.push_back(documents->ShippedFolder().string());
  }

  RunOptions options;
  bool help = false;
  std::string error;
  if (!CommandLine::Parse(runArgs, options, help, error)) return BadArguments(error);

  // The sample configuration's server runs for the whole start-up; the scenario lives in a
  // temporary file of its own, never in the data folder.
  const double seconds = *options.seconds;
  // The server stops 0.1 s before the end so that the step still falls inside the run: 30 s gives
  // 29.9, while 0.05 s gives 0 rather than a negative time.
  const nlohmann::json steps = nlohmann::json::array(
      {{{"at", 0.0},
        {"config_server", documents ? nlohmann::json{{"root", documents->ServedFolder().string()}}
                                    : nlohmann::json("start")}},
       {{"at", seconds > 0.1 ? seconds - 0.1 : 0.0}, {"config_server", "stop"}}});
  std::error_code ignored;
  // The process id keeps commands running at the same time from overwriting each other's script.
  const auto script = std::filesystem::temp_directory_path(ignored) /
                      ("robocity-ads-" + std::to_string(::getpid()) + ".json");
  {
    // The inner scope closes the stream, so the script is fully written out before the run opens
    // it.
    std::ofstream out(script);
    out << steps.dump();
    if (!out) return BadArguments("cannot write the start-up script " + script.string());
  }
  options.script = script.string();

  RegisterScenarioSteps();
  // The printed snapshot is the command's output: the run's log stays off the console.
  engine::Debug::SetConsole(false);
  engine::Engine::ResetClassState();
  // With no seed in the options the fixed headless one is used, so repeated runs draw the same
  // numbers.
  engine::Random::Seed(options.seed.value_or(engine::Random::kHeadlessSeed));
  engine::Engine::SetHeadless(true);
  engine::Engine::SetClock(std::make_unique<engine::VirtualClock>(options.dt));
  SnapshotDriver driver;
  const int code = RunGame(options, &driver);
  // Removed before the exit code is looked at, so a failed run leaves no script behind either.
  std::filesystem::remove(script, ignored);
  if (code != 0) {
    std::cerr << "robocity ads: the start-up run failed (exit " << code << ")\n";
    return 1;
  }
  if (documents) driver.snapshot["documents"] = documents->Summary();
  std::cout << driver.snapshot.dump(2) << std::endl;
  return 0;
}

namespace {

// Registers the subcommand during static initialisation; the constant exists only to trigger that.
const bool kRegistered = [] {
  CommandLine::AddSubcommand(
      "ads",
      "run the start-up headless and print the ad layer's snapshot as JSON (--data-dir DIR "
      "[--documents DIR] [--ad-profile FILE] [--seconds S]); ads report TRACE... [--html FILE] "
      "[--json]: the ad layer's counts from recorded traces",
      RunAdsCommand);
  return true;
}();

}  // namespace
}  // namespace app
