// The splash controller in the real splash scene, with its boot sequence already over
// (`onetimecall` cleared), so each test drives one part: the ad layer's start and home-ad choice
// against recording stand-ins of the later ad components, the scene timer, and the icon chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adsdk/ad_ids.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "adsdk/string_cipher.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "engine/data/build_list.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/data/templates.hpp"
#include "engine/images/image_conversion.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/math/random.hpp"
#include "houseads/full_inster_image_controller.hpp"
#include "houseads/full_inster_image_saver.hpp"
#include "houseads/native_ad_area.hpp"
#include "houseads/popup_view.hpp"
#include "mediation/ads_fb_interstitial_controller.hpp"
#include "mediation/ads_main_manager_controller.hpp"
#include "mediation/ads_manager_main_menu.hpp"
#include "sdk/ads/ad_journal.hpp"
#include "sdk/analytics/analytics_journal.hpp"
#include "sdk/analytics/app_events.hpp"
#include "services/a_game_utils.hpp"
#include "startup/ads_consent_first_controller.hpp"
#include "startup/keep_across_scenes.hpp"
#include "startup/kestronelocal.hpp"
#include "startup/privacy_text_getter.hpp"
#include "startup_fixture.hpp"
#include "tests/engine/loopback_http_server.hpp"

namespace {

using engine::GameObject;
using OrvAdSdk::KestrovaAds;
using startuptest::kSources;

// A small promotion icon as a PNG file's bytes.
std::string IconPng() {
  engine::Texture2D texture(4, 4);
  const std::vector<std::uint8_t> bytes = engine::ImageConversion::EncodeToPNG(texture);
  return {bytes.begin(), bytes.end()};
}

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// A picture saver whose first picture is as the test says (no downloads of its own).
class PreparedSaver : public FuLLInster_ImageSaver {
 public:
  void Start() override {}
};

class RecordingPopupView : public PopupView {
 public:
  void OnDialogPopUp() override { Calls().push_back("OnDialogPopUp"); }
  void FullScreenAd() override { Calls().push_back("FullScreenAd"); }
  void HomeAd() override { Calls().push_back("HomeAd"); }
};

class SplashController : public startuptest::StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    Calls().clear();
    engine::Application::SetPersistentDataPath((scratch / "data").string());
    std::filesystem::create_directories(scratch / "data");
    engine::SceneManager::SetBuildList(
        engine::BuildList::Load((kSources / "build_list.json").string()));
    engine::Templates::SetFolder((kSources / "templates").string());
    Kestronelocal::state.onetimecall = false;
    engine::SceneManager::LoadNow(1);
    Frames(1);
    splash = GameObject::FindWithTag("MainCamera")->GetComponent<Kestronelocal>();
    ASSERT_NE(splash, nullptr);
  }

  // The house-ad components, as later work will put them there (the ad manager brings the
  // network adapters).
  void ProvideAdComponents(bool firstPictureReady) {
    auto* holder = GameObject::Create("AdComponents");
    PopupView::state.PopupView_ins = holder->AddComponent<RecordingPopupView>();
    auto* saver = holder->AddComponent<PreparedSaver>();
    saver->is_firstAvailable = firstPictureReady;
    FuLLInster_ImageSaver::state.instance = saver;
  }
  void StartAdLayer() {
    Kestronelocal::state.fourthcheck = true;
    splash->NetConnected = true;
    splash->loadstart_upads();
  }
  [[nodiscard]] std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const auto& line : log->Lines()) lines.push_back(line.text);
    return lines;
  }

  Kestronelocal* splash = nullptr;
};

struct HomeAdCase {
  const char* name;
  bool nativePopup, fullScreen, pictureReady, disableStartApp;
  std::vector<std::string> calls;
  const char* line;
  float timeScale;
  bool nativePanelShown;  // after the delayed steps had 2 s to run
};

class HomeAdChoice : public SplashController, public ::testing::WithParamInterface<HomeAdCase> {};

TEST_P(HomeAdChoice, FollowsTheConfigurationFlags) {
  const HomeAdCase& row = GetParam();
  KestrovaAds::state.AD_NativePopupFlag = row.nativePopup;
  KestrovaAds::state.AD_FullScreenHomeFlag = row.fullScreen;
  KestrovaAds::state.AD_DisableStartApp = row.disableStartApp;
  KestrovaAds::state.AdmobFill = true;
  ProvideAdComponents(row.pictureReady);
  StartAdLayer();
  Frames(130);

  EXPECT_EQ(Calls(), row.calls);
  // The ad caching asked both networks for an interstitial.
  using sdk::ads::AdJournal;
  EXPECT_FALSE(
      AdJournal::Of(sdk::ads::Network::AdMob, sdk::ads::Format::Interstitial, "request").empty());
  EXPECT_FALSE(AdJournal::Of(sdk::ads::Network::Audience, sdk::ads::Format::Interstitial, "request")
                   .empty());
  EXPECT_TRUE(log->Contains(row.line)) << row.line;
  EXPECT_EQ(engine::Time::timeScale(), row.timeScale);
  EXPECT_EQ(splash->fbnativemedium->activeSelf(), row.nativePanelShown);
  EXPECT_EQ(NativeAdTest::state.native_Start, row.nativePanelShown);
  EXPECT_TRUE(splash->GifHandlerObj->activeSelf());
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  using sdk::analytics::AnalyticsJournal;
  EXPECT_EQ(AnalyticsJournal::EventNames(sdk::analytics::kEventsService),
            std::vector<std::string>{"Consent Check"});
  // The app-events SDK was started here, so only its completion reports the level event.
  EXPECT_EQ(AnalyticsJournal::EventNames(sdk::analytics::kAppEventsService),
            std::vector<std::string>{"fb_mobile_level_achieved"});
}

INSTANTIATE_TEST_SUITE_P(
    Splash, HomeAdChoice,
    ::testing::Values(
        HomeAdCase{
            "NativePopup", true, true, true, false, {"OnDialogPopUp"}, " native true", 0.0f, false},
        HomeAdCase{"FullScreenPicture",
                   false,
                   true,
                   true,
                   false,
                   {"FullScreenAd"},
                   "FULL HOME ADD =============================",
                   0.0f,
                   false},
        HomeAdCase{"NativePanelWhenStartAppIsOff",
                   false,
                   false,
                   false,
                   true,
                   {},
                   "fbnative =============================",
                   1.0f,
                   true},
        // The splash ad is asked for on Android only; the native panel follows FullAd.
        HomeAdCase{"StartAppThenNativePanel",
                   false,
                   false,
                   false,
                   false,
                   {},
                   "startApp =============================",
                   1.0f,
                   true},
        HomeAdCase{"FullScreenPictureNotReady",
                   false,
                   true,
                   false,
                   false,
                   {},
                   "startApp =============================",
                   1.0f,
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplashController, StartAppStepRecordsItsIdentifierAndTheNativePanelFollows) {
  OrvAdSdk::AdIDs::state.StartAppID = "start-42";
  ProvideAdComponents(false);
  StartAdLayer();
  EXPECT_TRUE(Kestronelocal::state.StartAppCalled);
  EXPECT_EQ(engine::PlayerPrefs::GetString("StartAppID"), "start-42");
  Frames(59);
  EXPECT_FALSE(splash->fbnativemedium->activeSelf()) << "FullAd runs 1 s after the StartApp step";
  Frames(4);
  EXPECT_TRUE(splash->fbnativemedium->activeSelf());
  EXPECT_FALSE(splash->disclamerText->activeSelf());
}

// The ad manager brings the network adapters, so the ad caching reaches them; the home ad's
// components are still missing, which is the start's one error line. The ad manager outlives the
// splash, and a second start does nothing.
TEST_F(SplashController, AdLayerStartsTheAdaptersOnOneAdManagerThatOutlivesTheSplash) {
  StartAdLayer();
  splash->loadstart_upads();
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  EXPECT_TRUE(Kestronelocal::state.admanagercreated);
  EXPECT_TRUE(splash->GifHandlerObj->activeSelf());
  EXPECT_TRUE(AdsManagerMainMenu::state.instance);
  EXPECT_TRUE(AdsFBInterstitialController::state.instance);
  EXPECT_TRUE(AdsMainManagerController::state.instance);
  EXPECT_EQ(engine::Object::FindObjectsOfType<KeepAcrossScenes>().size(), 1u);
  engine::SceneManager::LoadNow(4);
  Frames(2);
  EXPECT_EQ(engine::Object::FindObjectsOfType<KeepAcrossScenes>().size(), 1u);
}

TEST_F(SplashController, HomeAdStepsWithoutTheirComponentsReportTheFailure) {
  KestrovaAds::state.AD_FullScreenHomeFlag = true;
  Kestronelocal::state.admanagercreated = true;
  splash->FullAd();
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  splash->ShowStartApp();
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Ads Not Initialized", "Ads Not Initialized"}));
  EXPECT_TRUE(log->Contains("ShowStartApp*****************"));
}

// Offline, the configuration SDK starts no download and reports it; the splash then hides its
// home-ad panel itself.
TEST_F(SplashController, StageDownloadWithoutAConnectionHidesTheHomeAdPanel) {
  splash->StopAllCoroutines();  // the connectivity probe would hide the panel too
  splash->panelhomead->SetActive(true);
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  Kestronelocal::xmltype = XML::AGlobal;
  KestrovaAds::state.AUR = "http://127.0.0.1:1/account.xml";
  Kestronelocal::state.onetimecall = true;
  splash->firstcheck = true;
  Frames(1);
  EXPECT_TRUE(KestrovaAds::state.HaltEverything);
  EXPECT_TRUE(log->Contains("ORV SDK::Internet not Available. Dont Expect any ads."));
  EXPECT_FALSE(splash->panelhomead->activeSelf());
}

TEST_F(SplashController, TimerStandsStillAtTimeScaleZeroAndGrowsByExtensions) {
  splash->setnextscentimer(5.0f);
  EXPECT_EQ(splash->scenetime, 30.0f);
  const float before = splash->time;
  engine::Time::SetTimeScale(0.0f);
  Frames(120);
  EXPECT_EQ(splash->time, before);
  engine::Time::SetTimeScale(1.0f);
  Frames(60 * 29);
  EXPECT_FALSE(log->Contains("nextscene"));
  Frames(60 * 2);
  EXPECT_TRUE(log->Contains("nextscene"));
  Frames(61);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), Kestronelocal::kMainMenuScene);
}

// A splash whose loading bar or native panel is broken still leaves on its timer.
TEST_F(SplashController, TimedExitLeavesEvenWithoutItsLoadingBar) {
  splash->LoadingBar.Reset();
  NativeAdTest::state.NativeLoaded = true;
  Frames(60 * 27);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), Kestronelocal::kMainMenuScene);
  // The splash's one failure; the main menu's ad steps find no ad manager here and log their own.
  std::vector<std::string> splashErrors;
  for (const auto& line : log->Lines())
    if (line.level == engine::LogLevel::Error && line.scene == "Splash" &&
        !line.text.starts_with("FirebaseApp is"))
      splashErrors.push_back(line.text);
  EXPECT_EQ(splashErrors, std::vector<std::string>{"Ads Not Initialized"});
}

// Serves the files of one folder on loopback.
class FolderServer {
 public:
  explicit FolderServer(std::filesystem::path folder)
      : folder_(std::move(folder)), server_([this](httplib::Server& s, const std::atomic<bool>&) {
          s.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            const auto file = folder_ / req.path.substr(1);
            if (!std::filesystem::exists(file)) {
              res.status = 404;
              return;
            }
            res.set_content(startuptest::ReadFile(file), "image/png");
          });
        }) {}
  [[nodiscard]] std::string Url(const std::string& path) const { return server_.Url(path); }

 private:
  std::filesystem::path folder_;
  enginetest::LoopbackHttpServer server_;
};

// The chain skips cached and unusable names, links that are no web address and bodies that are
// no picture (never cached, so a later launch fetches them again), and stops at the first link
// that cannot be fetched.
TEST_F(SplashController, IconChainSkipsCachedAndUnsafeNamesAndNonPicturesAndStopsAtAFailedFetch) {
  const auto icons = scratch / "icons";
  std::filesystem::create_directories(icons);
  const std::string png = IconPng();
  std::ofstream(icons / "com.sample.fresh.png", std::ios::binary) << png;
  std::ofstream(icons / "com.sample.local.png", std::ios::binary) << png;
  std::ofstream(icons / "com.sample.page.png") << "<html>sign in to the wifi</html>";
  std::ofstream(scratch / "data" / "com.sample.cached.png", std::ios::binary) << png;
  FolderServer server(icons);
  const std::string local = "file://" + (icons / "com.sample.local.png").string();
  KestrovaAds::state.arrpackages = {};
  KestrovaAds::state.arrpackages[0] = server.Url("/com.sample.cached.png");
  KestrovaAds::state.arrpackages[1] = server.Url("/..hidden.png");
  KestrovaAds::state.arrpackages[2] = local;
  KestrovaAds::state.arrpackages[3] = server.Url("/com.sample.page.png");
  KestrovaAds::state.arrpackages[4] = server.Url("/com.sample.fresh.png");
  KestrovaAds::state.arrpackages[5] = server.Url("/com.sample.missing.png");
  KestrovaAds::state.arrpackages[6] = server.Url("/com.sample.never.png");
  std::ofstream(icons / "com.sample.never.png", std::ios::binary) << png;
  splash->loadAddsicon();
  Frames(30);

  EXPECT_EQ(startuptest::ReadFile(scratch / "data" / "com.sample.cached.png"), png);
  EXPECT_FALSE(std::filesystem::exists(scratch / "data" / "com.sample.local.png"));
  EXPECT_EQ(log->Count("house ad link refused (not http or https): " + local), 1);
  EXPECT_FALSE(std::filesystem::exists(scratch / "data" / "com.sample.page.png"));
  EXPECT_TRUE(log->ContainsPart("house picture skipped: " + server.Url("/com.sample.page.png")));
  EXPECT_EQ(startuptest::ReadFile(scratch / "data" / "com.sample.fresh.png"), png);
  EXPECT_FALSE(std::filesystem::exists(scratch / "data" / "com.sample.never.png"));
  EXPECT_EQ(splash->iterateicon, 5);
  EXPECT_TRUE(log->Contains("Internet not connected-- couldnot find icon"));
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The loading label rotates through every line of the text, carriage returns and empty lines
// included, first 1 s after the text arrives and then every 2 s.
TEST_F(SplashController, LoadingTextKeepsEveryLineAndRotatesOnItsSchedule) {
  // The lines are picked from the run's seeded draws, so every run of this test sees the same.
  engine::Random::Seed(3);
  splash->scenetime = 1e6f;
  splash->CancelInvoke("loadstrings");
  UseShippedFolder(scratch, "Robocity");
  std::ofstream(scratch / "LoadText.txt") << EncryptStringSample::StringCipher::Encrypt(
      "one\r\n\ntwo", AGameUtils::state.Cipher_Passwords);
  splash->load_Text->SetText("scene text");
  splash->onload_textdata();
  Frames(3);
  EXPECT_EQ(splash->loading_Words, (std::vector<std::string>{"one\r", "", "two"}));
  Frames(50);
  EXPECT_EQ(splash->load_Text->text, "scene text") << "the first line waits 1 s";
  Frames(12);
  std::vector<std::string> seen = {splash->load_Text->text};
  for (int change = 0; change < 60; ++change) {
    splash->load_Text->SetText("between");
    Frames(108);
    EXPECT_EQ(splash->load_Text->text, "between") << "the next line waits 2 s";
    Frames(12);
    seen.push_back(splash->load_Text->text);
  }
  for (const char* word : {"one\r...", "...", "two..."}) {
    EXPECT_NE(std::find(seen.begin(), seen.end(), word), seen.end()) << word;
  }
  for (const std::string& text : seen) {
    EXPECT_TRUE(text == "one\r..." || text == "..." || text == "two...") << text;
  }
}

TEST_F(SplashController, AndroidPrefetchesOnlyBackFilledLinks) {
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  const std::string png = IconPng();
  std::ofstream(scratch / "com.sample.one.png", std::ios::binary) << png;
  FolderServer server(scratch);
  KestrovaAds::state.arlist = {server.Url("/com.sample.one.png")};
  splash->loadAddsicon();
  Frames(10);
  EXPECT_FALSE(std::filesystem::exists(scratch / "data" / "com.sample.one.png"));
  KestrovaAds::state.isBackFilledEnabled = true;
  splash->loadAddsicon();
  Frames(10);
  EXPECT_EQ(startuptest::ReadFile(scratch / "data" / "com.sample.one.png"), png);
}

}  // namespace
