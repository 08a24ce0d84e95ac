// asset-sounds DIR: writes the game's sound effects as DIR/NAME.wav (16-bit mono PCM).
#include <cstdio>
#include <exception>
#include <filesystem>

#include "engine/audio/wav_file.hpp"
#include "engine/io/file.hpp"
#include "engine/platform/program_version.hpp"
#include "tools/asset-sounds/sound_recipes.hpp"

// Returns 2 for wrong usage and 1 when making or writing a sound fails. The version request is
// answered first, before the argument count is checked.
int main(int argc, char** argv) {
  if (engine::AnswerVersion(argc, argv, "asset-sounds")) return 0;
  if (argc != 2) {
    std::fprintf(stderr, "usage: asset-sounds DIR\n");
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    engine::Directory::CreateDirectory(folder);
    // Each sound is made, encoded and written before the next, so a failure leaves the earlier
    // files in place.
    for (const tools::SoundRecipe& recipe : tools::SoundRecipes()) {
      engine::File::WriteAllBytes(folder / (std::string(recipe.name) + ".wav"),
                                  engine::WavFile::Encode(recipe.make()));
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "asset-sounds: %s\n", error.what());
    return 1;
  }
  return 0;
}
