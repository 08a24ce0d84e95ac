/*
 * Decodes the pictures that the build generated and compares their sizes, and a few pixels, with
 * what the screens expect. PNG and JPEG files go through separate decoders that both deliver the
 * same packed RGB form, so the checks need not know the file type. The last test starts the
 * generator itself and looks at its exit codes for bad arguments and for folders it cannot create.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// jpeglib needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <png.h>

namespace {

namespace fs = std::filesystem;

struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  // Rows lie top to bottom without padding, three bytes a pixel. In a picture 512 wide, the green
  // value at x = 56, y = 188 is at (188 * 512 + 56) * 3 + 1 = 288937. Coordinates are not checked.
  [[nodiscard]] int Channel(int x, int y, int c) const { return rgb[(y * width + x) * 3 + c]; }
};

std::optional<Decoded> DecodePng(const fs::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
  // Set between the two read calls: libpng then converts palette, grey or alpha pictures to three
  // bytes a pixel, and PNG_IMAGE_SIZE below counts with this format.
  image.format = PNG_FORMAT_RGB;
  Decoded decoded{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  decoded.rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, which is what Channel relies on.
  if (!png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr)) return std::nullopt;
  return decoded;
}

std::optional<Decoded> DecodeJpeg(const fs::path& file) {
  // Closes the file on each return path; a null pointer from fopen is never passed to fclose.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), std::fclose);
  if (!in) return std::nullopt;
  jpeg_decompress_struct jpeg{};
  jpeg_error_mgr errors{};
  jpeg.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&jpeg);
  jpeg_stdio_src(&jpeg, in.get());
  if (jpeg_read_header(&jpeg, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&jpeg);
    return std::nullopt;
  }
  // Has to stand between reading the header, which fills in a default, and starting the
  // decompression, which fixes the output size and layout.
  jpeg.out_color_space = JCS_RGB;
  jpeg_start_decompress(&jpeg);
  Decoded decoded{static_cast<int>(jpeg.output_width), static_cast<int>(jpeg.output_height), {}};
  decoded.rgb.resize(static_cast<std::size_t>(decoded.width) * decoded.height * 3);
  while (jpeg.output_scanline < jpeg.output_height) {
    JSAMPROW row =
        decoded.rgb.data() + static_cast<std::size_t>(jpeg.output_scanline) * decoded.width * 3;
    jpeg_read_scanlines(&jpeg, &row, 1);
  }
  jpeg_finish_decompress(&jpeg);
  jpeg_destroy_decompress(&jpeg);
  return decoded;
}

// Whatever does not end in ".png" goes to the JPEG decoder; the comparison is case-sensitive.
std::optional<Decoded> Decode(const fs::path& file) {
  return file.extension() == ".png" ? DecodePng(file) : DecodeJpeg(file);
}

const fs::path kShipped = fs::path(ROBOCITY_BINARY_DIR) / "assets" / "StreamingAssets";
const fs::path kServed = fs::path(ROBOCITY_BINARY_DIR) / "assets" / "orv-config-server";

TEST(SamplePictures, EveryShippedPictureAndIconDecodesAtItsSize) {
  struct Row {
    fs::path file;
    int width;
    int height;
  };
  const Row rows[] = {
      {kShipped / "RobocityDisclaimer.png", 512, 256},
      {kShipped / "RobocityUserSplash.jpg", 640, 360},
      {kShipped / "RobocityConsentS1.jpg", 512, 320},
      {kShipped / "RobocityConsentS2.jpg", 512, 320},
      {kShipped / "RobocityPrivacyPanel.jpg", 512, 320},
      {kShipped / "RobocityWithDrawpanel.jpg", 512, 320},
      {kServed / "icons" / "com.robocitysample.skyracer.png", 128, 128},
      {kServed / "icons" / "com.robocitysample.nighttaxi.png", 128, 128},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file.string());
    auto decoded = Decode(row.file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, row.width);
    EXPECT_EQ(decoded->height, row.height);
  }
  int icons = 0;
  // Counts the files that decode as PNG, so a damaged icon lowers the total just as a missing one
  // does.
  for (const auto& entry : fs::directory_iterator(kServed / "icons")) {
    icons += DecodePng(entry.path()) ? 1 : 0;
  }
  EXPECT_EQ(icons, 10);
}

TEST(SamplePictures, OnlyTheTickedConsentPanelShowsTheTick) {
  auto unticked = DecodeJpeg(kShipped / "RobocityConsentS1.jpg");
  auto ticked = DecodeJpeg(kShipped / "RobocityConsentS2.jpg");
  ASSERT_TRUE(unticked && ticked);
  // A point on the tick's stroke inside the box: white when unticked, green when ticked.
  const int x = 56, y = 188;
  EXPECT_GT(unticked->Channel(x, y, 0), 200);
  // White is high in all three channels, so low red together with clear green can only be the
  // tick. The limits leave room for the small colour shifts of JPEG.
  EXPECT_LT(ticked->Channel(x, y, 0), 80);
  EXPECT_GT(ticked->Channel(x, y, 1), 110);
}

TEST(SamplePictures, GeneratorReportsBadArgumentsAndUnwritableFolders) {
  const std::string tool =
      std::string(ROBOCITY_BINARY_DIR) + "/tools/asset-pictures/asset-pictures";
  // A plain file stands where the generator needs a folder. Creating something beneath it fails
  // whatever rights the user has, unlike a write-protected folder, which root could still write
  // to.
  const fs::path blocker =
      fs::temp_directory_path() / ("asset-pictures-" + std::to_string(getpid()));
  {
    std::FILE* f = std::fopen(blocker.c_str(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
  }
  struct Row {
    std::string args;
    int exitCode;
  };
  // The first row lacks --game-id and the second has an unknown option, so both are usage errors.
  // The third is complete and fails only when it tries to write.
  const Row rows[] = {
      {"--shipped /tmp/x --icons /tmp/y", 2},
      {"--bogus 1", 2},
      {"--shipped " + (blocker / "sub").string() + " --game-id G --icons " +
           (blocker / "icons").string(),
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args);
    int status = std::system((tool + " " + row.args + " 2>/dev/null").c_str());
    // std::system returns a wait status, not the exit code; WEXITSTATUS has a meaning only if the
    // shell ended normally.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), row.exitCode);
  }
  fs::remove(blocker);
}

}  // namespace
