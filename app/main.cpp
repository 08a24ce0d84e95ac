#include <string>
#include <vector>

#include "app/command_line.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return app::CommandLine::Main(args);
}
