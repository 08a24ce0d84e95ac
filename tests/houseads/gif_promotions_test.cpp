/*
 * Takes animated GIFs from configured links to the screen: MyGifHandler loads the list, from the
 * network or from a cache of frame pictures and a side text file per GIF, and GifPlayer and
 * MUni_Gif show the result. StartRun imitates a new run of the app by resetting the engine and the
 * handler, but it leaves the data folder, the link list and the server's request count, so that
 * count tells a disk load from a fetch. One test forks a child process and kills it between file
 * writes to check what a later run can recover.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "adsdk/kestrova_ads.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/images/gif_decoder.hpp"
#include "engine/io/file.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/application.hpp"
#include "engine/ui/raw_image.hpp"
#include "houseads/gif_player.hpp"
#include "houseads/muni_gif.hpp"
#include "houseads/my_gif_handler.hpp"
#include "mediation/ads_main_manager_controller.hpp"
#include "tests/engine/picture_fixtures.hpp"
#include "tests/houseads/houseads_fixture.hpp"

namespace houseadstest {
namespace {

using OrvAdSdk::KestrovaAds;

// A 4 x 2 GIF of three frames (red, green, blue) with delays of 0.1, 0.2 and 0.3 s.
std::vector<std::uint8_t> ThreeFrameGif() {
  testing_support::GifRecipe recipe;
  recipe.width = 4;
  recipe.height = 2;
  recipe.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
  recipe.loopCount = 0;
  for (int i = 0; i < 3; ++i) {
    // Each frame covers all 4 x 2 = 8 pixels with palette index i. Delays are in hundredths of a
    // second, so i = 0, 1, 2 gives 10, 20 and 30.
    recipe.frames.push_back(
        {0, 0, 4, 2, std::vector<std::uint8_t>(8, static_cast<std::uint8_t>(i)), 10 * (i + 1)});
  }
  return testing_support::EncodeGif(recipe);
}

class GifPromotions : public HouseAdsTest {
 protected:
  void SetUp() override {
    HouseAdsTest::SetUp();
    server.Put("/gif/com.example.one.gif", ThreeFrameGif());
    server.Put("/gif/com.example.two.gif", ThreeFrameGif());
    KestrovaAds::state.arlistgif = {server.Url("/gif/com.example.one.gif"),
                                    server.Url("/gif/com.example.two.gif")};
  }

  // A run of the app: a fresh engine and handler that loads the configured list.
  MyGifHandler& StartRun() {
    // The engine is reset before the holder is created, which would otherwise go with it. No test
    // uses a handler from an earlier run once this has been called.
    engine::Engine::ResetClassState();
    MyGifHandler::state = {};
    auto* holder = engine::GameObject::Create("GifHandler");
    return *holder->AddComponent<MyGifHandler>();
  }
  static std::vector<std::string> Names(const MyGifHandler& handler) {
    std::vector<std::string> names;
    for (const auto& gif : handler.Gifs.allGifs) names.push_back(gif->Name);
    return names;
  }

  PromotionServer server;
};

TEST_F(GifPromotions, FetchedOnceIntoFramesAndSideFileThenLoadedFromDiskWithoutNetwork) {
  MyGifHandler& first = StartRun();
  ASSERT_TRUE(FramesUntil([&] { return first.Gifs.allGifs.size() == 2; }));
  EXPECT_EQ(Names(first), (std::vector<std::string>{"com.example.one", "com.example.two"}));
  const auto& gif = *first.Gifs.allGifs[0];
  EXPECT_EQ(gif.MyGif.size(), 3u);
  // Equal to the number of frames: the loop count encoded in the GIF is 0.
  EXPECT_EQ(gif.LoopCount, 3);
  EXPECT_EQ(gif.Width, 4);
  EXPECT_EQ(gif.Height, 2);
  for (int n = 0; n < 3; ++n) {
    EXPECT_TRUE(fs::exists(Data("com.example.one_gif_" + std::to_string(n) + ".png"))) << n;
  }
  std::ifstream side(Data("com.example.one_gif_.txt"));
  std::string text((std::istreambuf_iterator<char>(side)), std::istreambuf_iterator<char>());
  // One value per line: the name, a 0, the frame count, width and height, then one delay per
  // frame, with no newline at the end.
  EXPECT_EQ(text, "com.example.one\n0\n3\n4\n2\n0.1\n0.2\n0.3");
  const int fetched = server.requests();
  EXPECT_EQ(fetched, 2);

  // The next run finds both on disk: no request, and frames as they were.
  MyGifHandler& second = StartRun();
  ASSERT_TRUE(FramesUntil([&] { return second.Gifs.allGifs.size() == 2; }));
  EXPECT_EQ(Names(second), (std::vector<std::string>{"com.example.one", "com.example.two"}));
  EXPECT_EQ(server.requests(), fetched);
  EXPECT_EQ(second.Gifs.allGifs[1]->MyGif.size(), 3u);
  // Green is palette index 1, so the frames came back from their PNG files in order and with their
  // colours.
  EXPECT_EQ(second.Gifs.allGifs[0]->MyGif[1].texture->GetPixel(0, 0),
            (engine::Color32{0, 255, 0, 255}));
}

// A damaged side file or a lost frame leaves a GIF's cache incomplete: the next launch fetches it
// again and writes it whole (before, it was skipped on every later launch, lost for good).
TEST_F(GifPromotions, AnIncompleteCacheIsFetchedAgainAndWrittenWhole) {
  MyGifHandler& first = StartRun();
  ASSERT_TRUE(FramesUntil([&] { return first.Gifs.allGifs.size() == 2; }));
  const int fetched = server.requests();

  // One GIF's side file names an absurd frame count; the other lost a frame file.
  std::ofstream(Data("com.example.one_gif_.txt")) << "com.example.one\n0\n999999\n4\n2";
  // The side file stays intact here, so the gap shows only if each frame file is looked for.
  fs::remove(Data("com.example.two_gif_1.png"));
  MyGifHandler& second = StartRun();
  ASSERT_TRUE(FramesUntil([&] { return second.Gifs.allGifs.size() == 2; }));
  EXPECT_EQ(server.requests(), fetched + 2);
  for (const auto& gif : second.Gifs.allGifs) EXPECT_EQ(gif->MyGif.size(), 3u) << gif->Name;
  EXPECT_TRUE(log->ContainsPart("GIF cache of com.example.one incomplete (side file names"));
  EXPECT_TRUE(log->ContainsPart("GIF cache of com.example.two incomplete (frame 1 of 3 missing)"));
  EXPECT_TRUE(fs::exists(Data("com.example.two_gif_1.png")));

  // Whole again: the launch after that fetches nothing.
  MyGifHandler& third = StartRun();
  ASSERT_TRUE(FramesUntil([&] { return third.Gifs.allGifs.size() == 2; }));
  EXPECT_EQ(server.requests(), fetched + 2);
}

// A first launch killed before each of its file writes is published (the frames, the side files,
// with settings acknowledged in between): the next launch removes the killed run's temporary
// files, keeps every acknowledged setting, and has every GIF whole, from disk or fetched again.
TEST_F(GifPromotions, AKillAtAnyWriteLosesNoSettingAndNoGif) {
  // Decoded frames of the two GIFs, as a fetch hands them to the cache.
  const engine::GifDecodeResult decoded = engine::GifDecoder::Decode(
      ThreeFrameGif(), {engine::FilterMode::Point, engine::TextureWrapMode::Clamp});
  ASSERT_TRUE(decoded);
  const std::string folder = engine::Application::persistentDataPath();
  const int writes = 2 * 4;  // per GIF: three frames and the side file
  // killAt is the number of writes that succeed: 0 to 7 kill the child, and 8 lets it finish as
  // the control case.
  for (int killAt = 0; killAt <= writes; ++killAt) {
    SCOPED_TRACE("killed before write " + std::to_string(killAt));
    // The store is closed before its files are deleted and before the fork, so the child opens its
    // own on an empty folder.
    engine::PlayerPrefs::Close();
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
    int acknowledged[2];
    ASSERT_EQ(::pipe(acknowledged), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves by _exit or by the kill, so it does not fall through into the parent's half
    // of the test or run its teardown.
    if (child == 0) {
      ::close(acknowledged[0]);
      static int left;
      left = killAt;
      engine::File::SetBeforePublish([](const fs::path&) {
        // With killAt = 2 the hook sees 2, then 1, then 0, so two files are published and the
        // third is cut off. SIGKILL cannot be handled, so the child gets no chance to flush or
        // tidy up.
        if (left-- == 0) ::raise(SIGKILL);
      });
      engine::PlayerPrefs::Open(folder);
      for (const char* name : {"com.example.one", "com.example.two"}) {
        engine::PlayerPrefs::SetInt(std::string("Seen.") + name, 1);
        // Written once SetInt returned: the parent holds the game to it.
        const std::string line = std::string(name) + "\n";
        // A direct write, since text held in a stream buffer would be lost with the process.
        if (::write(acknowledged[1], line.data(), line.size()) < 0) ::_exit(3);
        std::vector<MyGifFrame> frames;
        for (const engine::GifFrame& frame : decoded.image.frames) {
          frames.push_back({frame.texture, frame.delaySeconds});
        }
        MyGifManager gif(name, 0, std::move(frames), 3, 4, 2);
      }
      ::_exit(0);
    }
    ::close(acknowledged[1]);
    std::string seen;
    char chunk[256];
    // The read returns 0 only when no write end is open: the parent has closed its own above, and
    // the child's goes when it dies. Without that close this loop would wait for ever.
    for (ssize_t n; (n = ::read(acknowledged[0], chunk, sizeof chunk)) > 0;) seen.append(chunk, n);
    ::close(acknowledged[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(killAt < writes, WIFSIGNALED(status)) << status;

    // The next launch.
    EXPECT_EQ(engine::File::RemoveStaleTemporaries(folder), killAt < writes ? 1 : 0);
    // The kill falls between writing a temporary file and publishing it, so just one is left to
    // remove, and none after a full run.
    for (const auto& entry : fs::directory_iterator(folder)) {
      EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
    }
    engine::PlayerPrefs::Open(folder);
    std::istringstream names(seen);
    // Only acknowledged names are checked. A kill within the first GIF's four writes leaves one
    // name, since the second SetInt comes after them.
    for (std::string name; std::getline(names, name);) {
      EXPECT_EQ(engine::PlayerPrefs::GetInt("Seen." + name), 1) << name;
    }
    const int before = server.requests();
    int cached = 0;
    for (const char* name : {"com.example.one", "com.example.two"}) {
      cached += MyGifHandler::ExistInPersistantData(name) ? 1 : 0;
    }
    // Writes 0 to 3 belong to the first GIF and 4 to 7 to the second. With killAt = 6 the first is
    // whole and the second has two of its four files, so one counts as cached.
    EXPECT_EQ(cached, killAt < 4 ? 0 : killAt < writes ? 1 : 2);
    MyGifHandler& next = StartRun();
    ASSERT_TRUE(FramesUntil([&] { return next.Gifs.allGifs.size() == 2; }));
    for (const auto& gif : next.Gifs.allGifs) EXPECT_EQ(gif->MyGif.size(), 3u) << gif->Name;
    EXPECT_EQ(server.requests() - before, 2 - cached);
    engine::PlayerPrefs::Close();
  }
}

TEST_F(GifPromotions, AFailedFetchOrAnUndecodableBodyDoesNotStopTheLaterGifs) {
  server.Put("/gif/com.example.bad.gif", {'n', 'o', 't', ' ', 'a', ' ', 'g', 'i', 'f'});
  // The first link gets a 404 and the second a body that does not decode. The good one comes last,
  // so loading it shows that both failures were passed.
  KestrovaAds::state.arlistgif = {server.Url("/gif/com.example.gone.gif"),
                                  server.Url("/gif/com.example.bad.gif"),
                                  server.Url("/gif/com.example.two.gif")};
  MyGifHandler& handler = StartRun();
  ASSERT_TRUE(FramesUntil([&] { return handler.Gifs.allGifs.size() == 1; }));
  EXPECT_EQ(Names(handler), std::vector<std::string>{"com.example.two"});
  EXPECT_TRUE(log->ContainsPart("File load error.\n"));
  EXPECT_TRUE(log->Contains("Gif texture get error."));
  EXPECT_FALSE(fs::exists(Data("com.example.bad_gif_0.png")));
}

TEST_F(GifPromotions, ARelativeLinkReadsAShippedFileAndNeverLeavesTheShippedFolder) {
  fs::create_directories(scratch / "shipped" / "gifs");
  std::ofstream(scratch / "shipped" / "gifs" / "com.example.local.gif", std::ios::binary)
      .write(reinterpret_cast<const char*>(ThreeFrameGif().data()),
             static_cast<std::streamsize>(ThreeFrameGif().size()));
  engine::Application::SetStreamingAssetsPath((scratch / "shipped").string());
  // The first link climbs out of the shipped folder into the data folder. No such file exists
  // there, so the log check below is what tells a refusal from a failed read.
  KestrovaAds::state.arlistgif = {"../data/com.example.escape.gif", "gifs/com.example.local.gif"};
  MyGifHandler& handler = StartRun();
  ASSERT_TRUE(FramesUntil([&] { return handler.Gifs.allGifs.size() == 1; }));
  EXPECT_EQ(Names(handler), std::vector<std::string>{"com.example.local"});
  EXPECT_TRUE(log->ContainsPart("not a path inside the shipped files"));
}

TEST_F(GifPromotions, OnlyWebAddressesAreFetchedAnyOtherSchemeIsRefused) {
  const fs::path local = scratch / "elsewhere" / "com.example.local.gif";
  fs::create_directories(local.parent_path());
  std::ofstream(local, std::ios::binary)
      .write(reinterpret_cast<const char*>(ThreeFrameGif().data()),
             static_cast<std::streamsize>(ThreeFrameGif().size()));
  // The second scheme starts with http, so a check of the first four letters alone would let it
  // through.
  const std::string refused[] = {"file://" + local.string(),
                                 "httpx://127.0.0.1/gif/com.example.one.gif"};
  KestrovaAds::state.arlistgif = {refused[0], refused[1], server.Url("/gif/com.example.two.gif")};
  MyGifHandler& handler = StartRun();
  ASSERT_TRUE(FramesUntil([&] { return handler.Gifs.allGifs.size() == 1; }));
  Frames(30);
  EXPECT_EQ(Names(handler), std::vector<std::string>{"com.example.two"});
  for (const std::string& link : refused) {
    EXPECT_EQ(log->Count("house ad link refused (not http or https): " + link), 1) << link;
  }
  EXPECT_EQ(server.requests(), 1);
}

TEST_F(GifPromotions, PlayersShowTheFrameOfTheClockAndTapThroughToTheStore) {
  struct Row {
    double t;
    int frames;
    int shown;
  };
  // The frame is floor(t * 11) modulo the frame count, whatever delays the GIF carries: 0.0909 *
  // 11 = 0.9999 gives 0, 0.0910 * 11 = 1.001 gives 1, and 0.28 * 11 = 3.08 gives 3, which wraps to
  // 0 with three frames.
  for (const Row& row : {Row{0.0, 3, 0}, Row{0.0909, 3, 0}, Row{0.0910, 3, 1}, Row{0.28, 3, 0},
                         Row{1.0, 4, 3}, Row{100.0, 7, 1100 % 7}}) {
    EXPECT_EQ(GifPlayer::FrameAt(row.t, row.frames), row.shown) << row.t;
  }

  MyGifHandler& handler = StartRun();
  ASSERT_TRUE(FramesUntil([&] { return !handler.IsEmpty(); }));
  auto makePlayer = [](const char* name) {
    auto* object = engine::GameObject::Create(name);
    object->AddComponent<engine::RawImage>();
    return object->AddComponent<GifPlayer>();
  };
  GifPlayer* a = makePlayer("A");
  GifPlayer* b = makePlayer("B");
  a->DisplayMyGif(handler.Gifs.allGifs[0]);
  Frames(3);
  // B starts three frames after A and must still match it, as the frame depends on the shared
  // clock and not on when display began.
  b->DisplayMyGif(handler.Gifs.allGifs[0]);
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    const auto& frames = handler.Gifs.allGifs[0]->MyGif;
    auto expected = frames[static_cast<std::size_t>(
                               GifPlayer::FrameAt(engine::Time::realtimeSinceStartup(), 3))]
                        .texture;
    EXPECT_EQ(a->GetComponent<engine::RawImage>()->texture, expected);
    EXPECT_EQ(b->GetComponent<engine::RawImage>()->texture, expected);
  }
  a->OnClick();
  EXPECT_EQ(engine::Application::openedURLs().back(), "market://details?id=com.example.one");

  GifPlayer* empty = makePlayer("Empty");
  empty->OnClick();
  EXPECT_TRUE(log->Contains("No Gif to Click"));
  auto* bare = engine::GameObject::Create("Bare")->AddComponent<GifPlayer>();
  bare->DisplayMyGif(handler.Gifs.allGifs[0]);
  EXPECT_TRUE(log->Contains("Raw Image or GIF Texture is nothing."));
}

TEST_F(GifPromotions, AGifAdAskingBeforeAnyIsLoadedIsFilledByTheLoader) {
  MyGifHandler& handler = StartRun();
  auto* ad = engine::GameObject::Create("GifAd");
  ad->AddComponent<engine::RawImage>();
  auto* player = ad->AddComponent<GifPlayer>();
  auto* muni = ad->AddComponent<MUni_Gif>();
  muni->gifPlayer = player;
  // gifPlayer is set only after AddComponent, so the object is switched off and on to run the
  // activation step with it in place.
  ad->SetActive(false);
  ad->SetActive(true);  // the activation step asks now, before anything is loaded
  EXPECT_EQ(player->MyGif, nullptr);
  EXPECT_TRUE(handler.LastGifCalledForDisplay == player);
  // The handler has kept the player that asked and hands it a GIF once one is loaded.
  ASSERT_TRUE(FramesUntil([&] { return player->MyGif != nullptr; }));
  EXPECT_NE(player->GetComponent<engine::RawImage>()->texture, nullptr);
}

TEST_F(GifPromotions, WithHouseAdsOffTheGifAdSwapsForItsAlternativeAndTheCrossIsRaised) {
  KestrovaAds::state.isBackFilledEnabled = false;
  auto* other = engine::GameObject::Create("IconAd");
  other->SetActive(false);
  auto* ad = engine::GameObject::Create("GifAd");
  // Inactive until switchAdicon is set, because the swap happens inside SetActive, before any
  // frame is stepped.
  ad->SetActive(false);
  auto* muni = ad->AddComponent<MUni_Gif>();
  muni->switchAdicon = other;
  ad->SetActive(true);
  EXPECT_TRUE(other->activeSelf());
  EXPECT_FALSE(ad->activeSelf());

  int crosses = 0;
  AdsMainManagerController::state.crossbtn.Add(
      [&](const engine::Object*, const ManagerEvent::Args&) { ++crosses; });
  muni->OnSceneExitbtn();
  EXPECT_EQ(crosses, 1);
}

}  // namespace
}  // namespace houseadstest
