/*
 * Decodes a GIF held in memory into full-screen frames. Decode opens the bytes through a read
 * callback and hands the handle to a Decoder, whose Run walks the records in file order. An
 * extension record sets the loop count or the control settings for the next image; an image record
 * is drawn row by row onto one canvas, emitted as a texture, then disposed of to prepare the
 * canvas for the following frame. The first error ends the decoding and drops the frames made so
 * far, except when only the trailer cannot be read.
 */
#include "engine/images/gif_decoder.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

struct MemoryReader {
  std::span<const std::uint8_t> bytes;
  size_t offset = 0;
};

// Copies at most what is left and returns that count. At the end of the data the count falls short
// of the request, which giflib reports as a failed read.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  size_t left = reader->bytes.size() - reader->offset;
  size_t count = std::min(left, static_cast<size_t>(std::max(length, 0)));
  if (count > 0) std::memcpy(out, reader->bytes.data() + reader->offset, count);
  reader->offset += count;
  return static_cast<int>(count);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

std::string GifErrorText(int code) {
  const char* text = GifErrorString(code);
  return std::string("GIF: ") + (text != nullptr ? text : "unknown error");
}

// Per-frame settings from the graphics control block before the image.
struct FrameControl {
  int disposal = DISPOSAL_UNSPECIFIED;
  int delayCentiseconds = 0;
  // This default lies outside the range of pixel indexes, so without a control block no pixel
  // counts as transparent.
  int transparentIndex = NO_TRANSPARENT_COLOR;
};

class Decoder {
 public:
  Decoder(GifFileType* gif, const GifDecodeOptions& options) : gif_(gif), options_(options) {}

  GifDecodeResult Run();

 private:
  std::string ReadExtension();
  std::string ReadFrame();
  void Compose(int row, const std::vector<GifPixelType>& line, const ColorMapObject& colors);
  void EmitFrame();
  void Dispose();

  // Not owned: the GifFile in Decode must outlive this object.
  GifFileType* gif_;
  GifDecodeOptions options_;
  GifImage image_;
  FrameControl control_;
  // The picture so far, four RGBA bytes per pixel, rows from the top. It carries over from frame
  // to frame.
  std::vector<std::uint8_t> canvas_;
  std::vector<std::uint8_t> saved_;
  // Rectangle of the last frame, clipped to the screen, for its disposal.
  int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

GifDecodeResult Decoder::Run() {
  image_.width = gif_->SWidth;
  image_.height = gif_->SHeight;
  // Checked before the canvas is allocated, which keeps it to 4096 x 4096 x 4 bytes, or 64 MiB.
  if (image_.width < 1 || image_.height < 1 || image_.width > GifDecoder::kMaxSide ||
      image_.height > GifDecoder::kMaxSide) {
    return {{},
            "GIF: logical screen " + std::to_string(image_.width) + " x " +
                std::to_string(image_.height) + " is outside 1.." +
                std::to_string(GifDecoder::kMaxSide) + " per side"};
  }
  // All zero bytes, so pixels that no frame draws stay transparent.
  canvas_.assign(static_cast<size_t>(image_.width) * image_.height * 4, 0);

  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif_, &record) == GIF_ERROR) {
      // A file that only lacks its final trailer still holds every frame.
      if (gif_->Error == D_GIF_ERR_READ_FAILED && !image_.frames.empty()) break;
      return {{}, GifErrorText(gif_->Error)};
    }
    if (record == TERMINATE_RECORD_TYPE) break;
    std::string error;
    if (record == IMAGE_DESC_RECORD_TYPE) {
      error = ReadFrame();
    } else if (record == EXTENSION_RECORD_TYPE) {
      error = ReadExtension();
    } else {
      error = "GIF: unknown record";
    }
    if (!error.empty()) return {{}, error};
  }
  if (image_.frames.empty()) return {{}, "GIF: the file holds no frame"};
  return {std::move(image_), ""};
}

// Reads one extension with all its blocks. Each block begins with its length byte. The loop must
// run until giflib gives null, even for extensions of no interest, so that the next read starts at
// a record.
std::string Decoder::ReadExtension() {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif_, &code, &block) == GIF_ERROR) return GifErrorText(gif_->Error);
  bool looping = false;
  bool first = true;
  while (block != nullptr) {
    const int length = block[0];
    const GifByteType* data = block + 1;
    if (code == GRAPHICS_EXT_FUNC_CODE && first) {
      GraphicsControlBlock gcb{};
      if (DGifExtensionToGCB(static_cast<size_t>(length), data, &gcb) == GIF_OK) {
        control_ = {gcb.DisposalMode, gcb.DelayTime, gcb.TransparentColor};
      }
    } else if (code == APPLICATION_EXT_FUNC_CODE && first) {
      // The loop count is in a block after this name, so the match is remembered for the following
      // rounds.
      looping = length == 11 && (std::memcmp(data, "NETSCAPE2.0", 11) == 0 ||
                                 std::memcmp(data, "ANIMEXTS1.0", 11) == 0);
    } else if (looping && length >= 3 && data[0] == 1) {
      // Low byte first: data bytes 1, 5, 0 give 5, and 1, 0, 1 give 256.
      image_.loopCount = data[1] | (data[2] << 8);
      looping = false;
    }
    first = false;
    if (DGifGetExtensionNext(gif_, &block) == GIF_ERROR) return GifErrorText(gif_->Error);
  }
  return "";
}

std::string Decoder::ReadFrame() {
  if (DGifGetImageDesc(gif_) == GIF_ERROR) return GifErrorText(gif_->Error);
  const GifImageDesc& desc = gif_->Image;
  if (static_cast<int>(image_.frames.size()) >= GifDecoder::kMaxFrames) {
    return "GIF: more than " + std::to_string(GifDecoder::kMaxFrames) + " frames";
  }
  if (desc.Width < 1 || desc.Height < 1 || desc.Width > GifDecoder::kMaxSide ||
      desc.Height > GifDecoder::kMaxSide) {
    return "GIF: frame of " + std::to_string(desc.Width) + " x " + std::to_string(desc.Height) +
           " is outside 1.." + std::to_string(GifDecoder::kMaxSide) + " per side";
  }
  const std::int64_t screenPixels = std::int64_t{image_.width} * image_.height;
  // Each emitted frame takes a full screen however small its own rectangle is, so the screen size
  // is what counts. At 4096 x 4096 four frames fit and the fifth is refused.
  if (screenPixels * static_cast<std::int64_t>(image_.frames.size() + 1) >
      GifDecoder::kMaxTotalPixels) {
    return "GIF: frames exceed " + std::to_string(GifDecoder::kMaxTotalPixels) + " pixels";
  }
  // A frame's own colour table goes before the file's shared one.
  const ColorMapObject* colors = desc.ColorMap != nullptr ? desc.ColorMap : gif_->SColorMap;
  if (colors == nullptr) return "GIF: frame without a colour table";

  // Clipped for Dispose: on a screen 100 wide, a frame at 90 with width 20 gives 90 to 100.
  left_ = std::min<int>(desc.Left, image_.width);
  top_ = std::min<int>(desc.Top, image_.height);
  right_ = std::min<int>(desc.Left + desc.Width, image_.width);
  bottom_ = std::min<int>(desc.Top + desc.Height, image_.height);
  // Must come before the first row is drawn, or the frame itself would be in the copy that Dispose
  // puts back.
  if (control_.disposal == DISPOSE_PREVIOUS) saved_ = canvas_;

  // Full frame width even where the frame hangs over the screen, because giflib delivers whole
  // rows; Compose does the clipping.
  std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
  // Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th from 2,
  // every 2nd from 1.
  static constexpr int kPassStart[] = {0, 4, 2, 1};
  // For a height of 10 the rows arrive as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
  static constexpr int kPassStep[] = {8, 8, 4, 2};
  const int passes = desc.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = desc.Interlace ? kPassStart[pass] : 0;
    const int step = desc.Interlace ? kPassStep[pass] : 1;
    for (int row = start; row < desc.Height; row += step) {
      if (DGifGetLine(gif_, line.data(), desc.Width) == GIF_ERROR) {
        return GifErrorText(gif_->Error);
      }
      Compose(row, line, *colors);
    }
  }
  // The order matters: the frame is emitted before disposal changes the canvas, and the settings
  // are reset last because both calls read them. Without the reset, a frame with no control block
  // would inherit the delay and transparency of the one before.
  EmitFrame();
  Dispose();
  control_ = {};
  return "";
}

void Decoder::Compose(int row, const std::vector<GifPixelType>& line,
                      const ColorMapObject& colors) {
  const GifImageDesc& desc = gif_->Image;
  const int y = desc.Top + row;
  if (y >= image_.height || desc.Left >= image_.width) return;
  const int count = std::min<int>(desc.Width, image_.width - desc.Left);
  // Byte offset of the row's first pixel: y 2 and left 5 on a screen 100 wide give (200 + 5) * 4 =
  // 820.
  std::uint8_t* out = &canvas_[(static_cast<size_t>(y) * image_.width + desc.Left) * 4];
  for (int x = 0; x < count; ++x, out += 4) {
    const int index = line[x];
    // Transparent pixels and indexes beyond the table leave what is underneath.
    if (index == control_.transparentIndex || index >= colors.ColorCount) continue;
    const GifColorType& color = colors.Colors[index];
    out[0] = color.Red;
    out[1] = color.Green;
    out[2] = color.Blue;
    out[3] = 255;
  }
}

void Decoder::EmitFrame() {
  auto texture = std::make_shared<Texture2D>(1, 1, TextureFormat::RGBA32, false);
  texture->Replace(image_.width, image_.height, TextureFormat::RGBA32, canvas_);
  texture->filterMode = options_.filterMode;
  texture->wrapMode = options_.wrapMode;
  // The file counts in hundredths of a second, so 7 becomes 0.07.
  image_.frames.push_back({std::move(texture), control_.delayCentiseconds / 100.f});
}

void Decoder::Dispose() {
  if (control_.disposal == DISPOSE_BACKGROUND) {
    for (int y = top_; y < bottom_; ++y) {
      std::uint8_t* row = &canvas_[(static_cast<size_t>(y) * image_.width + left_) * 4];
      // The area becomes transparent, not the file's background colour.
      std::fill(row, row + static_cast<size_t>(right_ - left_) * 4, 0);
    }
  } else if (control_.disposal == DISPOSE_PREVIOUS) {
    // The swap leaves the drawn picture in saved_, which the next frame with this disposal
    // overwrites before use.
    canvas_.swap(saved_);
  }
}

}  // namespace

GifDecodeResult GifDecoder::Decode(std::span<const std::uint8_t> bytes,
                                   const GifDecodeOptions& options) {
  MemoryReader reader{bytes};
  int error = 0;
  // giflib keeps a pointer to the reader, so the reader is declared first and outlives the handle.
  GifFile gif(DGifOpen(&reader, ReadFromMemory, &error));
  if (gif == nullptr) return {{}, GifErrorText(error)};
  return Decoder(gif.get(), options).Run();
}

}  // namespace engine
