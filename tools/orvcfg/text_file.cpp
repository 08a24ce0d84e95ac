/*
 * Moves whole texts between memory and a file or standard stream, reporting failures as ToolError.
 * Reading collects everything into one string before returning. Writing to a path fills a sibling
 * temporary first and renames it over the target last, so errors before then leave the old file as
 * it was.
 */
#include "tools/orvcfg/text_file.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "tools/orvcfg/tool_error.hpp"

namespace orvcfg {

std::string DisplayName(const std::string& path, bool output) {
  if (path != "-") return path;
  return output ? "standard output" : "standard input";
}

std::string ReadTextFile(const std::string& path) {
  if (path == "-") {
    std::ostringstream text;
    text << std::cin.rdbuf();
    if (std::cin.bad()) throw ToolError(DisplayName(path, false), "read error", "cannot be read");
    return text.str();
  }
  // Binary mode keeps line endings and other bytes unchanged.
  std::ifstream file(path, std::ios::binary);
  if (!file) throw ToolError(path, "read error", std::strerror(errno));
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw ToolError(path, "read error", "cannot be read");
  return text;
}

void WriteTextFile(const std::string& path, const std::string& text) {
  if (path == "-") {
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    std::cout.flush();
    if (!std::cout) throw ToolError(DisplayName(path, true), "write error", "cannot be written");
    return;
  }
  const std::filesystem::path target(path);
  auto temporary = target;
  // Process 412 writing out.txt uses out.txt.tmp412; staying in the target's directory lets the
  // rename replace it without crossing file systems.
  temporary += ".tmp" + std::to_string(getpid());
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) throw ToolError(path, "write error", std::strerror(errno));
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes buffered bytes, so a late failure such as a full disk shows in the check
    // below; the destructor would hide it.
    file.close();
    if (!file) {
      std::filesystem::remove(temporary);
      throw ToolError(path, "write error", "cannot be written");
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error) {
    std::filesystem::remove(temporary);
    throw ToolError(path, "write error", error.message());
  }
}

}  // namespace orvcfg
