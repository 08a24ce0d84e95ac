/*
 * Decodes the video stream of a movie file into RGBA pictures through FFmpeg functions looked up
 * at run time. Open sets up the container, the codec and the work buffers, then each call of Next
 * takes one picture from Receive, converts it and gives it a time counted from the stream's start.
 * Receive alternates between asking the codec for a picture and feeding it packets, and drains it
 * at the end of the file. After the end or an error Next keeps returning false; the stored error
 * text, empty at a normal end, tells the two apart.
 */
#include "engine/video/movie_decoder.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <dlfcn.h>

#include <cstring>

namespace engine {
namespace {

// FFmpeg's libraries and everything they bring in (some hundred and thirty shared libraries)
// cost every start of the game some twenty milliseconds of loading and relocation, a third of a
// headless run, although only a window plays movies. So they are opened on the first movie, by
// the names of the major versions these headers describe, and stay loaded from then on.
#define ROBOCITY_FFMPEG_FUNCTIONS(X)       \
  X(kFormat, avformat_open_input)          \
  X(kFormat, avformat_find_stream_info)    \
  X(kFormat, av_find_best_stream)          \
  X(kFormat, av_read_frame)                \
  X(kFormat, av_guess_frame_rate)          \
  X(kFormat, avformat_close_input)         \
  X(kCodec, avcodec_alloc_context3)        \
  X(kCodec, avcodec_parameters_to_context) \
  X(kCodec, avcodec_open2)                 \
  X(kCodec, avcodec_send_packet)           \
  X(kCodec, avcodec_receive_frame)         \
  X(kCodec, avcodec_free_context)          \
  X(kCodec, av_packet_alloc)               \
  X(kCodec, av_packet_unref)               \
  X(kCodec, av_packet_free)                \
  X(kUtil, av_frame_alloc)                 \
  X(kUtil, av_frame_unref)                 \
  X(kUtil, av_frame_free)                  \
  X(kUtil, av_strerror)                    \
  X(kScale, sws_getCachedContext)          \
  X(kScale, sws_scale)                     \
  X(kScale, sws_freeContext)

// Libraries are opened in this order, with libavutil first because the others depend on it. The
// values index the file names below, so both lists must keep the same order.
enum Library { kUtil, kCodec, kFormat, kScale, kLibraryCount };

constexpr const char* kLibraryFiles[kLibraryCount] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR)};

struct Ffmpeg {
// Taking the type from FFmpeg's own declaration keeps calls through the pointer type-checked, and
// decltype alone makes no link-time reference to the function.
#define ROBOCITY_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
  ROBOCITY_FFMPEG_FUNCTIONS(ROBOCITY_FFMPEG_POINTER)
#undef ROBOCITY_FFMPEG_POINTER
  // Empty once every function was found; otherwise why a movie cannot be played.
  std::string error;
};

Ffmpeg LoadFfmpeg() {
  Ffmpeg api;
  void* handles[kLibraryCount] = {};
  for (int library = 0; library < kLibraryCount; ++library) {
    // RTLD_NOW resolves the symbols at once, so an unusable library fails here and not in the
    // middle of a movie. RTLD_LOCAL keeps its symbols out of the lookup of libraries loaded later.
    handles[library] = dlopen(kLibraryFiles[library], RTLD_NOW | RTLD_LOCAL);
    if (handles[library] == nullptr) {
      const char* why = dlerror();
      api.error = std::string("FFmpeg's libraries cannot be loaded: ") + (why ? why : "?");
      // The function pointers are still null at this point, so `error` has to be checked before
      // any of them is called.
      return api;
    }
  }
// Looks up each listed function in its library; only the first missing name is reported.
#define ROBOCITY_FFMPEG_FIND(library, name)                                           \
  api.name = reinterpret_cast<decltype(api.name)>(dlsym(handles[library], #name));    \
  if (api.name == nullptr && api.error.empty()) {                                     \
    api.error = std::string("FFmpeg's ") + kLibraryFiles[library] + " has no " #name; \
  }
  ROBOCITY_FFMPEG_FUNCTIONS(ROBOCITY_FFMPEG_FIND)
#undef ROBOCITY_FFMPEG_FIND
  return api;
}

const Ffmpeg& Av() {
  // Loaded once, on first use, also when several threads arrive together. A failure is kept as
  // well: later movies get the same error without another try.
  static const Ffmpeg api = LoadFfmpeg();
  return api;
}

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  Av().av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace

struct MovieDecoder::Impl {
  std::string path;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* decoded = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scale = nullptr;
  int stream = -1;
  double timeBase = 0.0;
  double duration = 0.0;
  double fps = 0.0;
  bool draining = false;
  bool finished = false;
  std::string error;

  // These functions accept null, so an Impl that Open gave up on halfway is released the same way.
  // Open makes an Impl only after the libraries have loaded, so the function pointers are set
  // here.
  ~Impl() {
    Av().sws_freeContext(scale);
    Av().av_packet_free(&packet);
    Av().av_frame_free(&decoded);
    Av().avcodec_free_context(&codec);
    Av().avformat_close_input(&format);
  }

  // Returns false so that callers can return its result directly, and marks the movie finished so
  // that Next does not touch the decoder again.
  bool Fail(const std::string& why) {
    error = "movie " + path + ": " + why;
    finished = true;
    return false;
  }

  // The next decoded picture into `decoded`; false at the end or on an error.
  bool Receive() {
    while (true) {
      // Zero means a picture is ready, AVERROR_EOF that the drained decoder has no more, and
      // EAGAIN that it needs another packet first.
      int code = Av().avcodec_receive_frame(codec, decoded);
      if (code == 0) return true;
      if (code == AVERROR_EOF) return false;
      if (code != AVERROR(EAGAIN)) return Fail("cannot decode a frame: " + AvError(code));
      if (draining) return false;
      // Feed the decoder the next packet of the video stream.
      while (true) {
        code = Av().av_read_frame(format, packet);
        if (code == AVERROR_EOF) {
          draining = true;
          // A null packet tells the decoder that no more input comes, so it hands out the pictures
          // it held back for reordering. The outer loop then collects them.
          Av().avcodec_send_packet(codec, nullptr);
          break;
        }
        if (code < 0) return Fail("cannot read: " + AvError(code));
        // Has to be read before av_packet_unref, which resets the packet's fields. Packets of
        // other streams, such as sound, are released and skipped.
        const bool ours = packet->stream_index == stream;
        if (ours) code = Av().avcodec_send_packet(codec, packet);
        Av().av_packet_unref(packet);
        if (!ours) continue;
        if (code < 0 && code != AVERROR(EAGAIN)) {
          return Fail("cannot decode a packet: " + AvError(code));
        }
        // One packet may yield no picture or several, so the decoder is asked again before more is
        // read.
        break;
      }
    }
  }
};

MovieDecoder::MovieDecoder() : impl_(std::make_unique<Impl>()) {}
MovieDecoder::~MovieDecoder() = default;

std::unique_ptr<MovieDecoder> MovieDecoder::Open(const std::string& path, std::string& error) {
  if (!Av().error.empty()) {
    error = "movie " + path + ": " + Av().error;
    return nullptr;
  }
  // Owns everything opened from here on, so each failing return below also closes the file and
  // frees the codec.
  std::unique_ptr<MovieDecoder> decoder(new MovieDecoder());
  Impl& d = *decoder->impl_;
  d.path = path;
  auto fail = [&](const std::string& why) {
    error = "movie " + path + ": " + why;
    return nullptr;
  };
  int code = Av().avformat_open_input(&d.format, path.c_str(), nullptr, nullptr);
  if (code < 0) return fail("cannot open: " + AvError(code));
  // Some containers carry too little in their header, so this reads ahead in the file to fill in
  // the stream parameters used below.
  code = Av().avformat_find_stream_info(d.format, nullptr);
  if (code < 0) return fail("cannot read its streams: " + AvError(code));
  const AVCodec* codec = nullptr;
  d.stream = Av().av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (d.stream < 0 || codec == nullptr) return fail("no video stream that can be decoded");
  const AVStream* stream = d.format->streams[d.stream];
  const AVCodecParameters* parameters = stream->codecpar;
  // Tested before the codec is opened, so an oversized movie is turned down before any picture is
  // decoded.
  if (parameters->width <= 0 || parameters->height <= 0 || parameters->width > kMaxSide ||
      parameters->height > kMaxSide) {
    return fail("picture size " + std::to_string(parameters->width) + "x" +
                std::to_string(parameters->height) + " (at most " + std::to_string(kMaxSide) +
                " a side)");
  }
  d.codec = Av().avcodec_alloc_context3(codec);
  // Copies size, format and codec setup data from the stream; the codec needs them before it is
  // opened.
  if (d.codec == nullptr || Av().avcodec_parameters_to_context(d.codec, parameters) < 0) {
    return fail("cannot set up the decoder");
  }
  code = Av().avcodec_open2(d.codec, codec, nullptr);
  if (code < 0) return fail("cannot open the " + std::string(codec->name) + " decoder");
  d.decoded = Av().av_frame_alloc();
  d.packet = Av().av_packet_alloc();
  d.timeBase = av_q2d(stream->time_base);
  // The stream counts in its own time base, the container in microseconds. With a base of 1/90000,
  // 450000 ticks are 5 seconds, as are 5000000 in the container. If neither is known, the duration
  // stays 0.
  if (stream->duration > 0) {
    d.duration = static_cast<double>(stream->duration) * d.timeBase;
  } else if (d.format->duration > 0) {
    d.duration = static_cast<double>(d.format->duration) / AV_TIME_BASE;
  }
  const AVRational rate =
      Av().av_guess_frame_rate(d.format, const_cast<AVStream*>(stream), nullptr);
  // A rate of 30000/1001 gives about 29.97; an unknown rate gives 0.
  d.fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
  return decoder;
}

int MovieDecoder::width() const {
  return impl_->codec->width;
}
int MovieDecoder::height() const {
  return impl_->codec->height;
}
double MovieDecoder::duration() const {
  return impl_->duration;
}
double MovieDecoder::framesPerSecond() const {
  return impl_->fps;
}
const std::string& MovieDecoder::error() const {
  return impl_->error;
}

bool MovieDecoder::Next(MovieFrame& frame) {
  Impl& d = *impl_;
  if (d.finished || !d.Receive()) {
    // Receive marks only errors as finished, so a normal end is recorded here.
    d.finished = true;
    return false;
  }
  const AVFrame* f = d.decoded;
  // Open checked only the size the stream declared; a decoded frame can differ, so the limit is
  // applied again before memory is sized from it.
  if (f->width <= 0 || f->height <= 0 || f->width > kMaxSide || f->height > kMaxSide) {
    return d.Fail("a frame of size " + std::to_string(f->width) + "x" + std::to_string(f->height));
  }
  // The picture size may change within a stream; the scaler follows it.
  d.scale = Av().sws_getCachedContext(d.scale, f->width, f->height,
                                      static_cast<AVPixelFormat>(f->format), f->width, f->height,
                                      AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  // sws_getCachedContext frees the old context itself when the size or format changes, so
  // overwriting the pointer leaks nothing.
  if (d.scale == nullptr) return d.Fail("cannot convert its pictures");
  frame.width = f->width;
  frame.height = f->height;
  // Rows are packed without padding, four bytes a pixel: 1920x1080 takes 8294400 bytes. The cast
  // comes first so that the product is not computed in int. A frame passed in again reuses its
  // storage.
  frame.rgba.resize(static_cast<std::size_t>(f->width) * f->height * 4);
  std::uint8_t* target[1] = {frame.rgba.data()};
  const int stride[1] = {f->width * 4};
  Av().sws_scale(d.scale, f->data, f->linesize, 0, f->height, target, stride);
  const std::int64_t pts = f->best_effort_timestamp;
  const std::int64_t start = d.format->streams[d.stream]->start_time != AV_NOPTS_VALUE
                                 ? d.format->streams[d.stream]->start_time
                                 : 0;
  // Streams need not start at zero: with a start of 90000 and a base of 1/90000, a timestamp of
  // 180000 is 1 second. A picture without a timestamp gets 0.
  frame.time = pts != AV_NOPTS_VALUE ? static_cast<double>(pts - start) * d.timeBase : 0.0;
  // Gives the picture's buffers back at once instead of holding them until the next call; `f` must
  // not be read after this.
  Av().av_frame_unref(d.decoded);
  return true;
}

}  // namespace engine
