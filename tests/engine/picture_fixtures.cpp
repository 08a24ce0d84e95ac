/*
 * Builds small JPEG and GIF files in memory for tests, using libjpeg and giflib as encoders. The
 * JPEG path feeds rows of RGB bytes to the compressor and copies its buffer into a vector. The GIF
 * path hands giflib a write callback that appends to the result, then writes palette, optional
 * loop block and frames in the order the format demands. GIF errors are thrown as exceptions that
 * name the step.
 */
#include "picture_fixtures.hpp"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <gif_lib.h>

#include <cstdlib>
#include <stdexcept>

namespace testing_support {

std::vector<std::uint8_t> EncodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgb,
                                     int quality) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  // Starting from a null pointer, libjpeg allocates the buffer itself and enlarges it as needed.
  // It belongs to the caller afterwards and is released with free, not by destroying the
  // compressor.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults are derived from the input colour space, so that has to be set first, and the
  // quality has to come after them or it would be overwritten.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // Row n starts at byte n * width * 3, so rgb must hold width * height * 3 bytes. The library
    // takes a pointer to non-const but only reads the row.
    JSAMPROW row = const_cast<JSAMPROW>(&rgb[static_cast<size_t>(info.next_scanline) * width * 3]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  // Finishing the image flushes the last bytes and sets the final size, so the copy cannot be
  // taken earlier.
  std::vector<std::uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

namespace {

// Returns the number of bytes taken, since giflib treats a smaller number as a failed write.
int WriteToVector(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

void Check(int rc, GifFileType* gif, const char* step) {
  if (rc == GIF_ERROR) {
    throw std::runtime_error(std::string("EncodeGif ") + step + ": " + GifErrorString(gif->Error));
  }
}

}  // namespace

std::vector<std::uint8_t> EncodeGif(const GifRecipe& recipe) {
  std::vector<std::uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
  if (gif == nullptr) throw std::runtime_error("EGifOpen failed");
  // Control and loop extensions belong to GIF89a, and the version goes out with the header, so it
  // is chosen before the screen is written.
  EGifSetGifVersion(gif, true);

  // GIF colour tables have a power of two as their size. For 5 colours, 15 bytes, this goes 2, 4,
  // 8; the three spare entries stay black. An incomplete triple at the end is ignored by the loop
  // below.
  int colours = 2;
  while (colours * 3 < static_cast<int>(recipe.palette.size())) colours *= 2;
  std::vector<GifColorType> table(static_cast<size_t>(colours));
  for (size_t i = 0; i * 3 + 2 < recipe.palette.size(); ++i) {
    table[i] = {recipe.palette[i * 3], recipe.palette[i * 3 + 1], recipe.palette[i * 3 + 2]};
  }
  ColorMapObject* map = GifMakeMapObject(colours, table.data());
  Check(EGifPutScreenDesc(gif, recipe.width, recipe.height, 8, 0, map), gif, "screen");
  // giflib has made its own copy of the map by now, so this one can go.
  GifFreeMapObject(map);

  if (recipe.loopCount) {
    // The count is stored low byte first: 300 becomes 44, 1. The leading 1 is the id of the loop
    // block.
    const GifByteType loop[] = {1, static_cast<GifByteType>(*recipe.loopCount & 0xff),
                                static_cast<GifByteType>(*recipe.loopCount >> 8)};
    Check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), gif, "loop");
    Check(EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0"), gif, "loop");
    Check(EGifPutExtensionBlock(gif, 3, loop), gif, "loop");
    Check(EGifPutExtensionTrailer(gif), gif, "loop");
  }
  for (const GifFrameRecipe& frame : recipe.frames) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = frame.disposal;
    gcb.DelayTime = frame.delayCentiseconds;
    gcb.TransparentColor = frame.transparentIndex;
    GifByteType extension[4];
    size_t length = EGifGCBToExtension(&gcb, extension);
    Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension), gif,
          "control");
    Check(EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlace,
                           nullptr),
          gif, "image");
    std::vector<int> rows;
    // giflib writes lines in the order it gets them, so the rows of an interlaced frame must be
    // put in pass order here. With a height of 10 that is 0, 8, then 4, then 2, 6, then 1, 3, 5,
    // 7, 9.
    if (frame.interlace) {
      for (int pass : {0, 1, 2, 3}) {
        static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
        for (int r = kStart[pass]; r < frame.height; r += kStep[pass]) rows.push_back(r);
      }
    } else {
      for (int r = 0; r < frame.height; ++r) rows.push_back(r);
    }
    for (int r : rows) {
      // The line is copied because EGifPutLine takes a mutable pointer and may mask the pixels in
      // place.
      std::vector<GifPixelType> line(frame.indexes.begin() + r * frame.width,
                                     frame.indexes.begin() + (r + 1) * frame.width);
      Check(EGifPutLine(gif, line.data(), frame.width), gif, "line");
    }
  }
  // Closing writes the end of the file and frees the handle, so the result is complete only after
  // this call.
  if (EGifCloseFile(gif, &error) == GIF_ERROR) throw std::runtime_error("EGifCloseFile failed");
  return out;
}

}  // namespace testing_support
