// WriteAnimatedGif: frames of one size as a looping GIF (giflib), with one palette made of the
// frames' colours (the sample pictures use few), for the sample build's GIF promotions.
#pragma once

#include <filesystem>
#include <vector>

#include "tools/asset-pictures/picture.hpp"

namespace tools {

// Throws std::runtime_error naming the file when the frames differ in size, use more than 256
// colours, or the file cannot be written.
void WriteAnimatedGif(const std::filesystem::path& file, const std::vector<Picture>& frames,
                      int delayCentiseconds);

}  // namespace tools
