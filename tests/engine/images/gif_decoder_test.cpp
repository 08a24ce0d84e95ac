/*
 * These tests encode small GIFs from recipes, decode them and compare single pixels, delays and
 * loop counts with values worked out by hand. Each decoded frame is a full picture of the logical
 * screen, composed over what the earlier frames left, so most pixel checks look at a later frame
 * to learn how the previous one was handled. The last part feeds damaged and oversized data and
 * expects an error text and no frames.
 */
#include "engine/images/gif_decoder.hpp"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include "tests/engine/picture_fixtures.hpp"

namespace {

using engine::Color32;
using engine::GifDecoder;
using testing_support::EncodeGif;
using testing_support::GifFrameRecipe;
using testing_support::GifRecipe;

// Palette indexes: 0 red, 1 green, 2 blue, 3 white.
const std::vector<std::uint8_t> kPalette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kClear{0, 0, 0, 0};

// Builds a frame of one solid colour: every pixel of the width x height rectangle gets the same
// palette index. Fill(1, 1, 1, 1, 2), for example, is a single blue pixel at column 1, row 1.
GifFrameRecipe Fill(int left, int top, int width, int height, std::uint8_t index,
                    int disposal = 0) {
  GifFrameRecipe frame{left, top, width, height};
  frame.indexes.assign(static_cast<size_t>(width * height), index);
  frame.disposal = disposal;
  return frame;
}

TEST(GifDecoder, TwoFramesKeepTheirDelaysLoopCountAndLogicalSize) {
  GifRecipe recipe{3, 2, kPalette, 0};
  recipe.frames = {Fill(0, 0, 3, 2, 0), Fill(0, 0, 3, 2, 2)};
  // GIF delays are in hundredths of a second, so 10 becomes 0.10 s and 25 becomes 0.25 s.
  recipe.frames[0].delayCentiseconds = 10;
  recipe.frames[1].delayCentiseconds = 25;

  auto result = GifDecoder::Decode(EncodeGif(recipe));
  ASSERT_TRUE(result.ok()) << result.error;
  const auto& image = result.image;
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.loopCount, 0);
  ASSERT_EQ(image.frames.size(), 2u);
  EXPECT_FLOAT_EQ(image.frames[0].delaySeconds, 0.10f);
  EXPECT_FLOAT_EQ(image.frames[1].delaySeconds, 0.25f);
  // (2, 1) is the last pixel of the 3 x 2 picture, so this also shows that the fill reached the
  // far corner.
  EXPECT_EQ(image.frames[0].texture->GetPixel(2, 1), kRed);
  EXPECT_EQ(image.frames[1].texture->GetPixel(0, 0), kBlue);
  EXPECT_EQ(image.frames[1].texture->width(), 3);
  EXPECT_FALSE(image.frames[1].texture->mipChain());

  recipe.loopCount = 3;
  EXPECT_EQ(GifDecoder::Decode(EncodeGif(recipe)).image.loopCount, 3);
  // A file without a loop count decodes to -1, which keeps it apart from a stored count of 0 as in
  // the first decode.
  recipe.loopCount.reset();
  EXPECT_EQ(GifDecoder::Decode(EncodeGif(recipe)).image.loopCount, -1);
}

TEST(GifDecoder, TransparentPixelsShowThePreviousFrameAndOptionsReachTheTextures) {
  GifRecipe recipe{2, 2, kPalette};
  // Indexes run row by row, so 3 stands at (0, 0) and (1, 1). With 3 marked transparent those two
  // pixels keep the red of frame 0 instead of turning white.
  GifFrameRecipe over{0, 0, 2, 2, {3, 1, 1, 3}};
  over.transparentIndex = 3;
  recipe.frames = {Fill(0, 0, 2, 2, 0), over};

  auto result = GifDecoder::Decode(EncodeGif(recipe),
                                   {engine::FilterMode::Point, engine::TextureWrapMode::Clamp});
  ASSERT_TRUE(result.ok()) << result.error;
  const auto& second = *result.image.frames[1].texture;
  EXPECT_EQ(second.GetPixel(0, 0), kRed);
  EXPECT_EQ(second.GetPixel(1, 0), kGreen);
  EXPECT_EQ(second.GetPixel(0, 1), kGreen);
  EXPECT_EQ(second.GetPixel(1, 1), kRed);
  EXPECT_EQ(second.filterMode, engine::FilterMode::Point);
  EXPECT_EQ(second.wrapMode, engine::TextureWrapMode::Clamp);
}

// Frame 0 fills the screen red, frame 1 paints the top-left pixel green with the disposal under
// test, frame 2 paints the bottom-right pixel blue. What frame 2 shows at top-left tells which
// disposal ran.
struct DisposalCase {
  const char* name;
  int disposal;
  Color32 topLeftAfter;
};

// GoogleTest finds this overload by argument lookup and prints the row's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const DisposalCase& row, std::ostream* out) {
  *out << row.name;
}

class GifDisposalTest : public ::testing::TestWithParam<DisposalCase> {};

TEST_P(GifDisposalTest, NextFrameStartsFromWhatTheDisposalLeft) {
  GifRecipe recipe{2, 2, kPalette};
  recipe.frames = {Fill(0, 0, 2, 2, 0), Fill(0, 0, 1, 1, 1, GetParam().disposal),
                   Fill(1, 1, 1, 1, 2)};
  auto result = GifDecoder::Decode(EncodeGif(recipe));
  ASSERT_TRUE(result.ok()) << result.error;
  ASSERT_EQ(result.image.frames.size(), 3u);
  // A disposal acts only after its own frame has been shown, so frame 1 is green here in every
  // case.
  EXPECT_EQ(result.image.frames[1].texture->GetPixel(0, 0), kGreen);
  const auto& last = *result.image.frames[2].texture;
  EXPECT_EQ(last.GetPixel(0, 0), GetParam().topLeftAfter);
  // This pixel lies outside frame 1's 1 x 1 rectangle. It stays red even for the background
  // disposal, which clears that rectangle and not the whole screen.
  EXPECT_EQ(last.GetPixel(1, 0), kRed);
  EXPECT_EQ(last.GetPixel(1, 1), kBlue);
}

// Background leaves the pixel fully transparent, and Previous brings back the red of frame 0. The
// final lambda turns each row's name into the test name suffix, so names must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(Disposal, GifDisposalTest,
                         ::testing::Values(DisposalCase{"Unspecified", DISPOSAL_UNSPECIFIED,
                                                        kGreen},
                                           DisposalCase{"Keep", DISPOSE_DO_NOT, kGreen},
                                           DisposalCase{"Background", DISPOSE_BACKGROUND, kClear},
                                           DisposalCase{"Previous", DISPOSE_PREVIOUS, kRed}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GifDecoder, InterlacedRowsLandInPlaceAndFramesBeyondTheScreenAreClipped) {
  // An interlaced GIF stores rows 0 and 8 first, then 4, then 2 and 6, then the odd ones. Nine
  // rows give the first pass two rows; left in stored order, row 8 would land at row 1 and show
  // red where green is expected.
  GifRecipe recipe{2, 9, kPalette};
  GifFrameRecipe rows{0, 0, 2, 9};
  for (int r = 0; r < 9; ++r) rows.indexes.insert(rows.indexes.end(), 2, r % 4);
  rows.interlace = true;
  // This frame covers columns 1 to 5 and rows 8 to 12 of a 2 x 9 screen, so only the pixel (1, 8)
  // is visible. Its neighbour (0, 8) keeps the red of index 8 % 4 = 0.
  recipe.frames = {rows, Fill(1, 8, 5, 5, 1)};
  auto result = GifDecoder::Decode(EncodeGif(recipe));
  ASSERT_TRUE(result.ok()) << result.error;
  const Color32 byIndex[] = {kRed, kGreen, kBlue, kWhite};
  for (int r = 0; r < 9; ++r) {
    EXPECT_EQ(result.image.frames[0].texture->GetPixel(0, r), byIndex[r % 4]) << "row " << r;
  }
  EXPECT_EQ(result.image.frames[1].texture->GetPixel(1, 8), kGreen);
  EXPECT_EQ(result.image.frames[1].texture->GetPixel(0, 8), kRed);
}

TEST(GifDecoder, AFileMissingOnlyItsTrailerStillDecodes) {
  GifRecipe recipe{2, 2, kPalette};
  recipe.frames = {Fill(0, 0, 2, 2, 1)};
  auto bytes = EncodeGif(recipe);
  // Makes sure that the byte removed next is the trailer and not picture data.
  ASSERT_EQ(bytes.back(), ';');
  bytes.pop_back();
  auto result = GifDecoder::Decode(bytes);
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.image.frames.size(), 1u);
}

struct BadGif {
  const char* name;
  std::vector<std::uint8_t> bytes;
  // A fragment that the decoder's error must contain, not the whole message.
  const char* errorPart;
};

std::vector<BadGif> BadGifs() {
  GifRecipe small{16, 16, kPalette};
  small.frames = {Fill(0, 0, 16, 16, 1), Fill(0, 0, 16, 16, 2)};
  // A solid frame compresses to very few bytes. Mixed indexes (0, 2, 0, 3 for the first four
  // pixels) make the data longer, so that cutting or overwriting it hits the compressed picture.
  for (auto& frame : small.frames) {
    for (size_t i = 0; i < frame.indexes.size(); ++i) frame.indexes[i] = (i * 7 / 3) % 4;
  }
  const auto good = EncodeGif(small);
  auto scribbled = good;
  // Overwrites every third byte from 40 on. The signature and screen size at the start and the
  // trailer at the end stay intact, so the damage lies in between.
  for (size_t i = 40; i < scribbled.size() - 1; i += 3) scribbled[i] = 0xff;

  GifRecipe wide{5000, 10, kPalette};
  wide.frames = {Fill(0, 0, 1, 1, 0)};
  // The screen is small here and only the frame is too wide. A frame that merely sticks out is
  // clipped, but one of 4097 columns is refused.
  GifRecipe wideFrame{10, 10, kPalette};
  wideFrame.frames = {Fill(0, 0, 4097, 1, 0)};
  GifRecipe many{1, 1, kPalette};
  many.frames.assign(GifDecoder::kMaxFrames + 1, Fill(0, 0, 1, 1, 0));
  // Each frame stores one pixel but decodes to a full 4096 x 4096 picture, so the five of them
  // need 83,886,080 pixels of output from a tiny file.
  GifRecipe heavy{4096, 4096, kPalette};
  heavy.frames.assign(5, Fill(0, 0, 1, 1, 0));  // 5 x 16 Mi pixels of output
  GifRecipe empty{4, 4, kPalette};

  const std::string header = "GIF89a";
  return {
      {"Empty", {}, "GIF"},
      {"HeaderOnly", {header.begin(), header.end()}, "GIF"},
      {"NotAGif", {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "GIF"},
      {"TruncatedInFrame", {good.begin(), good.begin() + good.size() * 2 / 3}, "GIF"},
      {"Scribbled", scribbled, "GIF"},
      {"NoFrames", EncodeGif(empty), "no frame"},
      {"ScreenTooWide", EncodeGif(wide), "logical screen 5000 x 10"},
      {"FrameTooWide", EncodeGif(wideFrame), "frame of 4097 x 1"},
      {"TooManyFrames", EncodeGif(many), "more than 1000 frames"},
      {"TooManyPixels", EncodeGif(heavy), "pixels"},
  };
}

TEST(GifDecoder, CorruptAndOversizedGifsAreRefusedWithAReason) {
  for (const BadGif& bad : BadGifs()) {
    SCOPED_TRACE(bad.name);
    auto result = GifDecoder::Decode(bad.bytes);
    // ASSERT leaves the test at the first row that decodes, so later rows then go unchecked; the
    // trace names the row.
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error.find(bad.errorPart), std::string::npos) << result.error;
    EXPECT_TRUE(result.image.frames.empty());
  }
}

}  // namespace
