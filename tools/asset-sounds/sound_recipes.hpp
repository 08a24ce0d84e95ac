// The game's sound effects, each made from a short recipe of tones and noise.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/wav_file.hpp"

namespace tools {

struct SoundRecipe {
  const char* name;
  engine::PcmSound (*make)();
};

[[nodiscard]] const std::vector<SoundRecipe>& SoundRecipes();

}  // namespace tools
