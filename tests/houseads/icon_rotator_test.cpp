#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "adsdk/kestrova_ads.hpp"
#include "engine/core/game_object.hpp"
#include "engine/images/image_conversion.hpp"
#include "engine/platform/application.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "houseads/mini_add_icon_script.hpp"
#include "tests/houseads/houseads_fixture.hpp"

namespace houseadstest {
namespace {

using OrvAdSdk::KestrovaAds;

// One colour fills the whole picture, so it comes back unchanged from the PNG round trip and
// `Shown` may sample whichever pixel it likes.
std::vector<std::uint8_t> IconPng(engine::Color32 colour) {
  engine::Texture2D texture(8, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) texture.SetPixel(x, y, colour);
  }
  return engine::ImageConversion::EncodeToPNG(texture);
}

class IconRotator : public HouseAdsTest {
 protected:
  // The platform is set after the base set-up because that one resets `Application`. Paths not put
  // here, such as the missing icon's, get a 404 from the server.
  void SetUp() override {
    HouseAdsTest::SetUp();
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    server.Put("/icons/com.example.one.png", IconPng({255, 0, 0, 255}));
    server.Put("/icons/com.example.two.png", IconPng({0, 0, 255, 255}));
  }

  // The widget as the screens carry it: an image 120 wide with a child image beside it, then its
  // cross on its corner.
  MiniADdIcon_script* Widget(bool withChild = true, bool withImage = true) {
    auto* widget = engine::GameObject::Create("MiniIcon");
    widget->SetActive(false);
    widget->AddComponent<engine::RectTransform>()->sizeDelta = {120.f, 120.f};
    if (withImage) widget->AddComponent<engine::Image>();
    if (withChild) {
      auto* next = engine::GameObject::Create("Next");
      next->AddComponent<engine::Image>();
      next->transform()->SetParent(widget->transform(), false);
      auto* cross = engine::GameObject::Create("Cross");
      cross->AddComponent<engine::Image>();
      cross->transform()->SetParent(widget->transform(), false);
    }
    auto* icon = widget->AddComponent<MiniADdIcon_script>();
    icon->switchadicon = true;
    widget->SetActive(true);
    return icon;
  }
  static bool CrossUp(const MiniADdIcon_script& icon) {
    return icon.transform()->Find("Cross")->gameObject()->activeSelf();
  }
  static engine::Color32 Shown(const MiniADdIcon_script& icon) {
    auto* image = icon.GetComponent<engine::Image>();
    if (image == nullptr || !image->sprite) return {};
    return image->sprite->texture()->GetPixel(0, 0);
  }

  // As a fixture member it starts before `SetUp` and is destroyed after `TearDown`, so it still
  // answers while the engine is being reset. Each test gets its own, with a request count of zero.
  PromotionServer server;
};

TEST_F(IconRotator, OneCandidateStillRotatesOntoItselfAndTheTapOpensTheGameShown) {
  KestrovaAds::state.arlist = {server.Url("/icons/com.example.one.png")};
  MiniADdIcon_script* icon = Widget();
  EXPECT_FALSE(CrossUp(*icon));  // nothing shown yet: no cross over an empty square
  ASSERT_TRUE(FramesUntil([&] { return Shown(*icon) == engine::Color32{255, 0, 0, 255}; }));
  EXPECT_TRUE(CrossUp(*icon));
  EXPECT_TRUE(log->Contains("Count-1"));
  EXPECT_EQ(icon->miniicon_url, "market://details?id=com.example.one");
  EXPECT_TRUE(fs::exists(Data("com.example.one.png")));

  // 2 s after the pick the search takes the same game after its 13 draws; 4 s after, the slide.
  ASSERT_TRUE(FramesUntil([&] { return icon->checktransition; }, 5 * 60));
  EXPECT_EQ(icon->switchtempaddpackage, "com.example.one");
  EXPECT_EQ(icon->recursivecalls, 0);
  const engine::Vector3 start = icon->startMarker;
  EXPECT_EQ(icon->endMarker, engine::Vector3(-120.f, start.y, start.z));
  Frames(10);
  EXPECT_LT(icon->transform()->localPosition().x, start.x);
  ASSERT_TRUE(FramesUntil([&] { return !icon->checktransition; }, 120));
  EXPECT_EQ(icon->transform()->localPosition(), start);
  icon->OnMiniaddicon();
  EXPECT_EQ(engine::Application::openedURLs().back(), "market://details?id=com.example.one");
}

TEST_F(IconRotator, AfterASlideTheWidgetShowsAndLinksTheNextGame) {
  KestrovaAds::state.arlist = {server.Url("/icons/com.example.one.png"),
                               server.Url("/icons/com.example.two.png")};
  MiniADdIcon_script* icon = Widget();
  ASSERT_TRUE(FramesUntil([&] { return !icon->tempaddpackage.empty() && Shown(*icon).a != 0; }));
  // Which game comes first is left to the draw, so the test reads it and derives the later
  // expectations from it.
  const std::string first = icon->tempaddpackage;
  ASSERT_TRUE(FramesUntil([&] { return icon->checktransition; }, 5 * 60));
  const std::string next = icon->switchtempaddpackage;
  EXPECT_NE(next, first);  // two games: the search never repeats the shown one
  ASSERT_TRUE(FramesUntil([&] { return !icon->checktransition; }, 120));
  EXPECT_EQ(icon->tempaddpackage, next);
  // The search for the one after runs at once.
  EXPECT_EQ(icon->switchtempaddpackage, first);
  // Example: if `com.example.one` (red) came first, blue must be on the widget after the slide.
  // Picture and package have to change together, or a tap would open a game other than the one
  // seen.
  const engine::Color32 second = first == "com.example.one" ? engine::Color32{0, 0, 255, 255}
                                                            : engine::Color32{255, 0, 0, 255};
  EXPECT_EQ(Shown(*icon), second);
  icon->OnMiniaddicon();
  EXPECT_EQ(engine::Application::openedURLs().back(),
            "market://details?id=" + icon->tempaddpackage);
}

TEST_F(IconRotator, ACachedIconShowsWithTheNetworkOff) {
  // Green is in neither served picture, so seeing it proves that the sprite came from the file
  // written here, under the name the widget derives from the URL.
  std::vector<std::uint8_t> png = IconPng({0, 255, 0, 255});
  std::ofstream(Data("com.example.cached.png"), std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  KestrovaAds::state.arlist = {"http://127.0.0.1:9/icons/com.example.cached.png"};
  MiniADdIcon_script* icon = Widget(false);
  ASSERT_TRUE(FramesUntil([&] { return Shown(*icon) == engine::Color32{0, 255, 0, 255}; }));
  EXPECT_EQ(server.requests(), 0);
  // Without a child it never rotates.
  EXPECT_FALSE(icon->switchadicon);
  // Ten seconds is well beyond the four after which a rotating widget would have begun its slide.
  Frames(10 * 60);
  EXPECT_FALSE(icon->checktransition);
  EXPECT_TRUE(icon->switchtempaddpackage.empty());
}

// Off Android with no package links, nothing is ever picked: the widget stays up but draws
// nothing, its cross included.
TEST_F(IconRotator, WithNothingPickedNeitherTheIconNorItsCrossShows) {
  engine::Application::SetPlatform(engine::RuntimePlatform::Other);
  MiniADdIcon_script* icon = Widget();
  Frames(3 * 60);
  EXPECT_TRUE(icon->gameObject()->activeSelf());
  EXPECT_FALSE(icon->GetComponent<engine::Image>()->enabled());
  EXPECT_FALSE(CrossUp(*icon));
}

TEST_F(IconRotator, WithNothingToDrawOnItOnlyFillsTheCache) {
  KestrovaAds::state.arlist = {server.Url("/icons/com.example.two.png")};
  MiniADdIcon_script* icon = Widget(false, false);
  // Read before any frame has run: the choice not to show is already made when the widget is
  // activated. The download goes ahead regardless.
  EXPECT_FALSE(icon->checkshowadd);
  ASSERT_TRUE(FramesUntil([&] { return fs::exists(Data("com.example.two.png")); }));
  EXPECT_TRUE(log->Contains("this run2"));
  EXPECT_TRUE(icon->gameObject()->activeSelf());
}

// A missing icon, and one whose body is a page instead of a picture: the widget switches off and
// nothing is cached, so the next launch asks again and shows the picture it then gets.
TEST_F(IconRotator, AShownIconThatCannotBeHadSwitchesTheWidgetOffAndIsAskedAgainNextLaunch) {
  server.Put("/icons/com.example.page.png", {'<', 'h', 't', 'm', 'l', '>'});
  for (const char* name : {"com.example.missing.png", "com.example.page.png"}) {
    SCOPED_TRACE(name);
    engine::Engine::ResetClassState();
    KestrovaAds::state.arlist = {server.Url(std::string("/icons/") + name)};
    MiniADdIcon_script* icon = Widget();
    ASSERT_TRUE(FramesUntil([&] { return !icon->gameObject()->activeSelf(); }));
    EXPECT_TRUE(log->Contains("this run"));
    EXPECT_FALSE(fs::exists(Data(name)));

    server.Put(std::string("/icons/") + name, IconPng({0, 255, 0, 255}));
    engine::Engine::ResetClassState();
    icon = Widget(false);
    ASSERT_TRUE(FramesUntil([&] { return Shown(*icon) == engine::Color32{0, 255, 0, 255}; }));
    EXPECT_TRUE(fs::exists(Data(name)));
  }
  EXPECT_TRUE(
      log->ContainsPart("house picture skipped: " + server.Url("/icons/com.example.page.png")));
}

// Links come from downloaded documents: only web addresses are fetched. A picture on the local
// disk named by a plain path, a file:// link or another scheme is never read into the cache.
TEST_F(IconRotator, LinksThatAreNotWebAddressesAreRefusedAndNeverCached) {
  const fs::path local = scratch / "elsewhere" / "com.example.local.png";
  fs::create_directories(local.parent_path());
  const std::vector<std::uint8_t> png = IconPng({9, 9, 9, 255});
  std::ofstream(local, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  const std::string rows[] = {local.string(), "file://" + local.string(),
                              "ftp://127.0.0.1/com.example.local.png", "http:" + local.string()};
  for (const std::string& link : rows) {
    SCOPED_TRACE(link);
    log->Clear();
    KestrovaAds::state.arlist = {link};
    MiniADdIcon_script* icon = Widget();
    ASSERT_TRUE(FramesUntil([&] { return !icon->gameObject()->activeSelf(); }));
    EXPECT_EQ(log->Count("house ad link refused (not http or https): " + link), 1);
    EXPECT_FALSE(fs::exists(Data("com.example.local.png")));
    engine::Object::Destroy(icon->gameObject());
    Frames(1);
  }
  EXPECT_EQ(server.requests(), 0);
}

TEST_F(IconRotator, TheCrossHidesItForElevenSecondsAndHouseAdsOffKeepItOff) {
  KestrovaAds::state.arlist = {server.Url("/icons/com.example.one.png")};
  MiniADdIcon_script* icon = Widget();
  Frames(5);
  icon->OnCrossbtn();
  EXPECT_FALSE(icon->gameObject()->activeSelf());
  Frames(10 * 60);
  EXPECT_FALSE(icon->gameObject()->activeSelf());
  // The 600 frames above are 10 s; these 62 bring the total to 662, two past the 660 that make 11
  // s.
  Frames(60 + 2);
  EXPECT_TRUE(icon->gameObject()->activeSelf());

  // Switched off by the configuration: the re-enable check keeps it off.
  KestrovaAds::state.isBackFilledEnabled = false;
  icon->OnCrossbtn();
  Frames(12 * 60);
  EXPECT_FALSE(icon->gameObject()->activeSelf());
  // A widget built while house ads are off is already inactive on return, without a cross or a
  // timer.
  EXPECT_FALSE(Widget()->gameObject()->activeSelf());
}

}  // namespace
}  // namespace houseadstest
