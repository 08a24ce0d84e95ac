// asset-movie FILE: encodes the sample movie, 2 s of 320x180 at 25 frames a second in MPEG-4:
// the first second on red, the second on blue, with a white bar crossing from left to right
// and a strip of yellow at the bottom, so tests can tell the frames and their orientation apart.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/program_version.hpp"

namespace {

// Both sides are even, as YUV 4:2:0 stores colour at half size each way, here 160x90. The length
// follows from the last two constants: 50 frames / 25 a second = 2 s.
constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kFps = 25;
constexpr int kFrames = 50;

// Library calls report failure as a negative code; zero and positive results pass.
void Check(int code, const char* what) {
  if (code < 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    throw std::runtime_error(std::string(what) + ": " + text);
  }
}

// RGBA pixels of frame `index`, top row first.
std::vector<std::uint8_t> Draw(int index) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
  const bool firstSecond = index < kFps;
  // Multiplying before dividing keeps the steps even. Frame 0 gives 0 and frame 49 gives 49 * 304
  // / 49 = 304, so the 16-pixel bar ends exactly at the right edge, 320.
  const int barLeft = index * (kWidth - 16) / (kFrames - 1);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
      std::uint8_t r = firstSecond ? 220 : 30, g = 30, b = firstSecond ? 30 : 220;
      // Later lines paint over earlier ones: the strip takes rows 150 to 179, and the bar stops
      // above it.
      if (y >= kHeight - 30) r = 230, g = 220, b = 30;
      if (x >= barLeft && x < barLeft + 16 && y < kHeight - 30) r = g = b = 250;
      p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    }
  }
  return rgba;
}

// Owns the library objects of one encoding. Write fills the pointers without freeing old values,
// so each object serves for one call and must not be copied.
struct Encoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scale = nullptr;

  // Write can throw at any step, so some pointers may still be null; the free functions accept
  // that. The file is closed before the format context, which holds its handle.
  ~Encoder() {
    sws_freeContext(scale);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format != nullptr && format->pb != nullptr) avio_closep(&format->pb);
    avformat_free_context(format);
  }

  // Writes out the packets that are ready and returns once the encoder wants more input or, when
  // flushing, has reached its end. An end reached without flushing is reported as an error.
  void Drain(bool flushing) {
    while (true) {
      int code = avcodec_receive_packet(codec, packet);
      if (code == AVERROR(EAGAIN) || (flushing && code == AVERROR_EOF)) return;
      Check(code, "encoding a frame");
      // Without a duration the container's edit list would leave the last frame out.
      if (packet->duration == 0) packet->duration = 1;
      // The duration set above counts in encoder ticks of 1/25 s, so it must be in place before
      // this conversion. With a stream time base of 1/12800, for example, one tick becomes 512.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      Check(av_interleaved_write_frame(format, packet), "writing a frame");
    }
  }

  void Write(const std::string& path) {
    Check(avformat_alloc_output_context2(&format, nullptr, "mp4", path.c_str()),
          "making the mp4 container");
    const AVCodec* mpeg4 = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (mpeg4 == nullptr) throw std::runtime_error("no MPEG-4 encoder in libavcodec");
    stream = avformat_new_stream(format, nullptr);
    codec = avcodec_alloc_context3(mpeg4);
    codec->width = kWidth;
    codec->height = kHeight;
    // One tick is one frame, which lets the frame index serve as the timestamp.
    codec->time_base = {1, kFps};
    codec->framerate = {kFps, 1};
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->bit_rate = 800'000;
    codec->gop_size = 12;
    codec->max_b_frames = 0;
    codec->flags |= AV_CODEC_FLAG_BITEXACT;
    // This container keeps the codec headers apart from the frames. The flag has to be set before
    // the encoder is opened, and the parameters are copied afterwards so that they include those
    // headers.
    if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
      codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    Check(avcodec_open2(codec, mpeg4, nullptr), "opening the MPEG-4 encoder");
    Check(avcodec_parameters_from_context(stream->codecpar, codec), "describing the stream");
    // Only a request: writing the header may choose another time base, which is why Drain reads
    // the stream's value for each packet.
    stream->time_base = codec->time_base;
    format->flags |= AVFMT_FLAG_BITEXACT;
    Check(avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE), "opening the output file");
    Check(avformat_write_header(format, nullptr), "writing the header");

    frame = av_frame_alloc();
    frame->format = codec->pix_fmt;
    frame->width = kWidth;
    frame->height = kHeight;
    Check(av_frame_get_buffer(frame, 0), "allocating a frame");
    packet = av_packet_alloc();
    scale = sws_getContext(kWidth, kHeight, AV_PIX_FMT_RGBA, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                           SWS_BICUBIC, nullptr, nullptr, nullptr);
    for (int i = 0; i < kFrames; ++i) {
      const std::vector<std::uint8_t> rgba = Draw(i);
      const std::uint8_t* source[1] = {rgba.data()};
      const int stride[1] = {kWidth * 4};
      // The encoder may still hold a reference to the last picture; in that case this gives the
      // frame a buffer of its own before it is overwritten.
      Check(av_frame_make_writable(frame), "reusing a frame");
      sws_scale(scale, source, stride, 0, kHeight, frame->data, frame->linesize);
      frame->pts = i;
      Check(avcodec_send_frame(codec, frame), "encoding a frame");
      Drain(false);
    }
    // A null frame tells the encoder that no more input comes. The packets it still holds must be
    // written before the trailer.
    Check(avcodec_send_frame(codec, nullptr), "finishing the stream");
    Drain(true);
    Check(av_write_trailer(format), "writing the trailer");
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (engine::AnswerVersion(argc, argv, "asset-movie")) return 0;
  if (argc != 2) {
    std::fprintf(stderr, "usage: asset-movie FILE\n");
    return 2;
  }
  try {
    const std::filesystem::path path = argv[1];
    std::filesystem::create_directories(path.parent_path());
    // The temporary is destroyed at the end of this statement, or while an exception unwinds, so
    // the file is closed either way.
    Encoder().Write(path.string());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "asset-movie: %s\n", error.what());
    return 1;
  }
  return 0;
}
