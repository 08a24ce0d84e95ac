// asset-pictures --shipped DIR --game-id PREFIX --icons DIR: draws the sample build's pictures;
// asset-pictures --app-icons DIR: draws the game's own icon in the desktop's sizes. The build runs
// both, so no binary picture lives in the repository.
#include <cstdio>
#include <exception>
#include <string>

#include "engine/platform/program_version.hpp"
#include "tools/asset-pictures/game_icon.hpp"
#include "tools/asset-pictures/sample_pictures.hpp"

int main(int argc, char** argv) {
  if (engine::AnswerVersion(argc, argv, "asset-pictures")) return 0;
  if (argc == 3 && std::string(argv[1]) == "--app-icons") {
    try {
      tools::GameIcon::WriteAll(argv[2]);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "asset-pictures: %s\n", error.what());
      return 1;
    }
    return 0;
  }
  std::string shipped, gameId, icons;
  bool haveGameId = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--shipped") {
      shipped = argv[i + 1];
    } else if (option == "--game-id") {
      gameId = argv[i + 1];
      haveGameId = true;
    } else if (option == "--icons") {
      icons = argv[i + 1];
    } else {
      std::fprintf(stderr, "asset-pictures: unknown option '%s'\n", option.c_str());
      return 2;
    }
  }
  if (shipped.empty() || icons.empty() || !haveGameId || argc % 2 == 0) {
    std::fprintf(stderr,
                 "usage: asset-pictures --shipped DIR --game-id PREFIX --icons DIR\n"
                 "       asset-pictures --app-icons DIR\n");
    return 2;
  }
  try {
    tools::SamplePictures::WriteAll(shipped, gameId, icons);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "asset-pictures: %s\n", error.what());
    return 1;
  }
  return 0;
}
