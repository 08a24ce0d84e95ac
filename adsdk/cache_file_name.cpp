#include "adsdk/cache_file_name.hpp"

#include <array>
#include <string>

namespace OrvAdSdk {

namespace {

// What each byte may be in a package name, in one table: every promotion link of every
// document is checked, so a byte costs one lookup.
enum : unsigned char { kOther = 0, kAlnum = 1, kMark = 2, kDot = 3 };

constexpr std::array<unsigned char, 256> kPackageBytes = [] {
  std::array<unsigned char, 256> kinds{};
  for (int c = 'a'; c <= 'z'; ++c) kinds[static_cast<std::size_t>(c)] = kAlnum;
  for (int c = 'A'; c <= 'Z'; ++c) kinds[static_cast<std::size_t>(c)] = kAlnum;
  for (int c = '0'; c <= '9'; ++c) kinds[static_cast<std::size_t>(c)] = kAlnum;
  kinds['_'] = kMark;
  kinds['-'] = kMark;
  kinds['.'] = kDot;
  return kinds;
}();

unsigned char KindOf(char c) {
  return kPackageBytes[static_cast<unsigned char>(c)];
}

}  // namespace

bool IsSafePackageName(std::string_view name) {
  if (name.empty() || name.size() > kMaxPackageNameLength || KindOf(name.front()) != kAlnum) {
    return false;
  }
  unsigned char previous = kOther;
  for (char c : name) {
    const unsigned char kind = KindOf(c);
    if (kind == kOther || (kind == kDot && previous == kDot)) return false;
    previous = kind;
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
