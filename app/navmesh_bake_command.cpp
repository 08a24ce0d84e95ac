// The `robocity bake-navmesh` subcommand: loads each named scene headless, as the game does, and
// writes its navigation mesh beside the scene file, so the game reads it instead of building it.
// The build runs it for the generated cities.
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "app/headless_runner.hpp"
#include "engine/navigation/nav_mesh_scenes.hpp"

namespace {

int RunBakeCommand(const std::vector<std::string>& args) {
  std::vector<std::string> scenes, options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--scene" && i + 1 < args.size()) {
      scenes.push_back(args[++i]);
    } else {
      options.push_back(args[i]);
    }
  }
  app::RunOptions run;
  bool help = false;
  std::string error;
  if (scenes.empty() || !app::CommandLine::Parse(options, run, help, error) || help) {
    std::cerr << "robocity bake-navmesh: " << (error.empty() ? "no --scene given" : error)
              << "\nusage: robocity bake-navmesh --scene NAME [--scene NAME...] --data-dir DIR "
                 "[--assets DIR] [--build-list FILE]\n";
    return 2;
  }
  run.headless = true;
  run.seconds = 0;
  engine::NavMeshScenes::SetBaking(true);
  for (const std::string& scene : scenes) {
    run.scene = scene;
    if (int code = app::RunHeadless(run); code != 0) return code;
  }
  return 0;
}

const bool kRegistered = [] {
  app::CommandLine::AddSubcommand(
      "bake-navmesh", "write the navigation mesh of each --scene NAME beside its scene file",
      RunBakeCommand);
  return true;
}();

}  // namespace
