#include "adsdk/product_name.hpp"

#include <cstring>
#include <string>

#include "adsdk/cache_file_name.hpp"
#include "adsdk/document_error.hpp"
#include "adsdk/utils_orv_sdk.hpp"

namespace OrvAdSdk {

namespace {

// The offset of the last `c` in text, or npos; the C library searches backwards a vector at a
// time where it can (promotion links are long and their last "/" is near the end).
std::size_t LastOf(std::string_view text, char c) {
#if defined(__GLIBC__) || defined(__BIONIC__)
  const void* found = text.empty() ? nullptr : ::memrchr(text.data(), c, text.size());
  return found == nullptr ? std::string_view::npos
                          : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
#else
  return text.rfind(c);
#endif
}

}  // namespace

std::optional<std::string_view> ProductNameOf(std::string_view link) {
  const std::size_t slash = LastOf(link, '/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view tail = link.substr(slash + 1);
  const std::size_t dot = LastOf(tail, '.');
  if (dot == std::string_view::npos) {
    // A link without any "." is no promotion link; one whose "." are all before its last "/"
    // is a broken one.
    if (link.substr(0, slash).find('.') == std::string_view::npos) return std::nullopt;
    throw DocumentError(
        "", "promotion link \"" + std::string(link) + "\" has no \".\" in its last segment");
  }
  const std::string_view name = tail.substr(0, dot);
  // The name becomes a cache file name, so anything that could leave the data folder is no name.
  if (!IsSafePackageName(name)) {
    UtilsOrvSdk::Log("Promotion link skipped, unusable package name: " + std::string(link));
    return std::nullopt;
  }
  return name;
}

}  // namespace OrvAdSdk
