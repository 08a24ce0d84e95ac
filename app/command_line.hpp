// Command line of the robocity executable: the run options, a table of option handlers that other
// parts of the app extend (platform, reachability, installed packages), and subcommands such as
// `robocity prefs`.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/wall_clock.hpp"

namespace app {

// A frame to keep as a PNG: the first one drawn at or after unscaled time `at`.
struct ScreenshotRequest {
  double at = 0.0;
  std::string file;
};

struct RunOptions {
  bool headless = false;
  std::optional<double> seconds;  // unscaled seconds to run; see RunHeadless for the default
  double dt = 1.0 / 60.0;
  std::string dataDir;
  std::string scene;      // start scene by name or build index; "" = build index 0
  std::string script;     // scenario file
  std::string trace;      // trace file
  std::string assetsDir;  // "" = the assets folder beside the executable
  std::string buildList = "build_list.json";  // relative to the assets folder unless absolute
  // --config-server-port: where the sample configuration server listens (0: its own port).
  int configServerPort = 0;
  bool helpSteps = false;  // --help-steps: list the scenario steps and stop
  // --seed: the run's random seed; headless runs default to a fixed one, a window to the clock.
  std::optional<std::uint64_t> seed;
  // --now: the wall clock's local date and time, fixed for the run (the daily-reward calendar).
  std::optional<engine::LocalTime> now;
  // The window build.
  bool dtGiven = false;  // --dt in a window: the virtual clock instead of the steady one
  int windowWidth = 1280;
  int windowHeight = 720;
  bool fullscreen = false;
  bool debugOverlay = false;  // the F1 overlay open from the start
  std::vector<ScreenshotRequest> screenshots;
  // Recorded sessions.
  std::string record;     // --record: keep this run as a recording
  std::string replay;     // --replay: play a recording back (headless)
  bool check = false;     // --check: a replay fails where its trace leaves the recorded one
  std::string adProfile;  // --ad-profile as given, for a recording's start
};

struct OptionHandler {
  std::string name;   // "--seconds"
  std::string value;  // placeholder shown in the usage ("S"); "" for a flag
  std::string help;
  // Applies the option; false with a message in error for a bad value.
  std::function<bool(const std::string& value, RunOptions& options, std::string& error)> apply;
};

using Subcommand = std::function<int(const std::vector<std::string>& args)>;

class CommandLine {
 public:
  // The built-in run options plus whatever was added.
  static const std::vector<OptionHandler>& Options();
  // Adds an option, or replaces the one of the same name.
  static void AddOption(OptionHandler handler);
  static void AddSubcommand(std::string name, std::string help, Subcommand run);

  [[nodiscard]] static std::string Usage();

  // Parses the arguments after the program name. On an error returns false with the message.
  static bool Parse(const std::vector<std::string>& args, RunOptions& options, bool& help,
                    std::string& error);

  // The whole command: subcommands, --help, parse errors (exit 2 with the usage) and the run.
  static int Main(const std::vector<std::string>& args);
};

}  // namespace app
