#include "adsdk/product_name.hpp"

#include <string>

#include "adsdk/cache_file_name.hpp"
#include "adsdk/document_error.hpp"
#include "adsdk/utils_orv_sdk.hpp"

namespace OrvAdSdk {

std::optional<std::string_view> ProductNameOf(std::string_view link) {
  if (link.find('/') == std::string_view::npos || link.find('.') == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view tail = link.substr(link.rfind('/') + 1);
  const std::size_t dot = tail.rfind('.');
  if (dot == std::string_view::npos) {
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
