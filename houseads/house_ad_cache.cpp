/*
 * Turns package names into cache paths and store links, textures into sprites, and failed writes
 * into a plain false, so the ad classes share one set of rules.
 */
#include "houseads/house_ad_cache.hpp"

#include "adsdk/cache_file_name.hpp"
#include "engine/io/file.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"
#include "services/a_game_utils.hpp"

namespace houseads {

std::optional<std::filesystem::path> CacheFile(std::string_view package, std::string_view suffix) {
  return OrvAdSdk::CacheFilePath(engine::Application::persistentDataPath(), package, suffix);
}

std::string StoreLink(std::string_view package) {
  return AGameUtils::state.rateUsPrefix + std::string(package);
}

std::shared_ptr<engine::Sprite> WholeSprite(std::shared_ptr<engine::Texture2D> texture) {
  // Measured before the texture is moved into the sprite; the texture must not be null. A 256 by
  // 128 picture gives a sprite of 2 by 1 units.
  const engine::Rect whole{0.f, 0.f, static_cast<float>(texture->width()),
                           static_cast<float>(texture->height())};
  return engine::Sprite::Create(std::move(texture), whole, {0.5f, 0.5f}, 128.f);
}

bool WriteCacheFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                    std::string* whyNot) {
  try {
    // A cache file a power cut lost or damaged is fetched again: nothing is flushed.
    engine::File::WriteAllBytes(file, bytes, engine::FileSync::Replaceable);
    return true;
  } catch (const std::exception& e) {
    // The exception ends here, so callers test the result instead of catching. After a successful
    // write whyNot keeps its old text.
    engine::Debug::LogError(std::string("cache file not written: ") + e.what());
    if (whyNot != nullptr) *whyNot = e.what();
    return false;
  }
}

}  // namespace houseads
