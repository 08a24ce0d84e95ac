// Files: whole-file reads and writes for the shipped streaming-assets folder and the writable
// data folder. Writes go to a temporary file in the same folder and are then renamed over the
// target, so a crash of the game never leaves a half-written file under the real name; how much
// is flushed to disk on the way (what a power cut may take) is the write's FileSync.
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

// How long a written file must last. Both are published by an atomic rename, so a running reader
// sees the old file or the new one, never half of one. Durable: the file's data is flushed before
// the rename and its folder after it, so the file is there, whole, after a power cut once the
// write returns. Replaceable (files that can be made or fetched again, such as caches): nothing
// is flushed; after a power cut the new file may be missing, empty or cut short, so its readers
// check what they read and make or fetch a damaged one again.
enum class FileSync { Durable, Replaceable };

class File {
 public:
  // True for an existing regular file (a folder is not a file).
  [[nodiscard]] static bool Exists(const std::filesystem::path& path);
  static std::vector<std::uint8_t> ReadAllBytes(const std::filesystem::path& path);
  static std::string ReadAllText(const std::filesystem::path& path);
  // The folder must exist; an existing file is replaced atomically.
  static void WriteAllBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                            FileSync sync = FileSync::Durable);
  static void WriteAllText(const std::filesystem::path& path, std::string_view text,
                           FileSync sync = FileSync::Durable);

  // Removes the temporary files a killed run of the game left in `folder` (NAME.tmp-PID-N, of a
  // process that is gone); a live process's are left alone. Returns how many were removed.
  static int RemoveStaleTemporaries(const std::filesystem::path& folder);

  // Called with the target of every write once its temporary file is written, just before it is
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
