#include "adsdk/cache_file_name.hpp"

#include <string>

namespace OrvAdSdk {

namespace {

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool IsSafePackageName(std::string_view name) {
  if (name.empty() || name.size() > kMaxPackageNameLength || !IsAsciiAlnum(name.front())) {
    return false;
  }
  char previous = '\0';
  for (char c : name) {
    if (!IsAsciiAlnum(c) && c != '.' && c != '_' && c != '-') return false;
    if (c == '.' && previous == '.') return false;
    previous = c;
  }
  return true;
}

std::optional<std::filesystem::path> CacheFilePath(const std::filesystem::path& dataDir,
                                                   std::string_view packageName,
                                                   std::string_view suffix) {
  if (!IsSafePackageName(packageName)) return std::nullopt;
  if (suffix.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
      suffix.find("..") != std::string_view::npos) {
    return std::nullopt;
  }
  return dataDir / (std::string(packageName) + std::string(suffix));
}

}  // namespace OrvAdSdk
