// The promoted game's package name inside a promotion link, without copying it out of the link.
#pragma once

#include <optional>
#include <string_view>

namespace OrvAdSdk {

// The last segment of the link up to its last "." ("…/com.example.game.png" gives
// com.example.game); none when the link has no "/" or no ".", or when the name is not a safe
// cache file name. Throws DocumentError when the last segment has no ".".
[[nodiscard]] std::optional<std::string_view> ProductNameOf(std::string_view link);

}  // namespace OrvAdSdk
