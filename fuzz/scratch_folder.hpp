// A folder of the fuzz run's own under the system's temporary folder, for targets whose input
// must be read from a file as the game reads it; removed when the run ends.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace fuzzscratch {

inline std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

// Makes the run's folder, named robocity-fuzz-TAG-XXXXXX; aborts when it cannot.
inline const std::filesystem::path& MakeFolder(const std::string& tag) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("robocity-fuzz-" + tag + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  Folder() = pattern;
  std::atexit([] {
    std::error_code error;
    std::filesystem::remove_all(Folder(), error);
  });
  return Folder();
}

// Replaces the file's contents with the input.
inline void WriteInput(const std::filesystem::path& file, const std::uint8_t* data,
                       std::size_t size) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzzscratch
