// The one way a house-ad picture (a promoted game's icon or full-screen picture) gets from its
// link into the cache. The body is downloaded, must decode as a picture (PNG or JPEG) and only
// then is written, whole and atomically, under its cache name: a body that is no picture (an
// error page, a captive portal's answer) is never cached, so a later run fetches it again.
//
//   houseads::Picture picture;
//   co_await houseads::FetchPicture(link, houseads::CacheFile(package, ".png"), picture);
//   if (picture.texture) ...  // decoded, from the cache or the network
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/routine.hpp"
#include "engine/images/texture.hpp"

namespace houseads {

struct Picture {
  enum class Outcome {
    kNone,            // not fetched yet
    kCached,          // decoded, and the cache holds it (read from there or just written)
    kNotCached,       // decoded, but not in the cache: no safe cache name, or the write
                      // failed (`error` is then the write's reason)
    kDownloadFailed,  // no body came: `error` is the download's error
    kRefusedLink,     // the link is no web address and was never requested
    kNotAPicture,     // the body (or the cached file) does not decode: `error` says why
  };
  Outcome outcome = Outcome::kNone;
  // The decoded picture (kCached, kNotCached); it has the picture's own size.
  std::shared_ptr<engine::Texture2D> texture;
  std::string error;
};

// The one check every promotion link passes before it is requested: a web address (http or
// https with a host). The lists come from downloaded documents, so a plain path, file:// or any
// other scheme is refused, with one log line naming the link (LinkCheck).
[[nodiscard]] bool IsDownloadableLink(std::string_view link);

// Reads and decodes a cache file.
[[nodiscard]] Picture ReadCachedPicture(const std::filesystem::path& file);

// The cached picture in file, decoded; none when there is none to use. A cache file that is
// there but does not decode (empty, cut short by a power cut, not a picture) counts as missing:
// it is removed, with the one log line "house cache file damaged: <file>: <reason>: fetched
// again", so the caller fetches it as on a first launch.
[[nodiscard]] std::optional<Picture> UsableCachedPicture(const std::filesystem::path& file);

// Downloads link and decodes the body; a picture is written to file (when there is one). A
// body that is no picture is logged as "house picture skipped: <link>: <reason>"; a failed
// write as the error "cache file not written: <reason>".
engine::Routine DownloadPicture(std::string link, std::optional<std::filesystem::path> file,
                                Picture& out);

// The cached picture when file holds one that decodes (UsableCachedPicture), else
// DownloadPicture.
engine::Routine FetchPicture(std::string link, std::optional<std::filesystem::path> file,
                             Picture& out);

}  // namespace houseads
