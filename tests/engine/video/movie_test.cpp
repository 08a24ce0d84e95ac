// Movies: decoding the generated sample ad, refusing files that are not movies, and the
// full-screen player headless (the request is recorded) and in a window under a private Xvfb
// (the movie covers the frame on black and a click cancels it).
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/engine.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/clock.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/gl_program.hpp"
#include "engine/render/renderer.hpp"
#include "engine/video/movie_decoder.hpp"
#include "engine/video/movie_player.hpp"
#include "tests/engine/engine_fixture.hpp"
#include "tests/engine/render/xvfb_display.hpp"
#include "tests/engine/temp_folder.hpp"

using engine::MovieDecoder;
using engine::MovieFrame;
using engine::MoviePlayer;

namespace {

// Checks the decoder on its own and then the full-screen player, using one generated clip whose
// colours, sliding bar and bottom strip are known for each moment. The decoder tests pull frames
// one by one and sample their bytes. The player tests build on a headless fixture, where a request
// is only recorded, and on a window fixture that switches headless off, installs the player and
// reads drawn frames back. The player is reached through static calls, so its fixture clears the
// request list before each test and uninstalls the player after it.
const std::string kStreaming = std::string(ROBOCITY_BINARY_DIR) + "/assets/StreamingAssets";
const std::string kSample = kStreaming + "/loading.mp4";

struct Rgb {
  int r, g, b;
};
// Rows follow each other without padding at four bytes a pixel, row 0 at the top. In a frame 320
// wide, (160, 60) starts at byte (60 * 320 + 160) * 4 = 77440. The point must lie inside the
// frame.
Rgb At(const MovieFrame& f, int x, int y) {
  const std::uint8_t* p = &f.rgba[(static_cast<std::size_t>(y) * f.width + x) * 4];
  return {p[0], p[1], p[2]};
}

}  // namespace

TEST(MovieDecoderTest, TheSampleAdDecodesToItsFiftyFramesInOrder) {
  std::string error;
  auto decoder = MovieDecoder::Open(kSample, error);
  ASSERT_TRUE(decoder) << error;
  EXPECT_EQ(decoder->width(), 320);
  EXPECT_EQ(decoder->height(), 180);
  EXPECT_NEAR(decoder->framesPerSecond(), 25.0, 1e-6);
  // 50 frames at 25 a second make 2.0 s; the tolerance is a little more than one frame (0.04 s).
  EXPECT_NEAR(decoder->duration(), 2.0, 0.05);
  MovieFrame frame;
  std::vector<MovieFrame> kept;
  // Below zero, so that a first frame at time 0 still passes the strict comparison.
  double last = -1.0;
  int count = 0;
  while (decoder->Next(frame)) {
    EXPECT_GT(frame.time, last) << "frame " << count;
    last = frame.time;
    // The same frame object is passed to each Next call, so the two frames examined later are kept
    // as copies.
    if (count == 0 || count == 30) kept.push_back(frame);
    ++count;
  }
  // The loop stops at the first false from Next; the empty error text is what tells a finished
  // clip from a broken one.
  EXPECT_TRUE(decoder->error().empty()) << decoder->error();
  EXPECT_EQ(count, 50);
  ASSERT_EQ(kept.size(), 2u);
  // Frame 0: red, the white bar at the left edge, yellow strip along the bottom.
  const Rgb red = At(kept[0], 160, 60), bar = At(kept[0], 6, 60), strip = At(kept[0], 160, 170);
  EXPECT_TRUE(red.r > 180 && red.g < 80 && red.b < 80) << red.r << "," << red.g << "," << red.b;
  EXPECT_TRUE(bar.r > 200 && bar.g > 200 && bar.b > 200);
  EXPECT_TRUE(strip.r > 180 && strip.g > 180 && strip.b < 90);
  // Frame 30 (second 1.2): blue, the bar well past the middle.
  const Rgb blue = At(kept[1], 20, 60), moved = At(kept[1], 194, 60);
  EXPECT_NEAR(kept[1].time, 1.2, 1e-6);
  EXPECT_TRUE(blue.b > 180 && blue.r < 80) << blue.r << "," << blue.g << "," << blue.b;
  EXPECT_TRUE(moved.r > 200 && moved.g > 200 && moved.b > 200);
}

TEST(MovieDecoderTest, FilesThatAreNotMoviesAreRefusedNamingTheFile) {
  testing_support::TempFolder folder;
  std::ifstream sample(kSample, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(sample)), {});
  // An unreadable sample would leave this string empty, and the cut file below would then prove
  // nothing.
  ASSERT_GT(bytes.size(), 4000u);
  struct Row {
    const char* name;
    std::string content;
  };
  const Row rows[] = {
      {"garbage.mp4", std::string(5000, '\x5a')},
      {"empty.mp4", ""},
      {"text.mp4", "this is not a movie\n"},
  };
  for (const Row& row : rows) {
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the decoder opens it.
    std::ofstream(folder / row.name, std::ios::binary) << row.content;
  }
  // The last name was not written above, so it covers a path that does not exist.
  for (const char* name : {"garbage.mp4", "empty.mp4", "text.mp4", "missing.mp4"}) {
    std::string error;
    const std::string path = (folder / name).string();
    EXPECT_EQ(MovieDecoder::Open(path, error), nullptr) << name;
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
  // Cut in the middle: it is refused or ends early, but never crashes.
  const std::string cut = (folder / "cut.mp4").string();
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  std::string error;
  // Both outcomes are right: an MP4 with its index at the end loses it in the cut and cannot be
  // opened, while one with the index in front opens and runs out of data.
  if (auto decoder = MovieDecoder::Open(cut, error)) {
    MovieFrame frame;
    int count = 0;
    while (decoder->Next(frame)) ++count;
    EXPECT_LT(count, 50);
  } else {
    EXPECT_FALSE(error.empty());
  }
}

class MoviePlayerTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MoviePlayer::ClearRequests();
    // Requests name the movie relative to this folder, as "loading.mp4" does below.
    engine::Application::SetStreamingAssetsPath(kStreaming);
  }
  void TearDown() override {
    MoviePlayer::Uninstall();
    EngineTest::TearDown();
  }
};

TEST_F(MoviePlayerTest, HeadlessRunsRecordTheRequestAndPlayNothing) {
  Frames(30);
  MoviePlayer::PlayFullScreen("loading.mp4", false);
  ASSERT_EQ(MoviePlayer::Requests().size(), 1u);
  EXPECT_EQ(MoviePlayer::Requests()[0].path, "loading.mp4");
  EXPECT_FALSE(MoviePlayer::Requests()[0].cancelOnInput);
  // The request carries the game time: 30 frames at 60 a second are 0.5 s.
  EXPECT_NEAR(MoviePlayer::Requests()[0].t, 0.5, 1e-6);
  EXPECT_FALSE(MoviePlayer::isPlaying());
  EXPECT_TRUE(log->Lines().empty());
}

class WindowMovieTest : public MoviePlayerTest {
 protected:
  void SetUp() override {
    MoviePlayerTest::SetUp();
    // A fatal failure here skips the test body but TearDown still runs, so TearDown has to cope
    // with a window that was not opened.
    ASSERT_FALSE(xvfb.display().empty()) << "Xvfb could not be started";
    engine::WindowSettings settings;
    settings.width = 320;
    settings.height = 240;  // 4:3, so the 16:9 movie has black bars above and below
    std::string error;
    window = engine::Window::Open(settings, error);
    ASSERT_TRUE(window) << error;
    engine::Engine::SetHeadless(false);
    MoviePlayer::Install();
    // Green is neither a movie colour sampled here nor the black of the bars, so a pixel tells
    // which of the three it came from.
    engine::Renderer::SetClearColor({0, 1, 0, 1});
  }
  void TearDown() override {
    // The player is detached while the window still exists.
    MoviePlayer::Uninstall();
    window.reset();
    MoviePlayerTest::TearDown();
  }
  engine::FramePixels Draw() {
    engine::Renderer::RenderFrameNow(320, 240);
    return engine::ReadFramePixels(320, 240);
  }
  static Rgb Pixel(const engine::FramePixels& f, int x, int y) {
    const unsigned char* p = &f.rgba[(static_cast<std::size_t>(y) * f.width + x) * 4];
    return {p[0], p[1], p[2]};
  }

  // Declared before the window so that it is destroyed after it; the display must outlive what is
  // open on it.
  testing_support::XvfbDisplay xvfb;
  std::unique_ptr<engine::Window> window;
};

TEST_F(WindowMovieTest, TheMovieFillsTheWindowOnBlackUntilAClickCancelsIt) {
  MoviePlayer::PlayFullScreen("loading.mp4");
  ASSERT_TRUE(MoviePlayer::isPlaying()) << (log->Lines().empty() ? "" : log->Lines()[0].text);
  engine::FramePixels frame = Draw();
  // 320x180 in 320x240: bars of 30 rows above and below.
  const Rgb top = Pixel(frame, 160, 10), middle = Pixel(frame, 160, 100);
  // Window row 195 is movie row 195 - 30 = 165, inside the yellow strip; a picture drawn upside
  // down would show red there.
  const Rgb bottom = Pixel(frame, 160, 230), strip = Pixel(frame, 160, 195);
  EXPECT_TRUE(top.r == 0 && top.g == 0 && top.b == 0);
  EXPECT_TRUE(bottom.r == 0 && bottom.g == 0 && bottom.b == 0);
  EXPECT_TRUE(middle.r > 180 && middle.g < 80) << "the red first second";
  EXPECT_TRUE(strip.r > 180 && strip.g > 180 && strip.b < 90) << "the yellow strip at the bottom";

  // A second and a quarter later the movie is on blue.
  for (int i = 0; i < 75; ++i) engine::Engine::Step();
  // 75 steps at 60 a second put the movie at 1.25 s, which is frame 31.
  frame = Draw();
  EXPECT_GT(Pixel(frame, 20, 100).b, 180);
  ASSERT_TRUE(MoviePlayer::isPlaying());

  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 10;
  click.button.y = 10;
  SDL_PushEvent(&click);
  // The pushed event only waits in SDL's queue until the window polls it.
  window->PollEvents();
  frame = Draw();
  EXPECT_FALSE(MoviePlayer::isPlaying());
  const Rgb after = Pixel(frame, 160, 100);
  EXPECT_TRUE(after.g == 255 && after.r == 0) << "the frame underneath shows again";
  EXPECT_TRUE(log->Contains("Movie loading.mp4 cancelled"));
}

TEST_F(WindowMovieTest, TheMovieEndsByItselfAndABadFileIsOneErrorLine) {
  MoviePlayer::PlayFullScreen("loading.mp4");
  // At most 130 steps, ten more than the two seconds need, so a movie that does not end fails the
  // check below instead of hanging the test.
  for (int i = 0; i < 2 * 60 + 10 && MoviePlayer::isPlaying(); ++i) {
    engine::Engine::Step();
    Draw();
  }
  EXPECT_FALSE(MoviePlayer::isPlaying());
  EXPECT_TRUE(log->Contains("Movie loading.mp4 finished"));

  log->Clear();
  MoviePlayer::PlayFullScreen("movies/no-such-movie.mp4");
  EXPECT_FALSE(MoviePlayer::isPlaying());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("no-such-movie.mp4"), std::string::npos);
  // The request that failed to open is recorded as well.
  EXPECT_EQ(MoviePlayer::Requests().size(), 2u);
}
