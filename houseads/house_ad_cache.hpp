// What the house ads share: the cache files of promoted games in the writable data folder (every
// name goes through the checked package-name helper, so no configuration text can write outside
// the folder), the store link of a game, and the sprite made over a whole downloaded picture.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/images/texture.hpp"

namespace houseads {

// persistentDataPath / (package + suffix), or none when the package name is not a safe file name.
[[nodiscard]] std::optional<std::filesystem::path> CacheFile(std::string_view package,
                                                             std::string_view suffix);

// The store's app-details link for a package (the prefix is the store-link setting).
[[nodiscard]] std::string StoreLink(std::string_view package);

// A sprite over the whole texture, pivot at its centre, 128 pixels per unit.
[[nodiscard]] std::shared_ptr<engine::Sprite> WholeSprite(
    std::shared_ptr<engine::Texture2D> texture);

// Writes the bytes to the cache file (atomically: a running reader never sees half a file;
// nothing is flushed, so after a power cut it may be missing, empty or cut short, and its reader
// then fetches it again). A failed write is a log line; false then, with the reason in whyNot
// when asked for.
bool WriteCacheFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                    std::string* whyNot = nullptr);

}  // namespace houseads
