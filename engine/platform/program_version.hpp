// --version for every program of the game and its tools: "NAME VERSION" on stdout, the version
// being the build's (the project's version and, in a git checkout, its commit).
#pragma once

#include <cstdio>
#include <string_view>

#include <robocity/build_info.hpp>

namespace engine {

// The build's version text, "0.1.0 (commit 1a2b3c4d5e6f)".
[[nodiscard]] inline const char* BuildVersion() {
  return robocity::kVersionText;
}

// True, after printing "program VERSION", when argument 1 is --version: the caller exits 0.
[[nodiscard]] inline bool AnswerVersion(int argc, char** argv, const char* program) {
  if (argc < 2 || std::string_view(argv[1]) != "--version") return false;
  std::printf("%s %s\n", program, BuildVersion());
  return true;
}

}  // namespace engine
