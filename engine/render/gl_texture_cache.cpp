/*
 * Maps engine textures to GL texture names, copying pixels only when a texture is new or its
 * revision differs from the one copied. Get finds or makes the entry for a texture's address, lets
 * Upload bring it up to date, and falls back to the shared placeholder while there is no GL name.
 * Entries hold weak references, so the cache keeps no texture alive, and Collect later deletes the
 * copies whose textures have gone. Callers should ask Get again for each use, as a name may be
 * deleted by Collect.
 */
#include "engine/render/gl_texture_cache.hpp"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <string>

#include "engine/platform/log.hpp"

namespace engine {

GlTextureCache::~GlTextureCache() {
  // The context may be gone already when the window closed first; names die with it then.
  if (SDL_GL_GetCurrentContext() != nullptr) {
    for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.name);
    if (placeholder_ != 0) glDeleteTextures(1, &placeholder_);
  }
}

// Made on the first request and shared by every entry that has no picture of its own.
unsigned GlTextureCache::Placeholder() {
  if (placeholder_ != 0) return placeholder_;
  // Magenta and black squares: plainly "a picture is missing here".
  std::array<std::uint8_t, 8 * 8 * 4> pixels{};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      std::uint8_t* p = &pixels[static_cast<std::size_t>((y * 8 + x) * 4)];
      // Squares are 2 texels wide: in row 0, x 0 and 1 are magenta, 2 and 3 black, and from row 2
      // on the colours swap.
      bool on = ((x / 2) + (y / 2)) % 2 == 0;
      p[0] = on ? 255 : 0;
      p[1] = 0;
      p[2] = on ? 255 : 0;
      p[3] = 255;
    }
  }
  glGenTextures(1, &placeholder_);
  glBindTexture(GL_TEXTURE_2D, placeholder_);
  // GL's default minifying filter expects mipmaps; with only level 0 uploaded the texture would
  // count as incomplete and not be sampled properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return placeholder_;
}

void GlTextureCache::Upload(Entry& entry, const Texture2D& texture) {
  GLint maxSide = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
  if (texture.width() > maxSide || texture.height() > maxSide) {
    Debug::LogError("Texture of " + std::to_string(texture.width()) + "x" +
                    std::to_string(texture.height()) + " is larger than the driver's " +
                    std::to_string(maxSide) + "; drawn as a placeholder");
    // Noting the revision stops Get from trying again, and logging again, on every frame until the
    // texture changes. A new entry keeps name 0, so Get returns the placeholder for it.
    entry.revision = texture.revision();
    return;
  }
  if (entry.name == 0) glGenTextures(1, &entry.name);
  glBindTexture(GL_TEXTURE_2D, entry.name);
  // Neither choice uses mipmaps, because only level 0 is ever uploaded.
  GLint filter = texture.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  GLint wrap = texture.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const std::uint8_t* data = texture.pixels().data();
  // At an unchanged size the pixels are overwritten in the storage already there; a new entry is
  // 0x0 and so takes the other branch, which allocates it.
  if (entry.width == texture.width() && entry.height == texture.height()) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width(), texture.height(), GL_RGBA,
                    GL_UNSIGNED_BYTE, data);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, data);
  }
  entry.width = texture.width();
  entry.height = texture.height();
  entry.revision = texture.revision();
  ++uploads_;
}

unsigned GlTextureCache::Get(const std::shared_ptr<Texture2D>& texture) {
  if (!texture) return Placeholder();
  // Keyed by address, which alone does not prove identity: once a texture is freed, a new one may
  // be created at the same place, hence the check of the weak reference below.
  auto [it, added] = entries_.try_emplace(texture.get());
  Entry& entry = it->second;
  // The same address may now hold another texture than the one copied before.
  if (!added && entry.source.lock() != texture) {
    // The GL name is kept and reused, while the zero size makes Upload allocate storage anew
    // instead of writing into the old texture's.
    entry.source.reset();
    entry.revision = 0;
    entry.width = entry.height = 0;
    added = true;
  }
  if (added) entry.source = texture;
  // A new entry is uploaded whatever its revision, since a texture still at revision 0 would
  // otherwise match the entry's initial value.
  if (added || entry.revision != texture->revision()) Upload(entry, *texture);
  return entry.name != 0 ? entry.name : Placeholder();
}

void GlTextureCache::Collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.source.expired()) {
      if (it->second.name != 0) glDeleteTextures(1, &it->second.name);
      // erase returns the next entry, so the iterator advances only in the other branch;
      // incrementing an erased one would be undefined.
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
