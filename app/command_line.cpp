/*
 * Turns the program's arguments into a RunOptions and chooses what runs: a subcommand, a help
 * text, a replay, a window, a recording or a plain headless run. Options live in one table of
 * handlers, each with a name, a value label, a help text and a function that checks and stores the
 * value; Parse looks them up there and Usage prints them from there. Other files add options and
 * subcommands through AddOption and AddSubcommand, which must happen before Main looks them up.
 * Main then rejects combinations of options that a single handler cannot judge.
 */
#include "app/command_line.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>

#include "app/headless_runner.hpp"
#include "app/scenario_steps.hpp"
#include "app/session_replay.hpp"
#include "app/window_runner.hpp"
#include "engine/data/data_error.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/program_version.hpp"

namespace app {
namespace {

// Succeeds only when the whole text is a number: "1.5s" stops before the end and is refused, as
// are an empty text and a leading space or plus sign.
bool ParseNumber(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// The ranges a run's times are held to: a run or a screenshot time up to about eleven days, a
// virtual frame from a tenth of a millisecond to a second (a frame of 1e-300 s never ends a run,
// one of 1e300 s never ends a frame).
constexpr double kMostSeconds = 1e6;
constexpr double kLeastFrameTime = 1e-4;
constexpr double kMostFrameTime = 1.0;

bool ParseSeconds(const std::string& value, double low, double high, double& out,
                  std::string& error) {
  double number = 0;
  // from_chars also accepts "inf" and "nan". The finiteness test is needed for the latter, since a
  // NaN compares false with both bounds and would pass. The bounds themselves are allowed.
  if (!ParseNumber(value, number) || !std::isfinite(number) || number < low || number > high) {
    char range[80];
    std::snprintf(range, sizeof range, "from %g to %g", low, high);
    error = "expected a number of seconds " + std::string(range) + ", got \"" +
            engine::TextExcerpt(value) + "\"";
    return false;
  }
  // Written only on success, so a refused value leaves the caller's setting as it was.
  out = number;
  return true;
}

bool ParseWindowSize(const std::string& value, RunOptions& options, std::string& error) {
  auto x = value.find('x');
  int width = 0;
  int height = 0;
  auto whole = [](std::string_view text, int& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
  };
  std::string_view text = value;
  // The test for a missing x comes first, because adding 1 to npos wraps to 0. Splitting at the
  // first x makes "1280x720x2" fail, as "720x2" is not a whole number; a negative size parses but
  // falls below 64.
  if (x == std::string::npos || !whole(text.substr(0, x), width) ||
      !whole(text.substr(x + 1), height) || width < 64 || height < 64 || width > 16384 ||
      height > 16384) {
    error = "expected WIDTHxHEIGHT in pixels, 64 to 16384 each, got \"" + value + "\"";
    return false;
  }
  options.windowWidth = width;
  options.windowHeight = height;
  return true;
}

bool ParseScreenshot(const std::string& value, RunOptions& options, std::string& error) {
  // Splits at the first equals sign, so the file name may contain others. For
  // --screenshot=2.5=shot.png, Parse has already removed the option's name and this sees
  // "2.5=shot.png".
  auto eq = value.find('=');
  double at = 0;
  if (eq == std::string::npos || eq + 1 == value.size()) {
    error = "expected T=FILE, got \"" + value + "\"";
    return false;
  }
  if (!ParseSeconds(value.substr(0, eq), 0.0, kMostSeconds, at, error)) return false;
  options.screenshots.push_back({at, value.substr(eq + 1)});
  return true;
}

// A loopback port only: the option moves where the sample's links connect, nothing else of them.
bool ParseConfigServerPort(const std::string& value, RunOptions& options, std::string& error) {
  int port = 0;
  const char* end = value.data() + value.size();
  auto [ptr, ec] = std::from_chars(value.data(), end, port);
  if (value.empty() || ec != std::errc() || ptr != end || port < 1 || port > 65535) {
    error = "expected a port from 1 to 65535, got \"" + engine::TextExcerpt(value) + "\"";
    return false;
  }
  options.configServerPort = port;
  return true;
}

// Builds the handler function for a plain text option from a pointer to the member it fills, so
// the options that only store a string share one check.
std::function<bool(const std::string&, RunOptions&, std::string&)> Text(
    std::string RunOptions::*field) {
  return [field](const std::string& value, RunOptions& options, std::string& error) {
    // Main takes an empty string to mean that an option was not given, so "--replay=" would
    // otherwise be ignored without a word.
    if (value.empty()) {
      error = "expected a value";
      return false;
    }
    options.*field = value;
    return true;
  };
}

// The table is a local static, built on the first call. Handlers may be added from the
// initialisers of globals in other files, which can run before this file's own globals would be
// ready.
std::vector<OptionHandler>& Table() {
  static std::vector<OptionHandler> table = {
      {"--headless", "", "run the frame loop without a window, on the virtual clock",
       [](const std::string&, RunOptions& o, std::string&) { return o.headless = true; }},
      {"--seconds", "S", "stop after S seconds of unscaled time",
       [](const std::string& v, RunOptions& o, std::string& e) {
         double seconds = 0;
         if (!ParseSeconds(v, 0.0, kMostSeconds, seconds, e)) return false;
         o.seconds = seconds;
         return true;
       }},
      {"--dt", "D", "virtual frame time in seconds (default 1/60; in a window: virtual clock)",
       [](const std::string& v, RunOptions& o, std::string& e) {
         // dtGiven is set along with the value, so a run can tell an explicit --dt from the
         // default even when the two are equal.
         return o.dtGiven = ParseSeconds(v, kLeastFrameTime, kMostFrameTime, o.dt, e);
       }},
      {"--window", "WxH", "window size in pixels (default 1280x720)", ParseWindowSize},
      {"--fullscreen", "", "fill the screen",
       [](const std::string&, RunOptions& o, std::string&) { return o.fullscreen = true; }},
      {"--debug-overlay", "", "open the debug overlay (F1) from the start",
       [](const std::string&, RunOptions& o, std::string&) { return o.debugOverlay = true; }},
      {"--screenshot", "T=FILE", "write the frame at unscaled time T as PNG (repeatable)",
       ParseScreenshot},
      {"--data-dir", "DIR", "writable data folder", Text(&RunOptions::dataDir)},
      {"--scene", "NAME|INDEX", "start scene (default build index 0)", Text(&RunOptions::scene)},
      {"--script", "FILE", "scenario script to run", Text(&RunOptions::script)},
      {"--trace", "FILE", "write a JSON-lines trace of the run", Text(&RunOptions::trace)},
      {"--assets", "DIR", "assets folder (default: beside the executable)",
       Text(&RunOptions::assetsDir)},
      {"--seed", "N", "seed of the run's random draws (default: fixed headless, clock in a window)",
       [](const std::string& v, RunOptions& o, std::string& e) {
         std::uint64_t seed = 0;
         const char* end = v.data() + v.size();
         // Parsing into an unsigned type refuses a minus sign, and a number too large for 64 bits
         // comes back as an error instead of wrapping.
         auto [ptr, ec] = std::from_chars(v.data(), end, seed);
         if (v.empty() || ec != std::errc() || ptr != end) {
           e = "expected a non-negative whole number, got \"" + v + "\"";
           return false;
         }
         o.seed = seed;
         return true;
       }},
      {"--record", "FILE", "record the session (inputs, frame times, trace digests) to FILE",
       Text(&RunOptions::record)},
      {"--replay", "FILE", "play a recorded session back (with --headless) and summarise it",
       Text(&RunOptions::replay)},
      {"--check", "", "with --replay: fail at the first second whose trace differs",
       [](const std::string&, RunOptions& o, std::string&) { return o.check = true; }},
      {"--now", "YYYY-MM-DDTHH:MM:SS", "fix the wall clock's local date and time for the run",
       [](const std::string& v, RunOptions& o, std::string& e) {
         o.now = engine::WallClock::ParseDateTime(v);
         if (!o.now) e = "expected a local date and time YYYY-MM-DDTHH:MM:SS, got \"" + v + "\"";
         return o.now.has_value();
       }},
      {"--config-server-port", "PORT",
       "the sample configuration server listens on 127.0.0.1:PORT (its links name 18480)",
       ParseConfigServerPort},
      {"--build-list", "FILE",
       "build list, relative to the assets folder (default build_list.json)",
       Text(&RunOptions::buildList)},
  };
  return table;
}

struct SubcommandEntry {
  std::string help;
  Subcommand run;
};

// A local static for the same reason as Table. The map keeps the names sorted, which is the order
// Usage lists them in.
std::map<std::string, SubcommandEntry>& Subcommands() {
  static std::map<std::string, SubcommandEntry> subcommands;
  return subcommands;
}

// The pointer leads into the table's vector, so it holds only until the next AddOption, which may
// move the elements.
const OptionHandler* FindOption(const std::string& name) {
  for (const OptionHandler& handler : Table()) {
    if (handler.name == name) return &handler;
  }
  return nullptr;
}

}  // namespace

const std::vector<OptionHandler>& CommandLine::Options() {
  return Table();
}

// The name should be new: FindOption stops at the first match, so a second handler with the same
// name would be listed in the usage text but never applied.
void CommandLine::AddOption(OptionHandler handler) {
  Table().push_back(std::move(handler));
}

// A name that is already registered has its entry replaced.
void CommandLine::AddSubcommand(std::string name, std::string help, Subcommand run) {
  Subcommands()[std::move(name)] = {std::move(help), std::move(run)};
}

std::string CommandLine::Usage() {
  std::string usage = "usage: robocity [options]\n";
  for (const auto& [name, entry] : Subcommands()) {
    usage += "       robocity " + name + " ...  " + entry.help + "\n";
  }
  usage += "options:\n";
  for (const OptionHandler& handler : Table()) {
    std::string left = "  " + handler.name + (handler.value.empty() ? "" : " " + handler.value);
    // Pads the left column to 28 characters, so with the space added below the help starts in the
    // same column as in the three fixed lines at the end. A longer left part is not cut; its help
    // just starts further right.
    if (left.size() < 28) left.resize(28, ' ');
    usage += left + " " + handler.help + "\n";
  }
  // These three have no handler in the table, since Parse and Main deal with them directly, so
  // their lines are written out here.
  usage += "  --help-steps               list the scenario steps a --script may use\n";
  usage += "  --help                     show this text\n";
  usage += "  --version                  show the game's version\n";
  return usage;
}

bool CommandLine::Parse(const std::vector<std::string>& args, RunOptions& options, bool& help,
                        std::string& error) {
  help = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool inlineValue = false;
    // Only words with two dashes are split, at the first equals sign: "--dt=0.02" becomes the name
    // --dt and the value 0.02.
    if (auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    if (name == "--help" || name == "-h") {
      // Goes on instead of returning, so a mistake later in the line is still reported, and Main
      // then prints the error rather than the help.
      help = true;
      continue;
    }
    if (name == "--help-steps") {
      options.helpSteps = true;
      continue;
    }
    const OptionHandler* handler = FindOption(name);
    if (handler == nullptr) {
      error = "unknown option " + args[i];
      return false;
    }
    // A handler's value label doubles as the sign that it takes a value. The next word is used as
    // it is, even if it starts with dashes.
    if (!handler->value.empty() && !inlineValue) {
      if (i + 1 >= args.size()) {
        error = name + " needs a value (" + handler->value + ")";
        return false;
      }
      value = args[++i];
    } else if (handler->value.empty() && inlineValue) {
      error = name + " takes no value";
      return false;
    }
    std::string why;
    // Handlers run in the order given, so a repeated option overrides the earlier one unless its
    // handler collects values. After a failure, the options already applied stay set.
    if (!handler->apply(value, options, why)) {
      error = name + ": " + why;
      return false;
    }
  }
  return true;
}

int CommandLine::Main(const std::vector<std::string>& args) {
  // Recognised only as the first word, and answered before the scenario steps are registered, so
  // it works even if registering them fails.
  if (!args.empty() && args.front() == "--version") {
    std::printf("robocity %s\n", engine::BuildVersion());
    return 0;
  }
  try {
    // Has to come before the subcommands and the help on steps, so that both find the steps
    // registered.
    RegisterScenarioSteps();
  } catch (const std::logic_error& e) {
    std::fprintf(stderr, "robocity: %s\n", e.what());
    return 2;
  }
  if (!args.empty()) {
    // Only the first word can name a subcommand. It receives the remaining words unparsed and its
    // result becomes the exit code, so the options in the table do not apply to it.
    auto it = Subcommands().find(args.front());
    if (it != Subcommands().end()) {
      return it->second.run(std::vector<std::string>(args.begin() + 1, args.end()));
    }
  }
  RunOptions options;
  bool help = false;
  std::string error;
  if (!Parse(args, options, help, error)) {
    std::fprintf(stderr, "robocity: %s\n%s", error.c_str(), Usage().c_str());
    return 2;
  }
  if (help) {
    std::fputs(Usage().c_str(), stdout);
    return 0;
  }
  if (options.helpSteps) {
    std::fputs(ScenarioStepsHelp().c_str(), stdout);
    return 0;
  }
  // --check alone also enters this block, just to be refused. The tests form one chain, so only
  // the first problem found is reported.
  if (!options.replay.empty() || options.check) {
    std::string problem;
    if (options.replay.empty())
      problem = "--check needs --replay FILE";
    else if (!options.headless)
      problem = "--replay plays back headless: add --headless";
    else if (!options.record.empty())
      problem = "--replay and --record cannot be combined";
    else if (!options.script.empty())
      problem =
          "--replay takes its steps from the recording, "
          "not from --script";
    if (!problem.empty()) {
      std::fprintf(stderr, "robocity: %s\n", problem.c_str());
      return 2;
    }
    return RunReplay(options);
  }
  // The window is tested before --record, so the recording call below is reached only by headless
  // runs; a windowed run gets the record option inside options.
  if (!options.headless) return RunWindowed(options);
  if (!options.record.empty()) return RunRecorded(options, nullptr);
  return RunHeadless(options);
}

}  // namespace app
