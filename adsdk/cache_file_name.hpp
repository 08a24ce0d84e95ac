// Cache file names derived from promoted games' package names. A package name comes from a
// downloaded link, so it is outside input: only names that cannot leave the writable data
// folder or name a hidden or special file are accepted.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace OrvAdSdk {

// Longest package name accepted (file names stay under the usual 255-byte limit with a suffix).
inline constexpr std::size_t kMaxPackageNameLength = 200;

// True for 1 to kMaxPackageNameLength ASCII letters, digits, ".", "_" and "-", starting with a
// letter or digit and without two dots in a row (so no "..", no path separators, no blanks,
// control or non-ASCII characters).
[[nodiscard]] bool IsSafePackageName(std::string_view name);

// dataDir / (packageName + suffix), or none when the name is not safe or the suffix could
// change the folder (a "/", "\\", NUL or ".." in it). Suffixes are the cache's own:
// ".png", "%fullinster.png", "_gif_<n>.png", "_gif_.txt".
[[nodiscard]] std::optional<std::filesystem::path> CacheFilePath(
    const std::filesystem::path& dataDir, std::string_view packageName, std::string_view suffix);

}  // namespace OrvAdSdk
