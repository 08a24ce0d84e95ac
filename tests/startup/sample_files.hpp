// Where the sample build's files are: the shipped folder the build assembles and the plain
// sources of its documents, with a whole-file reader. No test framework, so benchmarks use it
// too.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace startuptest {

namespace fs = std::filesystem;

inline const fs::path kShipped = fs::path(ROBOCITY_BINARY_DIR) / "assets" / "StreamingAssets";
inline const fs::path kSources = fs::path(ROBOCITY_SOURCE_DIR) / "assets";

inline std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace startuptest
