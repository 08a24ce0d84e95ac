// Files: whole-file reads and writes for the shipped streaming-assets folder and the writable
// data folder. Writes go to a temporary file in the same folder, are flushed to disk and then
// renamed over the target, so a crash never leaves a half-written file under the real name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A file operation that failed; the message names the path and the cause.
class IoError : public std::runtime_error {
 public:
  IoError(const std::filesystem::path& path, const std::string& cause);
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class File {
 public:
  // True for an existing regular file (a folder is not a file).
  [[nodiscard]] static bool Exists(const std::filesystem::path& path);
  static std::vector<std::uint8_t> ReadAllBytes(const std::filesystem::path& path);
  static std::string ReadAllText(const std::filesystem::path& path);
  // The folder must exist; an existing file is replaced atomically.
  static void WriteAllBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
  static void WriteAllText(const std::filesystem::path& path, std::string_view text);

  // Removes the temporary files a killed run of the game left in `folder` (NAME.tmp-PID-N, of a
  // process that is gone); a live process's are left alone. Returns how many were removed.
  static int RemoveStaleTemporaries(const std::filesystem::path& folder);

  // Called with the target of every write once its temporary file is flushed, just before it is
  // renamed over the target (for tests that stop a run between a file's write and its publish).
  static void SetBeforePublish(void (*observer)(const std::filesystem::path& target));
};

class Directory {
 public:
  [[nodiscard]] static bool Exists(const std::filesystem::path& path);
  // Creates the folder and any missing parents; an existing folder is fine.
  static void CreateDirectory(const std::filesystem::path& path);
};

}  // namespace engine
