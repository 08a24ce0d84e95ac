#include "adsdk/product_name.hpp"

#include <string>

#include "adsdk/cache_file_name.hpp"
#include "adsdk/document_error.hpp"
#include "adsdk/utils_orv_sdk.hpp"

namespace OrvAdSdk {

namespace {

// The offset of the last `c` in text, or npos. A plain loop from the end: the last "/" of a
// promotion link is a package name away from its end, and the last "." of that name closer still,
// where a library call would cost more than the few bytes it passes over.
std::size_t LastOf(std::string_view text, char c) {
  for (std::size_t i = text.size(); i > 0; --i) {
    if (text[i - 1] == c) return i - 1;
  }
  return std::string_view::npos;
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
