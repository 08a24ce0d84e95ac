/*
 * Builds native ad areas in a scene, lets engine time run, and checks which Audience identifiers
 * were requested, what the area shows and how it affects banners, buttons and the active scene.
 * Settings go into static state objects and a network profile, and these must be in place before
 * an area is activated, since activation starts the run. Results are read back from the request
 * list, the log, the widgets and the same static state. Tests that use several areas destroy one
 * before building the next.
 */
#include <gtest/gtest.h>

#include "adsdk/ad_ids.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "engine/core/game_object.hpp"
#include "engine/data/build_list.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/data/templates.hpp"
#include "engine/platform/application.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "houseads/full_inster_image_controller.hpp"
#include "houseads/native_ad_area.hpp"
#include "mediation/ad_calling_helper.hpp"
#include "tests/mediation/mediation_fixture.hpp"

namespace houseadstest {
namespace {

using OrvAdSdk::AdIDs;
using OrvAdSdk::KestrovaAds;
using Units = std::vector<std::string>;
using sdk::ads::Format;
using sdk::ads::Network;

class NativePanel : public mediationtest::AdapterTest {
 protected:
  // The base set-up runs first, so the values written here are the ones a test starts from. Every
  // identifier is a different string, which lets a request list show exactly which field was used.
  void SetUp() override {
    AdapterTest::SetUp();
    NativeAdTest::state.native_Start = true;
    auto& ids = AdIDs::state;
    ids.FBNativeExitID_Custom = "exit-custom";
    ids.FBNativeExitID = "exit";
    ids.FBNativeExitID_All = "exit-all";
    ids.FBNativeID_Custom = "main-custom";
    ids.FBNativeID = "main";
    ids.FBNativeID_All = "main-all";
    ids.FBNativeFullScreenID = "full";
    Order("fb");
  }
  // The first native network for every tag.
  static void Order(const std::string& first) {
    // Clearing makes a later call replace the earlier order: the AdMob test calls this after SetUp
    // has already entered "fb", which would otherwise still be in the list.
    auto& order = KestrovaAds::state.ni;
    order.idnetowrk.adnetwork.clear();
    for (int placement : {5, 6, 7}) order.addata(placement, first, 0);
  }
  // An area with its widgets and a GIF child, as the dialogs carry it.
  NativeAdTest* Area(NativeAdtype type, Adplacementtype place, const char* tag = "Panal") {
    auto* area = engine::GameObject::Create("NativeArea");
    // Kept inactive until the widgets, type and placement are all assigned, so the activation at
    // the end meets a complete area.
    area->SetActive(false);
    area->SetTag(tag);
    area->AddComponent<engine::Image>();
    auto child = [&](const char* name) {
      auto* object = engine::GameObject::Create(name);
      object->transform()->SetParent(area->transform(), false);
      return object;
    };
    auto* native = area->AddComponent<NativeAdTest>();
    native->advertiserName = child("Advertiser")->AddComponent<engine::Text>();
    native->body = child("Body")->AddComponent<engine::Text>();
    auto* cta = child("CallToAction");
    native->callToActionButton = cta->AddComponent<engine::Button>();
    auto* label = engine::GameObject::Create("Label");
    label->transform()->SetParent(cta->transform(), false);
    label->AddComponent<engine::Text>();
    native->mediaView = child("Media");
    native->iconImage = child("Icon");
    // Starts hidden, so a visible GIF later proves that the area switched it on.
    child(NativeAdTest::kGifChild)->SetActive(false);
    native->nativetype = type;
    native->Adplace = place;
    area->SetActive(true);
    return native;
  }
  // Reads the child's own active flag, so the result does not depend on whether the area itself is
  // active.
  static bool GifShown(const NativeAdTest& area) {
    for (int i = 0; i < area.transform()->childCount(); ++i) {
      engine::GameObject* child = area.transform()->GetChild(i)->gameObject();
      if (child->name() == NativeAdTest::kGifChild) return child->activeSelf();
    }
    // The false below would satisfy a test expecting a hidden GIF, so a missing child is recorded
    // as a failure in its own right.
    ADD_FAILURE() << "no GIF child";
    return false;
  }
  static Units NativeRequests() { return Requests(Network::Audience, Format::Native); }
};

TEST_F(NativePanel, APanelTriesThreeIdentifiersThenFallsBackToItsGif) {
  // With no fill every request fails, which pushes the area on through custom, plain and "all"
  // identifiers before it gives up.
  Profile(R"({"audience": {"native": {"fill": false}}})");
  KestrovaAds::state.FBpanelFill = true;
  NativeAdTest* area = Area(NativeAdtype::Panel, Adplacementtype::Exit);
  RunFor(10);
  EXPECT_EQ(NativeRequests(), (Units{"exit-custom", "exit", "exit-all"}));
  EXPECT_TRUE(area->fbFail);
  EXPECT_TRUE(GifShown(*area));
  EXPECT_TRUE(log->Contains("**** showGif ***"));
}

TEST_F(NativePanel, APanelWithItsFillOffShowsOnlyItsGif) {
  // FBpanelFill is not switched on here, unlike in the test above, so no identifier is tried at
  // all.
  NativeAdTest* area = Area(NativeAdtype::Panel, Adplacementtype::Exit);
  RunFor(5);
  EXPECT_TRUE(NativeRequests().empty());
  EXPECT_TRUE(GifShown(*area));
}

TEST_F(NativePanel, SimpleAndFullScreenAreasGetOneAttempt) {
  Profile(R"({"audience": {"native": {"fill": false}}})");
  Area(NativeAdtype::Simple, Adplacementtype::SplashLeft, "Splash");
  RunFor(5);
  EXPECT_EQ(NativeRequests(), Units{"main-all"});
  // Both areas carry the same name, so the first must go, with a frame to complete its removal,
  // before the second is built.
  engine::Object::Destroy(engine::GameObject::Find("NativeArea"));
  Frames(1);
  Area(NativeAdtype::FullScreen, Adplacementtype::FullScreen, "Loading");
  RunFor(5);
  // The list accumulates over the test: "main-all" is still the first area's request, and "full"
  // is the only one the second added.
  EXPECT_EQ(NativeRequests(), (Units{"main-all", "full"}));
}

TEST_F(NativePanel, ALoadedAdFillsTheWidgetsAndHidesTheBanners) {
  NativeAdTest* area = Area(NativeAdtype::Simple, Adplacementtype::Pause);
  RunFor(5);
  ASSERT_EQ(NativeRequests(), Units{"main-all"});
  EXPECT_TRUE(NativeAdTest::state.NativeLoaded);
  EXPECT_TRUE(log->Contains("---Images loaded."));
  EXPECT_FALSE(area->advertiserName->text.empty());
  EXPECT_TRUE(area->advertiserName->gameObject()->activeSelf());
  EXPECT_TRUE(manager->is_nativebanercheck);
  EXPECT_TRUE(AdCallingHelper::state.PanelActivate);
  const auto background = area->GetComponent<engine::Image>()->color;
  // 150 / 255 is about 0.588, a partly transparent background; the tolerance absorbs float
  // rounding.
  EXPECT_NEAR(background.a, 150.f / 255.f, 1e-3);

  // Disabling the area disarms it and drops its ad.
  area->gameObject()->SetActive(false);
  EXPECT_FALSE(NativeAdTest::state.IsPanelShowing);
  EXPECT_FALSE(manager->is_nativebanercheck);
  EXPECT_EQ(area->nativeAd, nullptr);
  EXPECT_TRUE(area->reload);
}

TEST_F(NativePanel, ClickFillPercentagesZeroKeepTheSettingAndAHundredAlwaysSetsIt) {
  struct Row {
    const char* percent;
    bool configured;
    bool expected;
  };
  // At "0" a configured true stays true and false stays false; at "100" a configured false becomes
  // true.
  for (const Row& row : {Row{"0", true, true}, Row{"0", false, false}, Row{"100", false, true}}) {
    KestrovaAds::state.FBClickFillAdjustPanal = row.percent;
    // Written anew for each row because showfbNative may change it: the last row goes in as false
    // and comes out as true.
    KestrovaAds::state.FBClickFill = row.configured;
    NativeAdTest* area = Area(NativeAdtype::Simple, Adplacementtype::Exit);
    area->showfbNative();
    EXPECT_EQ(KestrovaAds::state.FBClickFill, row.expected) << row.percent;
    engine::Object::Destroy(area->gameObject());
    Frames(1);
  }
}

TEST_F(NativePanel, AnAdMobFirstAreaWithoutABigBannerFlagForItsTypeShowsNothing) {
  Order("admob");
  KestrovaAds::state.AdmobBigBanner = true;
  KestrovaAds::state.AdmobBigBannerPanel = true;
  NativeAdTest* area = Area(NativeAdtype::Panel, Adplacementtype::Exit);
  RunFor(5);
  EXPECT_TRUE(NativeRequests().empty());
  EXPECT_TRUE(Requests(Network::AdMob, Format::Banner).empty());
  // Having no ad is not enough to bring up the GIF: on this route the area stays blank.
  EXPECT_FALSE(GifShown(*area));
}

TEST_F(NativePanel, ANativeShowingWaitsForTheHouseInterstitialToClose) {
  // Set before the area exists and never cleared, so the showing is still pending at the end:
  // marked as under way, with nothing requested.
  FullInster_ImageController::state.HomeadIsShowing = true;
  Area(NativeAdtype::Simple, Adplacementtype::Pause);
  RunFor(3);
  EXPECT_TRUE(NativeRequests().empty());
  EXPECT_TRUE(NativeAdTest::state.nativeShowing);
}

TEST_F(NativePanel, ADialogPanelLocksTheScreensButtonsUntilItsAdIsShown) {
  KestrovaAds::state.FBBtnInteractableFill = true;
  KestrovaAds::state.FBPauseFill = true;
  // Created outside the area and before it, so it stands for a button of the screen behind the
  // dialog.
  auto* resume = engine::GameObject::Create("Resume")->AddComponent<engine::Button>();
  Area(NativeAdtype::Pause, Adplacementtype::Pause);
  RunFor(2.1);
  EXPECT_FALSE(resume->interactable);
  // The ad loads shortly after the request; 2 s after its success step the buttons come back,
  // well before the 7-s limit.
  RunFor(3);
  // Only 5.1 s have run in total, so the 7-s limit cannot be what unlocked the button.
  EXPECT_TRUE(resume->interactable);
}

TEST_F(NativePanel, ItsTapLeadsToTheRewardedVideoScreenWhichLeadsBack) {
  const std::string assets = std::string(ROBOCITY_SOURCE_DIR) + "/assets";
  // The scene change uses the project's real build list and templates, so both are set before
  // NextScene is called.
  engine::SceneManager::SetBuildList(engine::BuildList::Load(assets + "/build_list.json"));
  engine::Templates::SetFolder(assets + "/templates");
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  NativeAdTest* area = Area(NativeAdtype::Simple, Adplacementtype::Pause);
  area->NextScene();
  Frames(2);
  // The streamed lambda runs only if the assertion fails, and then adds the whole log to the
  // message.
  ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), "RewardedVideoAdScene") << [&] {
    std::string lines;
    for (const auto& line : log->Lines()) lines += line.text + "\n";
    return lines;
  }();
  engine::GameObject::Find("Canvas/BackButton")->GetComponent<engine::Button>()->Press();
  Frames(2);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "MainMenu");
}

}  // namespace
}  // namespace houseadstest
