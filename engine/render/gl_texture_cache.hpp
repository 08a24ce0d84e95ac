// GlTextureCache: the GL copies of the engine's textures, made on first use and refreshed when
// the texture's revision moves on (a GIF frame replaced, glyphs added to the font atlas). Copies
// of textures nobody holds any more are deleted at the end of each frame. A texture too large
// for the driver is drawn as a visible checker placeholder, with one error line.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/images/texture.hpp"

namespace engine {

class GlTextureCache {
 public:
  GlTextureCache() = default;
  ~GlTextureCache();
  GlTextureCache(const GlTextureCache&) = delete;
  GlTextureCache& operator=(const GlTextureCache&) = delete;

  // The GL name for `texture`, uploaded or refreshed as needed (call with the context current).
  unsigned Get(const std::shared_ptr<Texture2D>& texture);
  // Deletes the copies whose textures are gone.
  void Collect();
  [[nodiscard]] std::size_t size() const { return entries_.size(); }
  [[nodiscard]] int uploads() const { return uploads_; }

 private:
  struct Entry {
    std::weak_ptr<Texture2D> source;
    unsigned name = 0;
    std::uint64_t revision = 0;
    int width = 0;
    int height = 0;
  };
  void Upload(Entry& entry, const Texture2D& texture);
  unsigned Placeholder();

  std::unordered_map<const Texture2D*, Entry> entries_;
  unsigned placeholder_ = 0;
  int uploads_ = 0;
};

}  // namespace engine
