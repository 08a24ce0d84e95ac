/*
 * Turns a list of equally sized frames into one looping animation through giflib. A first pass
 * over the pixels checks the sizes and gives each distinct colour a palette index; a second pass
 * writes the pixels as those indices. Nothing is opened until the frames have passed the checks.
 * After the file is open, write failures gather in one flag, so the palette and the giflib handle
 * are released before the exception is thrown.
 */
#include "tools/asset-pictures/gif_writer.hpp"

#include <gif_lib.h>

#include <map>
#include <stdexcept>
#include <string>

namespace tools {
namespace {

std::runtime_error Failure(const std::filesystem::path& file, const std::string& why) {
  return std::runtime_error(file.string() + ": " + why);
}

// Packs a colour into 0xRRGGBB so it can be a map key; {1, 2, 3} becomes 0x010203.
std::uint32_t Key(Rgb c) {
  return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

}  // namespace

void WriteAnimatedGif(const std::filesystem::path& file, const std::vector<Picture>& frames,
                      int delayCentiseconds) {
  if (frames.empty()) throw Failure(file, "no frames");
  const int width = frames.front().Width();
  const int height = frames.front().Height();
  std::map<std::uint32_t, int> index;
  std::vector<GifColorType> colours;
  for (const Picture& frame : frames) {
    if (frame.Width() != width || frame.Height() != height) {
      throw Failure(file, "frames differ in size");
    }
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const Rgb c = frame.At(x, y);
        // Insertion succeeds only the first time a colour is seen, and the size before the push is
        // the index that colour is about to get.
        if (index.emplace(Key(c), static_cast<int>(colours.size())).second) {
          colours.push_back({c.r, c.g, c.b});
        }
      }
    }
  }
  if (colours.size() > 256) throw Failure(file, "more than 256 colours");
  // GIF colour tables hold a power of two entries. Five colours need 3 bits, so the table is
  // padded with black to 8; a single colour still gets 1 bit and 2 entries.
  int bits = 1;
  while ((1 << bits) < static_cast<int>(colours.size())) ++bits;
  colours.resize(static_cast<std::size_t>(1) << bits);

  int error = 0;
  GifFileType* gif = EGifOpenFileName(file.string().c_str(), false, &error);
  if (gif == nullptr) throw Failure(file, GifErrorString(error));
  ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
  bool ok = EGifPutScreenDesc(gif, width, height, bits, 0, map) == GIF_OK;
  // Loop for ever (the application extension every viewer understands).
  unsigned char netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  unsigned char loop[] = {1, 0, 0};
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, sizeof netscape, netscape) == GIF_OK &&
       EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK &&
       EGifPutExtensionTrailer(gif) == GIF_OK;
  std::vector<GifPixelType> row(static_cast<std::size_t>(width));
  for (const Picture& frame : frames) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = delayCentiseconds;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
                   GIF_OK;
    // The null colour map makes the frame use the shared palette.
    ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // The first pass has entered every colour of every frame, so this lookup inserts nothing,
        // and the index is at most 255.
        row[static_cast<std::size_t>(x)] = static_cast<GifPixelType>(index[Key(frame.At(x, y))]);
      }
      ok = EGifPutLine(gif, row.data(), width) == GIF_OK;
    }
  }
  GifFreeMapObject(map);
  // Closing is attempted even after a failed write, because it also releases the handle.
  const int closeError = EGifCloseFile(gif, &error) == GIF_OK ? 0 : error;
  if (!ok || closeError != 0) throw Failure(file, "the GIF could not be written");
}

}  // namespace tools
