#include "adsdk/product_name.hpp"

#include <string>

#include "adsdk/cache_file_name.hpp"
#include "adsdk/document_error.hpp"
#include "adsdk/utils_orv_sdk.hpp"

namespace OrvAdSdk {

std::optional<std::string_view> ProductNameOf(std::string_view link) {
  // One walk back from the end finds the last "." and the last "/": a promotion link ends in a
  // package name, which is all that lies between them.
  std::size_t slash = std::string_view::npos;
  std::size_t lastDot = std::string_view::npos;
  for (std::size_t i = link.size(); i > 0; --i) {
    const char c = link[i - 1];
    if (c == '/') {
      slash = i - 1;
      break;
    }
    if (c == '.' && lastDot == std::string_view::npos) lastDot = i - 1;
  }
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view tail = link.substr(slash + 1);
  const std::size_t dot = lastDot == std::string_view::npos ? lastDot : lastDot - slash - 1;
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
