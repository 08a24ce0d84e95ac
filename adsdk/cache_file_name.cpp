#include "adsdk/cache_file_name.hpp"

#include <array>
#include <string>

namespace OrvAdSdk {

namespace {

// What each byte may be in a package name, as bits in one table: every promotion link of every
// document is checked, so a byte costs one lookup and no branch.
constexpr unsigned char kAllowed = 1;  // letter, digit, ".", "_" or "-"
constexpr unsigned char kAlnum = 2;
constexpr unsigned char kDot = 4;

constexpr std::array<unsigned char, 256> kPackageBytes = [] {
  std::array<unsigned char, 256> kinds{};
  for (int c = 'a'; c <= 'z'; ++c) kinds[static_cast<std::size_t>(c)] = kAllowed | kAlnum;
  for (int c = 'A'; c <= 'Z'; ++c) kinds[static_cast<std::size_t>(c)] = kAllowed | kAlnum;
  for (int c = '0'; c <= '9'; ++c) kinds[static_cast<std::size_t>(c)] = kAllowed | kAlnum;
  kinds['_'] = kAllowed;
  kinds['-'] = kAllowed;
  kinds['.'] = kAllowed | kDot;
  return kinds;
}();

unsigned KindOf(char c) {
  return kPackageBytes[static_cast<unsigned char>(c)];
}

}  // namespace

bool IsSafePackageName(std::string_view name) {
  if (name.empty() || name.size() > kMaxPackageNameLength || (KindOf(name.front()) & kAlnum) == 0) {
    return false;
  }
  // Every byte allowed, and no dot right after a dot.
  unsigned allowed = kAllowed;
  unsigned twoDots = 0;
  unsigned previous = 0;
  for (char c : name) {
    const unsigned kind = KindOf(c);
    allowed &= kind;
    twoDots |= kind & previous;
    previous = kind;
  }
  return allowed != 0 && (twoDots & kDot) == 0;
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
