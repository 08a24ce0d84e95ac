/*
 * These tests load PNG and JPEG bytes into an existing texture and check that success replaces its
 * size, format and pixels, while failure leaves all three as they were. Valid pictures come from a
 * generated pattern and a four-colour block image, and the bad ones are made by cutting, flipping
 * or patching those same bytes. A last test covers the argument checks of Sprite::Create.
 */
#include "engine/images/image_conversion.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>

#include "tests/engine/picture_fixtures.hpp"

namespace {

using engine::Color32;
using engine::ImageConversion;
using engine::Texture2D;
using engine::TextureFormat;

// A picture with every channel varying, including partial transparency.
Texture2D Pattern(int width, int height) {
  // The casts keep the low eight bits, so larger pictures wrap round instead of saturating: at x =
  // 7 red is 259 - 256 = 3. In the 7 x 5 picture alpha falls from 255 to 135.
  Texture2D texture(width, height, TextureFormat::RGBA32, false);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      texture.SetPixel(x, y,
                       {static_cast<std::uint8_t>(x * 37), static_cast<std::uint8_t>(y * 53),
                        static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(255 - x * 20)});
    }
  }
  return texture;
}

// Four 16 x 16 blocks: red, green, blue, white.
std::vector<std::uint8_t> BlockJpeg() {
  // The 16-pixel blocks line up with JPEG's coding blocks, even when colour is stored at half
  // resolution, so no coding block mixes two colours.
  const int size = 32;
  std::vector<std::uint8_t> rgb(size * size * 3);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Numbers the blocks left to right, then down: (27, 4) gives 0 * 2 + 1 = 1, green, and (4,
      // 27) gives 1 * 2 + 0 = 2, blue.
      int block = (y / 16) * 2 + x / 16;
      static constexpr std::uint8_t kColours[4][3] = {
          {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
      for (int c = 0; c < 3; ++c) rgb[(y * size + x) * 3 + c] = kColours[block][c];
    }
  }
  return testing_support::EncodeJpeg(size, size, rgb);
}

// JPEG is lossy, so colours may differ by up to 12 levels. Alpha is not stored in the file and
// must match exactly.
void ExpectNear(Color32 actual, Color32 expected) {
  EXPECT_NEAR(actual.r, expected.r, 12);
  EXPECT_NEAR(actual.g, expected.g, 12);
  EXPECT_NEAR(actual.b, expected.b, 12);
  EXPECT_EQ(actual.a, expected.a);
}

TEST(ImageConversion, PngRoundTripReplacesThePlaceholdersSizeAndFormat) {
  Texture2D source = Pattern(7, 5);
  std::vector<std::uint8_t> png = ImageConversion::EncodeToPNG(source);

  // Starts with another size and a compressed format, so each check below fails if the load keeps
  // anything of the placeholder.
  Texture2D placeholder(512, 512, TextureFormat::DXT5, false);
  auto result = ImageConversion::LoadImage(placeholder, png);
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(placeholder.width(), 7);
  EXPECT_EQ(placeholder.height(), 5);
  EXPECT_EQ(placeholder.format(), TextureFormat::RGBA32);
  EXPECT_FALSE(placeholder.mipChain());
  // PNG is lossless, so the bytes must match exactly. The form of std::equal with four iterators
  // also fails on different lengths.
  EXPECT_TRUE(std::equal(source.pixels().begin(), source.pixels().end(),
                         placeholder.pixels().begin(), placeholder.pixels().end()));
}

TEST(ImageConversion, JpegDecodesOpaqueWithRowsFromTheTop) {
  Texture2D texture(512, 512);
  auto result = ImageConversion::LoadImage(texture, BlockJpeg());
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(texture.width(), 32);
  EXPECT_EQ(texture.height(), 32);
  EXPECT_EQ(texture.format(), TextureFormat::RGB24);
  // The sampled points lie well inside their blocks, away from the edges where colours may bleed.
  // A picture loaded upside down would swap red with blue and green with white.
  ExpectNear(texture.GetPixel(4, 4), {255, 0, 0, 255});
  ExpectNear(texture.GetPixel(27, 4), {0, 255, 0, 255});
  ExpectNear(texture.GetPixel(4, 27), {0, 0, 255, 255});
  ExpectNear(texture.GetPixel(27, 27), {255, 255, 255, 255});
}

std::vector<std::uint8_t> WithHugePngHeader(std::vector<std::uint8_t> png) {
  // IHDR data starts at byte 16: width then height, big-endian; its CRC follows at byte 29.
  for (int i : {16, 20}) {
    png[i] = 0x00;
    png[i + 1] = 0x00;
    png[i + 2] = 0x75;
    png[i + 3] = 0x30;  // 30000
  }
  // The checksum covers the 4-byte chunk type and the 13 data bytes, 17 from byte 12 on. Without a
  // new one the header would count as damaged, and the size limit would not be what refuses the
  // file.
  uLong crc = crc32(0, &png[12], 17);
  // PNG stores the checksum with its highest byte first, hence the shifts 24, 16, 8 and 0.
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  return png;
}

// Looks for the baseline frame marker ff c0. Two length bytes and one precision byte follow it,
// then height at i + 5 and width at i + 7, both big-endian; 0xfde8 is 65000. The loop bound keeps
// all these writes inside the vector.
std::vector<std::uint8_t> WithHugeJpegFrame(std::vector<std::uint8_t> jpeg) {
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {
      jpeg[i + 5] = jpeg[i + 7] = 0xfd;  // 65000 x 65000
      jpeg[i + 6] = jpeg[i + 8] = 0xe8;
      break;
    }
  }
  return jpeg;
}

struct BadPicture {
  const char* name;
  std::vector<std::uint8_t> bytes;
  const char* errorPart;
};

std::vector<BadPicture> BadPictures() {
  std::vector<std::uint8_t> png = ImageConversion::EncodeToPNG(Pattern(64, 64));
  std::vector<std::uint8_t> jpeg = BlockJpeg();
  std::vector<std::uint8_t> flipped = png;
  // Inverts one byte in the middle of the file, which leaves its length and signature as they
  // were.
  flipped[png.size() / 2] ^= 0xff;
  std::vector<std::uint8_t> noise(3000);
  // A fixed seed gives the same noise on every run with the same C library, so a failure can be
  // repeated.
  std::srand(7);
  for (auto& b : noise) b = static_cast<std::uint8_t>(std::rand());
  // The 8-byte PNG signature is kept, so the noise stands where the first chunk should be.
  std::vector<std::uint8_t> pngNoise(png.begin(), png.begin() + 8);
  pngNoise.insert(pngNoise.end(), noise.begin(), noise.end());
  // Three bytes cover the JPEG start marker and the first byte of the next marker.
  std::vector<std::uint8_t> jpegNoise(jpeg.begin(), jpeg.begin() + 3);
  jpegNoise.insert(jpegNoise.end(), noise.begin(), noise.end());
  return {
      {"Empty", {}, "no picture"},
      {"Noise", noise, "not a PNG or JPEG"},
      {"PngSignatureOnly", {png.begin(), png.begin() + 8}, "PNG"},
      {"PngSignatureThenNoise", pngNoise, "PNG"},
      {"PngTruncated", {png.begin(), png.begin() + png.size() / 2}, "PNG"},
      {"PngDamagedData", flipped, "PNG"},
      {"PngHuge", WithHugePngHeader(png), "exceeds the limit"},
      // A text chunk that claims 1.6 GB in a 47-byte file.
      {"PngChunkLongerThanTheFile",
       {0x89, 'P',  'N',  'G',  '\r', '\n', 0x1a, '\n', 0,   0, 0, 13,  'I', 'H',  'D',  'R',
        0,    0,    0,    5,    0,    0,    0,    4,    8,   6, 0, 0,   0,   0x46, 0x33, 0xf5,
        0x40, 0x63, 0x60, 0xa0, 0x3e, 't',  'E',  'X',  't', 0, 1, '?', '?', '{',  '?'},
       "chunk \"tEXt\" claims 1667276862 bytes"},
      {"JpegHeaderOnly", {jpeg.begin(), jpeg.begin() + 3}, "JPEG"},
      {"JpegSignatureThenNoise", jpegNoise, "JPEG"},
      {"JpegTruncated", {jpeg.begin(), jpeg.begin() + jpeg.size() * 2 / 3}, "JPEG"},
      {"JpegHuge", WithHugeJpegFrame(jpeg), "exceeds the limit"},
  };
}

TEST(ImageConversion, CorruptPicturesFailWithAReasonAndLeaveTheTextureAlone) {
  for (const BadPicture& bad : BadPictures()) {
    SCOPED_TRACE(bad.name);
    Texture2D texture = Pattern(3, 2);
    // A copy taken before the load, since the texture's own pixels are what a failed load might
    // have changed.
    const std::vector<std::uint8_t> before(texture.pixels().begin(), texture.pixels().end());
    auto result = ImageConversion::LoadImage(texture, bad.bytes);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error.find(bad.errorPart), std::string::npos) << result.error;
    EXPECT_EQ(texture.width(), 3);
    EXPECT_EQ(texture.height(), 2);
    EXPECT_EQ(texture.format(), TextureFormat::RGBA32);
    EXPECT_TRUE(
        std::equal(before.begin(), before.end(), texture.pixels().begin(), texture.pixels().end()));
  }
}

TEST(Sprite, CoversARectangleOfItsTextureOnly) {
  auto texture = std::make_shared<Texture2D>(256, 128);
  auto sprite = engine::Sprite::Create(texture, {0, 0, 256, 128}, {0.5f, 0.5f}, 128);
  EXPECT_EQ(sprite->texture(), texture);
  EXPECT_EQ(sprite->rect().width, 256);
  EXPECT_EQ(sprite->pivot().x, 0.5f);
  EXPECT_EQ(sprite->pixelsPerUnit(), 128);
  // The rectangle starts at 1 and is 256 wide, so it ends at 257, one column past the texture. The
  // next two calls fail on a null texture and on zero pixels per unit.
  EXPECT_THROW(engine::Sprite::Create(texture, {1, 0, 256, 128}, {}, 100), std::invalid_argument);
  EXPECT_THROW(engine::Sprite::Create(nullptr, {0, 0, 1, 1}, {}, 100), std::invalid_argument);
  EXPECT_THROW(engine::Sprite::Create(texture, {0, 0, 1, 1}, {}, 0), std::invalid_argument);
}

}  // namespace
