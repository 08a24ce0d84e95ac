#include <string>
#include <vector>

#include "app/command_line.hpp"

int main(int argc, char** argv) {
  // Options and subcommands of other parts join the command line here, before it is parsed:
  // app::CommandLine::AddOption (an option of the same name replaces the built-in one) and
  // app::CommandLine::AddSubcommand.
  std::vector<std::string> args(argv + 1, argv + argc);
  return app::CommandLine::Main(args);
}
