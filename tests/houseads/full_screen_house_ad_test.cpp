/*
 * Runs the saver and the picture controller of the house interstitial against a loopback server
 * and checks what is cached, what is drawn and what closing or tapping does. The fixture lists
 * three links whose pictures differ only in red, so one pixel tells which picture is on screen.
 * Each test starts the saver first, and the tests that draw something wait for one of its flags
 * before they create the picture object.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "adsdk/kestrova_ads.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/images/image_conversion.hpp"
#include "engine/platform/application.hpp"
#include "engine/ui/image.hpp"
#include "houseads/full_inster_image_controller.hpp"
#include "houseads/full_inster_image_saver.hpp"
#include "mediation/ads_main_manager_controller.hpp"
#include "startup/kestronelocal.hpp"
#include "tests/houseads/houseads_fixture.hpp"

namespace houseadstest {
namespace {

using OrvAdSdk::KestrovaAds;

std::vector<std::uint8_t> PicturePng(std::uint8_t red) {
  engine::Texture2D texture(16, 9);
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 16; ++x) texture.SetPixel(x, y, {red, 10, 20, 255});
  }
  return engine::ImageConversion::EncodeToPNG(texture);
}

class FullScreenHouseAd : public HouseAdsTest {
 protected:
  void SetUp() override {
    // The base set-up resets all class-wide state, so it has to run before the platform and the
    // link list are set, or both would be lost.
    HouseAdsTest::SetUp();
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    for (int i = 0; i < 3; ++i) {
      const std::string path = "/full/com.example.g" + std::to_string(i) + ".png";
      // Red is 100, 101 or 102 by list position, never the 0 that ShownRed returns when nothing is
      // drawn.
      server.Put(path, PicturePng(static_cast<std::uint8_t>(100 + i)));
      KestrovaAds::state.arlistfullinster.push_back(server.Url(path));
    }
  }
  FuLLInster_ImageSaver* StartSaver() {
    return engine::GameObject::Create("Saver")->AddComponent<FuLLInster_ImageSaver>();
  }
  // The house-interstitial scene's picture object.
  FullInster_ImageController* ShowPicture() {
    auto* picture = engine::GameObject::Create("Picture");
    picture->AddComponent<engine::Image>()->SetEnabled(false);
    return picture->AddComponent<FullInster_ImageController>();
  }
  static std::uint8_t ShownRed(const FullInster_ImageController& controller) {
    auto* image = controller.GetComponent<engine::Image>();
    if (!image->enabled() || !image->sprite) return 0;
    return image->sprite->texture()->GetPixel(0, 0).r;
  }

  PromotionServer server;
};

TEST_F(FullScreenHouseAd, TheSaverCachesTheListInOrderAndTheNextRunNeedsNoNetwork) {
  FuLLInster_ImageSaver* saver = StartSaver();
  ASSERT_TRUE(FramesUntil([&] { return saver->is_iterationdone; }));
  EXPECT_TRUE(saver->is_firstAvailable);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(fs::exists(Data("com.example.g" + std::to_string(i) + "%fullinster.png"))) << i;
  }
  const int fetched = server.requests();
  EXPECT_EQ(fetched, 3);

  // The engine and the saver hold separate static state, so a new run has to reset both. The data
  // folder stays, and it is what the second saver must work from.
  engine::Engine::ResetClassState();
  FuLLInster_ImageSaver::state = {};
  saver = StartSaver();
  ASSERT_TRUE(FramesUntil([&] { return saver->is_iterationdone; }));
  EXPECT_TRUE(saver->is_firstAvailable);
  EXPECT_EQ(server.requests(), fetched);
}

TEST_F(FullScreenHouseAd, TheSaverStopsAtADownloadErrorAndSkipsABodyThatIsNoPicture) {
  server.Put("/full/com.example.g0.png", {'h', 't', 'm', 'l'});
  // This path was never put on the server, so it answers 404. The list is now a body that does not
  // decode, a good picture and a failing download, in that order.
  KestrovaAds::state.arlistfullinster[2] = server.Url("/full/com.example.gone.png");
  FuLLInster_ImageSaver* saver = StartSaver();
  // A fixed number of frames, because the flag that marks the end of the list is expected to stay
  // false here.
  Frames(120);
  EXPECT_FALSE(fs::exists(Data("com.example.g0%fullinster.png")));
  EXPECT_TRUE(fs::exists(Data("com.example.g1%fullinster.png")));
  EXPECT_TRUE(log->ContainsPart("house picture skipped"));
  EXPECT_TRUE(log->Contains("Internet not connected-- couldnot find icon"));
  // The first entry never made it, so the house interstitial is not offered this run.
  EXPECT_FALSE(saver->is_firstAvailable);
  EXPECT_FALSE(saver->is_iterationdone);
}

TEST_F(FullScreenHouseAd, TheSaverRefusesALinkThatIsNoWebAddressAndGoesOnWithTheNext) {
  const fs::path local = scratch / "elsewhere" / "com.example.g0.png";
  fs::create_directories(local.parent_path());
  const std::vector<std::uint8_t> png = PicturePng(7);
  std::ofstream(local, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // The file is a valid PNG with the same base name as the entry it replaces, so if it were read
  // it would turn up under the cache name checked below.
  KestrovaAds::state.arlistfullinster[0] = "file://" + local.string();
  FuLLInster_ImageSaver* saver = StartSaver();
  Frames(120);
  EXPECT_EQ(log->Count("house ad link refused (not http or https): file://" + local.string()), 1);
  EXPECT_FALSE(fs::exists(Data("com.example.g0%fullinster.png")));
  // The last entry is cached, so a refused link costs only its own entry, whereas a failed
  // download ends the run.
  EXPECT_TRUE(fs::exists(Data("com.example.g2%fullinster.png")));
  EXPECT_FALSE(saver->is_firstAvailable);
}

TEST_F(FullScreenHouseAd, TheFirstPictureUntilAllAreCachedThenARandomOne) {
  FuLLInster_ImageSaver* saver = StartSaver();
  ASSERT_TRUE(FramesUntil([&] { return saver->is_firstAvailable; }));
  // Cleared so that the controller meets the partly cached case. The saver has to be still at work
  // here, since the later wait relies on it setting the flag again.
  saver->is_iterationdone = false;
  FullInster_ImageController* first = ShowPicture();
  ASSERT_TRUE(FramesUntil([&] { return ShownRed(*first) != 0; }));
  EXPECT_EQ(ShownRed(*first), 100);
  EXPECT_EQ(first->temp_addpackage, "com.example.g0");
  EXPECT_TRUE(FullInster_ImageController::state.HomeadIsShowing);

  ASSERT_TRUE(FramesUntil([&] { return saver->is_iterationdone; }));
  std::set<std::uint8_t> seen;
  // With even odds among three pictures, 40 draws miss one of them in about 3 of ten million runs,
  // so the test can demand the full set.
  for (int i = 0; i < 40; ++i) {
    FullInster_ImageController* next = ShowPicture();
    ASSERT_TRUE(FramesUntil([&] { return ShownRed(*next) != 0; }));
    seen.insert(ShownRed(*next));
    next->gameObject()->SetActive(false);
  }
  EXPECT_EQ(seen, (std::set<std::uint8_t>{100, 101, 102}));
}

TEST_F(FullScreenHouseAd, FromTheStartUpContextItIsDrawnSmallerOnce) {
  FuLLInster_ImageSaver* saver = StartSaver();
  ASSERT_TRUE(FramesUntil([&] { return saver->is_iterationdone; }));
  // The controller clears this flag when it uses it, so only the first picture after it is set is
  // scaled to 0.8.
  FullInster_ImageController::state.isLoadingScene = true;
  FullInster_ImageController* fromSplash = ShowPicture();
  Frames(1);
  EXPECT_EQ(fromSplash->transform()->localScale(), engine::Vector3(0.8f, 0.8f, 0.8f));
  EXPECT_FALSE(FullInster_ImageController::state.isLoadingScene);
  FullInster_ImageController* later = ShowPicture();
  Frames(1);
  EXPECT_EQ(later->transform()->localScale(), engine::Vector3(1.f, 1.f, 1.f));
}

TEST_F(FullScreenHouseAd, CloseRaisesTheCrossEventTapThroughOpensTheStoreInstead) {
  FuLLInster_ImageSaver* saver = StartSaver();
  ASSERT_TRUE(FramesUntil([&] { return saver->is_firstAvailable; }));
  int crosses = 0;
  AdsMainManagerController::state.crossbtn.Add(
      [&](const engine::Object*, const ManagerEvent::Args&) { ++crosses; });
  KestrovaAds::state.AD_DisableStartApp = true;
  Kestronelocal::state.fbNativeCalled = true;  // the follow-up ad already ran

  FullInster_ImageController* shown = ShowPicture();
  ASSERT_TRUE(FramesUntil([&] { return ShownRed(*shown) != 0; }));
  // Time is stopped first, so the 1 checked below shows that closing restored the scale.
  engine::Time::SetTimeScale(0.f);
  shown->on_CloseButton();
  EXPECT_EQ(crosses, 1);
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_FALSE(FullInster_ImageController::state.HomeadIsShowing);
  EXPECT_EQ(Kestronelocal::state.ShowstartAppFlag, "yes");

  FullInster_ImageController* tapped = ShowPicture();
  ASSERT_TRUE(FramesUntil([&] { return ShownRed(*tapped) != 0; }));
  tapped->on_ClickAdButton();
  EXPECT_EQ(crosses, 1);
  EXPECT_EQ(engine::Application::openedURLs().back(), "market://details?id=com.example.g0");
}

}  // namespace
}  // namespace houseadstest
