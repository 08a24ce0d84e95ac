#include "engine/images/image_conversion.hpp"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE declared first
#include <jpeglib.h>
// clang-format on
#include <png.h>

#include <cctype>
#include <csetjmp>
#include <cstring>
#include <stdexcept>

namespace engine {
namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Progressive JPEGs with thousands of scans cost CPU without adding anything.
constexpr int kMaxJpegScans = 1000;

std::string SizeError(std::uint64_t width, std::uint64_t height) {
  return "picture of " + std::to_string(width) + " x " + std::to_string(height) +
         " exceeds the limit of " + std::to_string(ImageConversion::kMaxSide) + " per side and " +
         std::to_string(ImageConversion::kMaxPixels) + " pixels";
}

bool SizeAllowed(std::uint64_t width, std::uint64_t height) {
  return width >= 1 && height >= 1 && width <= ImageConversion::kMaxSide &&
         height <= ImageConversion::kMaxSide &&
         width * height <= static_cast<std::uint64_t>(ImageConversion::kMaxPixels);
}

// libpng allocates a chunk's claimed length before reading it, so a few bytes that claim a 2 GB
// text chunk would take 2 GB. A chunk cannot be longer than what is left of the file: refuse
// such a claim before libpng sees it. Returns the error text, empty when the chunks fit.
std::string CheckPngChunkLengths(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kChunkOverhead = 12;  // length, type, CRC
  std::size_t offset = sizeof kPngSignature;
  while (bytes.size() - offset >= kChunkOverhead) {
    const std::uint32_t length = std::uint32_t{bytes[offset]} << 24 |
                                 std::uint32_t{bytes[offset + 1]} << 16 |
                                 std::uint32_t{bytes[offset + 2]} << 8 | bytes[offset + 3];
    const std::string type(reinterpret_cast<const char*>(&bytes[offset + 4]), 4);
    const std::size_t left = bytes.size() - offset - kChunkOverhead;
    if (length > left) {
      std::string printable;
      for (char c : type) printable += std::isalpha(static_cast<unsigned char>(c)) ? c : '?';
      return "chunk \"" + printable + "\" claims " + std::to_string(length) + " bytes, " +
             std::to_string(left) + " left in the file";
    }
    if (type == "IEND") break;
    offset += kChunkOverhead + length;
  }
  return {};
}

ImageLoadResult LoadPng(Texture2D& texture, std::span<const std::uint8_t> bytes) {
  if (std::string error = CheckPngChunkLengths(bytes); !error.empty()) return {"PNG: " + error};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    return {std::string("PNG: ") + image.message};
  }
  if (!SizeAllowed(image.width, image.height)) {
    png_image_free(&image);
    return {"PNG: " + SizeError(image.width, image.height)};
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
    return {std::string("PNG: ") + image.message};
  }
  texture.Replace(static_cast<int>(image.width), static_cast<int>(image.height),
                  TextureFormat::RGBA32, std::move(pixels));
  return {};
}

// libjpeg reports errors through these hooks; we jump back to the decoder with the text.
struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegErrorExit(j_common_ptr info) {
  auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->message);
  std::longjmp(manager->jump, 1);
}

// Warnings mean damaged data (libjpeg would fill the rest with grey): treat them as errors.
void JpegEmitMessage(j_common_ptr info, int level) {
  if (level < 0) JpegErrorExit(info);
}

void JpegProgress(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > kMaxJpegScans) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    std::snprintf(manager->message, sizeof manager->message, "more than %d scans", kMaxJpegScans);
    std::longjmp(manager->jump, 1);
  }
}

// No object with a destructor may be created between setjmp and the last libjpeg call, so the
// pixel buffer is owned by the caller and only resized here.
bool DecodeJpeg(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& pixels, int& width,
                int& height, std::string& error) {
  jpeg_decompress_struct info;
  JpegErrorManager manager;
  jpeg_progress_mgr progress;
  std::memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&manager.base);
  manager.base.error_exit = JpegErrorExit;
  manager.base.emit_message = JpegEmitMessage;
  manager.message[0] = '\0';
  progress.progress_monitor = JpegProgress;

  if (setjmp(manager.jump) != 0) {
    jpeg_destroy_decompress(&info);
    error = std::string("JPEG: ") + manager.message;
    return false;
  }
  jpeg_create_decompress(&info);
  info.progress = &progress;
  info.mem->max_memory_to_use = 512L * 1024 * 1024;
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (!SizeAllowed(info.image_width, info.image_height)) {
    std::snprintf(manager.message, sizeof manager.message, "%s",
                  SizeError(info.image_width, info.image_height).c_str());
    std::longjmp(manager.jump, 1);
  }
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = &pixels[static_cast<size_t>(info.output_scanline) * width * 4];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

ImageLoadResult LoadJpeg(Texture2D& texture, std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0;
  std::string error;
  if (!DecodeJpeg(bytes, pixels, width, height, error)) return {error};
  texture.Replace(width, height, TextureFormat::RGB24, std::move(pixels));
  return {};
}

}  // namespace

ImageLoadResult ImageConversion::LoadImage(Texture2D& texture,
                                           std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= sizeof kPngSignature &&
      std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0) {
    return LoadPng(texture, bytes);
  }
  if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) {
    return LoadJpeg(texture, bytes);
  }
  return {bytes.empty() ? "no picture data" : "not a PNG or JPEG picture"};
}

std::vector<std::uint8_t> ImageConversion::EncodeToPNG(const Texture2D& texture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(texture.width());
  image.height = static_cast<png_uint_32>(texture.height());
  image.format = PNG_FORMAT_RGBA;
  // Cache files are written during play: speed matters more than the last bytes of size.
  image.flags = PNG_IMAGE_FLAG_FAST;
  // A buffer of the worst-case size lets libpng compress once instead of measuring first.
  std::vector<std::uint8_t> out(PNG_IMAGE_PNG_SIZE_MAX(image));
  png_alloc_size_t size = out.size();
  if (png_image_write_to_memory(&image, out.data(), &size, 0, texture.pixels().data(), 0,
                                nullptr) == 0) {
    throw std::runtime_error(std::string("EncodeToPNG: ") + image.message);
  }
  out.resize(size);
  return out;
}

}  // namespace engine
