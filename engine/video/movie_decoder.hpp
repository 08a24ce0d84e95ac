// MovieDecoder: the frames of a movie file (any container and video codec FFmpeg's libraries
// read) as RGBA pictures at the movie's own size, in order, each with the time it is shown.
// Sound tracks are ignored. A file that cannot be opened or decoded is an error text naming the
// file, never a crash; oversized pictures are refused before any pixel memory is taken.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct MovieFrame {
  double time = 0.0;  // seconds from the start
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // top row first
};

class MovieDecoder {
 public:
  static constexpr int kMaxSide = 4096;

  // Null with the reason in `error` when the file cannot be played.
  [[nodiscard]] static std::unique_ptr<MovieDecoder> Open(const std::string& path,
                                                          std::string& error);
  ~MovieDecoder();
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  [[nodiscard]] int width() const;
  [[nodiscard]] int height() const;
  // From the container; 0 when it does not say.
  [[nodiscard]] double duration() const;
  [[nodiscard]] double framesPerSecond() const;

  // The next frame into `frame` (its pixel memory is reused); false at the end of the movie or
  // on a decoding error (then `error()` says what went wrong).
  bool Next(MovieFrame& frame);
  [[nodiscard]] const std::string& error() const;

 private:
  MovieDecoder();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
