// Command-line options for the platform the game believes it runs on (identity, reachability,
// installed packages, shipped folder) and the `robocity prefs` subcommand.
#include <string>

#include "app/command_line.hpp"
#include "app/platform_options.hpp"
#include "app/prefs_command.hpp"

namespace {

app::OptionHandler PlatformOption(const char* name, const char* value, const char* help) {
  // The handler keeps its own copy of the name, since it is called later, when the command line is
  // parsed. The run options go unused: the value and the error text pass through
  // ApplyPlatformOption.
  return {name, value, help,
          [name = std::string(name)](const std::string& v, app::RunOptions&, std::string& error) {
            return app::ApplyPlatformOption(name, v, error);
          }};
}

// Initialising this constant runs the lambda, so the options register themselves without a call
// from main. The returned value carries no information; it only gives the constant something to
// hold.
const bool kRegistered = [] {
  app::CommandLine::AddOption(
      PlatformOption("--platform", "android|ios|other", "platform identity (default other)"));
  app::CommandLine::AddOption(
      PlatformOption("--reachability", "none|carrier|lan", "internet reachability (default lan)"));
  app::CommandLine::AddOption(PlatformOption(
      "--installed", "PKG,PKG|@FILE", "package names the package manager reports installed"));
  app::CommandLine::AddOption(PlatformOption(
      "--streaming-assets", "DIR", "shipped files folder (default: the build's StreamingAssets)"));
  app::CommandLine::AddSubcommand("prefs", "print every stored setting as JSON (--data-dir DIR)",
                                  app::RunPrefsCommand);
  return true;
}();

}  // namespace
