// asset-pictures --shipped DIR --game-id PREFIX --icons DIR: draws the sample build's pictures,
// run by the build so no binary picture lives in the repository.
#include <cstdio>
#include <exception>
#include <string>

#include "tools/asset-pictures/sample_pictures.hpp"

int main(int argc, char** argv) {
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
    std::fprintf(stderr, "usage: asset-pictures --shipped DIR --game-id PREFIX --icons DIR\n");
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
