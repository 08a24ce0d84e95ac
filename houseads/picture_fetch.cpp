/*
 * Runs cached and downloaded bytes through the same decoder, so both sources agree on what counts
 * as a picture. FetchPicture tries the cache first and goes to DownloadPicture only when nothing
 * usable is there. Both routines report through the caller's out reference, which must outlive
 * them, while link and file are taken by value so that they survive suspension.
 */
#include "houseads/picture_fetch.hpp"

#include <exception>
#include <span>

#include "engine/images/image_conversion.hpp"
#include "engine/io/file.hpp"
#include "engine/io/web_request.hpp"
#include "engine/platform/log.hpp"
#include "houseads/house_ad_cache.hpp"
#include "houseads/web_link.hpp"

namespace houseads {

namespace {

// Decoding gives the texture the picture's own size and format.
Picture Decode(std::span<const std::uint8_t> bytes) {
  Picture picture;
  auto texture = std::make_shared<engine::Texture2D>(1, 1, engine::TextureFormat::RGBA32, false);
  // The texture is attached only after a successful decode, so a failed Picture keeps a null
  // texture and callers can test that alone.
  if (auto loaded = engine::ImageConversion::LoadImage(*texture, bytes); !loaded) {
    picture.outcome = Picture::Outcome::kNotAPicture;
    picture.error = loaded.error;
    return picture;
  }
  picture.outcome = Picture::Outcome::kCached;
  picture.texture = std::move(texture);
  return picture;
}

}  // namespace

bool IsDownloadableLink(std::string_view link) {
  return IsWebLink(link);
}

Picture ReadCachedPicture(const std::filesystem::path& file) {
  try {
    return Decode(engine::File::ReadAllBytes(file));
  } catch (const std::exception& e) {
    // A file that cannot be read gets the same outcome as one that does not decode, so
    // UsableCachedPicture handles both alike.
    Picture unreadable;
    unreadable.outcome = Picture::Outcome::kNotAPicture;
    unreadable.error = e.what();
    return unreadable;
  }
}

std::optional<Picture> UsableCachedPicture(const std::filesystem::path& file) {
  if (!engine::File::Exists(file)) return std::nullopt;
  Picture cached = ReadCachedPicture(file);
  if (cached.outcome != Picture::Outcome::kNotAPicture) return cached;
  // With an error code, remove reports failure without throwing; even if the file stays, the
  // caller is told there is no cached picture.
  std::error_code ec;
  std::filesystem::remove(file, ec);
  engine::Debug::Log("house cache file damaged: " + file.string() + ": " + cached.error +
                     ": fetched again");
  return std::nullopt;
}

engine::Routine DownloadPicture(std::string link, std::optional<std::filesystem::path> file,
                                Picture& out) {
  // Clears whatever an earlier fetch left in a reused Picture.
  out = {};
  if (!LinkCheck::Fetchable(link)) {
    out.outcome = Picture::Outcome::kRefusedLink;
    out.error = "not a web link";
    co_return;
  }
  auto request = engine::WebRequest::Get(link)->Send();
  co_await request;
  if (!request->error().empty()) {
    out.outcome = Picture::Outcome::kDownloadFailed;
    out.error = request->error();
    co_return;
  }
  out = Decode(request->bytes());
  if (out.outcome == Picture::Outcome::kNotAPicture) {
    engine::Debug::Log("house picture skipped: " + link + ": " + out.error);
    co_return;
  }
  // Decode has already set kCached, which stands only if the write succeeds. Without a file
  // nothing is written and error stays empty; in both cases the texture is kept.
  if (!file || !WriteCacheFile(*file, request->bytes(), &out.error)) {
    out.outcome = Picture::Outcome::kNotCached;
  }
}

engine::Routine FetchPicture(std::string link, std::optional<std::filesystem::path> file,
                             Picture& out) {
  if (file) {
    if (auto cached = UsableCachedPicture(*file)) {
      out = std::move(*cached);
      co_return;
    }
  }
  co_await DownloadPicture(std::move(link), std::move(file), out);
}

}  // namespace houseads
