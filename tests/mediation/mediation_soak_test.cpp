// Soak run of the mediation layer: two hours of virtual time cycling the game's ad moments
// (pause, results, exit, banners, rewarded videos) on simulated networks that fill or fail at
// random, answer late and whose viewers watch, skip or close, with a fixed seed. After every
// moment the run checks what must never drift: rewards against finished videos, the time scale
// after each close, the event subscribers, the answers the networks have queued (an adapter that
// replaces a loading ad drops the old one's answer, so a request storm shows there), and the
// failure line.
// Each moment plays on a menu or level screen with its ad glue; now and then a house ad's cross
// closes over it, and the screen asks for its banner again. The networks' journal is held to the
// ad networks' rules: no rewarded video shows without the player's asking before it, every
// full-screen show ends in one close (or fails) before its ad is disposed, and, with pacing set,
// no full-screen ad (network or house) comes before the first delay or inside the interval. The
// first run keeps the GIF and picture lists empty (the fallback shows nothing); the second fills
// them, so the house fallback shows the GIF and picture scenes, and the player closes each with its
// cross.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/data/build_list.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/data/templates.hpp"
#include "engine/images/image_conversion.hpp"
#include "engine/io/file.hpp"
#include "engine/platform/application.hpp"
#include "engine/ui/button.hpp"
#include "houseads/full_inster_image_saver.hpp"
#include "houseads/my_gif_handler.hpp"
#include "manager_fixture.hpp"
#include "mediation/ad_calling_helper.hpp"
#include "mediation/ad_load_warning.hpp"
#include "mediation/ad_pacing.hpp"
#include "menus/screen_ad_glue.hpp"

namespace mediationtest {
namespace {

using AdType = AdsMainManagerController::AdType;
using OrvAdSdk::KestrovaAds;
using sdk::ads::FullScreenAd;

constexpr double kSoakSeconds = 2 * 60 * 60;
// Waiting answers the networks may have queued at once; a request storm would pass it.
constexpr std::size_t kPendingLimit = 24;

constexpr const char* kSoakProfile = R"({
  "admob": {"fill": 0.45, "latency": [0.2, 6.0], "duration": 4,
            "interstitial": {"viewer": "close", "after": 2}},
  "audience": {"fill": 0.5, "latency": [0.2, 9.0], "duration": 4,
               "interstitial": {"viewer": "close", "after": 3}},
  "unityads": {"fill": 0.4, "latency": [0.5, 12.0], "duration": 4,
               "interstitial": {"viewer": "skip", "after": 1}}})";

constexpr const char* kViewers[] = {"watch", "skip", "close"};

class MediationSoak : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    engine::Templates::SetFolder(
        (std::filesystem::path(ROBOCITY_SOURCE_DIR) / "assets" / "templates").string());
    engine::Debug::ClearSinks();  // hours of log lines: only the failure line is counted
    engine::Debug::AddSink(failures);
    sdk::ads::AdNetworks::Seed(20261224);
    StartAdapters(kSoakProfile);
    adManager->AddComponent<AdCallingHelper>();
    Frames(1);
    Order(0, "admob,fb,unityad");
    Order(1, "admob,fb,unityad");
    Order(2, "fb,unityad");
    Order(3, "admob,fb");
    Order(4, "admob,unityad,fb");
    eventListener = sdk::analytics::AnalyticsJournal::AddListener(
        [this](const sdk::analytics::JournalEntry& entry) {
          if (entry.service != sdk::analytics::kEventsService) return;
          ++events[entry.name];
          if (entry.name == "ADShow Gif" || entry.name == "ADShow fullscreen") {
            FullScreenShown(engine::Time::unscaledTime());
          }
        });
  }
  void TearDown() override {
    if (!data.empty()) std::filesystem::remove_all(data);
    sdk::analytics::AnalyticsJournal::RemoveListener(eventListener);
    engine::Templates::ResetClassState();
    ManagerTest::TearDown();
  }

  // Takes in the journal since the last look: requests, shows and finished videos, each entry
  // checked against the rules.
  void ReadJournal() {
    for (const auto& entry : AdJournal::Entries()) {
      const std::string kind = std::string(sdk::ads::NameOf(entry.network)) + " " +
                               std::string(sdk::ads::NameOf(entry.format));
      const bool fullScreen =
          entry.format == Format::Interstitial || entry.format == Format::Rewarded;
      if (entry.op == "request") {
        ++requests;
      } else if (entry.op == "show" && fullScreen) {
        ++shows[kind];
        ASSERT_FALSE(onScreen.count(kind))
            << kind << " shown again before its close at " << entry.t;
        onScreen.insert(kind);
        if (entry.format == Format::Rewarded) {
          ++rewardedShows;
          ASSERT_LE(rewardedShows, rewardedAsks)
              << "a rewarded video nobody asked for at " << entry.t;
        } else {
          FullScreenShown(entry.t);
        }
      } else if (entry.op == "close" && fullScreen) {
        ASSERT_EQ(onScreen.erase(kind), 1u) << kind << " closed without a show at " << entry.t;
      } else if ((entry.op == "dispose" || entry.op == "destroy") && fullScreen) {
        // An ad on screen is disposed only once it has closed: its close reaches the adapter.
        ASSERT_FALSE(onScreen.count(kind)) << kind << " disposed while on screen at " << entry.t;
      } else if (entry.op == "reward") {
        ++finishedVideos;
      }
    }
    AdJournal::state = {};
  }
  // A full-screen ad (network or house) came up at `t`: never before the first delay nor inside
  // the interval since the one before.
  void FullScreenShown(double t) {
    const auto& ids = OrvAdSdk::AdIDs::state;
    ASSERT_GE(t + 1e-6, ids.FullScreenFirstDelaySeconds) << "before the first delay";
    ASSERT_GE(t - lastFullScreen + 1e-6, ids.FullScreenIntervalSeconds)
        << "inside the interval at " << t << ", the last at " << lastFullScreen;
    lastFullScreen = t;
    ++fullScreenShows;
  }

  // Runs the frames of one moment; whenever a full-screen ad leaves the screen the time scale is
  // what it was when the ad came up.
  void RunMoment(double seconds) {
    const double end = engine::Time::unscaledTime() + seconds;
    bool showing = FullScreenAd::IsShowing();
    float scaleAtShow = engine::Time::timeScale();
    while (engine::Time::unscaledTime() < end) {
      engine::Engine::Step();
      const bool now = FullScreenAd::IsShowing();
      if (now && !showing) scaleAtShow = engine::Time::timeScale();
      if (!now && showing) {
        ++closes;
        ASSERT_EQ(engine::Time::timeScale(), scaleAtShow)
            << "after a close at " << engine::Time::unscaledTime();
      }
      showing = now;
      if (engine::Time::frameCount() % 30 == 0) CloseHouseAds();
    }
  }

  void Interstitial(AdType type, float timeScale) {
    engine::Time::SetTimeScale(timeScale);
    AdLoadWarning::Instance()->CallAdWarning(type);
    RunMoment(12);
    engine::Time::SetTimeScale(1.0f);  // the screen's own resume
  }

  void Banner() {
    manager->Load_Banner_Ad();
    RunMoment(8);
    manager->hide_Banner();
    manager->hide_Banner();
  }

  void RewardedVideo() {
    const char* viewer = kViewers[static_cast<int>(sdk::ads::AdNetworks::Draw() * 3)];
    const std::string fragment =
        std::string(R"({"rewarded": {"viewer": ")") + viewer + R"(", "after": 1.5}})";
    sdk::ads::AdNetworks::MergeProfile(
        nlohmann::json::parse(std::string(R"({"admob": )") + fragment + R"(, "audience": )" +
                              fragment + R"(, "unityads": )" + fragment + "}"),
        "soak");
    // The reward caller replaces its subscriber before every video; the player asks.
    ++rewardedAsks;
    AdsMainManagerController::removeall_rewardevent();
    AdsMainManagerController::state.videocomplete.Add(
        [this](const engine::Object*, const ManagerEvent::Args&) { ++rewards; });
    manager->loadReward_VideoAd();
    RunMoment(14);
  }

  // With house ads on: the real GIF and picture scenes, one GIF loaded and one picture cached.
  void HouseAdsOn() {
    const auto assets = std::filesystem::path(ROBOCITY_SOURCE_DIR) / "assets";
    engine::SceneManager::SetBuildList(
        engine::BuildList::Load((assets / "build_list.json").string()));
    data = std::filesystem::temp_directory_path() / ("soak-house-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    engine::Application::SetPersistentDataPath(data.string());
    engine::Texture2D picture(16, 9);
    engine::File::WriteAllBytes(data / "com.example.full%fullinster.png",
                                engine::ImageConversion::EncodeToPNG(picture));
    KestrovaAds::state.isBackFilledEnabled = true;
    KestrovaAds::state.arlistgif = {"http://127.0.0.1:9/com.example.gif.gif"};
    KestrovaAds::state.arlistfullinster = {"http://127.0.0.1:9/com.example.full.png"};
    auto* houseAds = engine::GameObject::Create("HouseAds");
    auto* gifs = houseAds->AddComponent<MyGifHandler>();
    gifs->Gifs.AddGif("com.example.gif", 0,
                      {MyGifFrame{std::make_shared<engine::Texture2D>(4, 4), 0.1f}}, 1, 4, 4);
    houseAds->AddComponent<ReadySaver>();
  }
  // The player closes a house ad on screen with its cross.
  void CloseHouseAds() {
    for (const char* cross : {"GifAdCanvas/CloseButton", "PictureAdCanvas/CloseButton"}) {
      if (engine::GameObject* button = engine::GameObject::Find(cross)) {
        if (button->activeInHierarchy()) {
          button->GetComponent<engine::Button>()->Press();
          ++houseCloses;
        }
      }
    }
  }

  // Cycles random ad moments on random screens for `seconds` of virtual time, checking after
  // each what must never drift; prints the run's figures.
  void Soak(double seconds) {
    while (engine::Time::unscaledTime() < seconds) {
      // The screen of this moment: the main menu or a level screen, with its ad glue.
      auto* screen = engine::GameObject::Create("Screen");
      if (sdk::ads::AdNetworks::Draw() < 0.5) {
        screen->AddComponent<MainMenuPrefab>();
      } else {
        screen->AddComponent<LevelPlayerPrefab>();
      }
      Frames(1);
      ASSERT_EQ(AdsMainManagerController::state.crossbtn.count(), 1u) << "moment " << moments;
      KestrovaAds::state.Ad_RoundRobin = sdk::ads::AdNetworks::Draw() < 0.5;
      KestrovaAds::state.BannerAd_RoundRobin = sdk::ads::AdNetworks::Draw() < 0.5;
      KestrovaAds::state.VideoAd_RoundRobin = sdk::ads::AdNetworks::Draw() < 0.5;
      switch (static_cast<int>(sdk::ads::AdNetworks::Draw() * 5)) {
        case 0:
          Interstitial(AdType::SELECTION, 0.0f);  // pause
          break;
        case 1:
          Interstitial(AdType::GP, 0.0f);  // results
          break;
        case 2:
          Interstitial(AdType::EXIT, 1.0f);
          break;
        case 3:
          Banner();
          break;
        default:
          RewardedVideo();
          break;
      }
      if (HasFatalFailure()) return;
      if (sdk::ads::AdNetworks::Draw() < 0.25) {
        // A house ad closed with its cross over a screen without banners: the screen's banner
        // request follows at once.
        manager->hide_Banner();
        manager->hide_Banner();
        const int before = events["First Banner"];
        AdsMainManagerController::raise_fullinster_crossbtn_Event();
        ++crosses;
        bannersAfterCross += events["First Banner"] - before;
        RunMoment(4);
        if (HasFatalFailure()) return;
      }
      engine::Object::Destroy(screen);
      Frames(1);
      ++moments;
      ReadJournal();
      if (HasFatalFailure()) return;
      ASSERT_EQ(rewards, finishedVideos) << "moment " << moments;
      ASSERT_LE(AdsMainManagerController::state.videocomplete.count(), 1u);
      ASSERT_EQ(AdsMainManagerController::state.crossbtn.count(), 0u);
      ASSERT_LE(sdk::ads::AdNetworks::pending(), kPendingLimit) << "moment " << moments;
      ASSERT_EQ(failures->Count("Ads Not Initialized"), 0) << "moment " << moments;
    }

    // The figures of the run, for the record.
    std::printf("soak: %.0f s of virtual time in %ld frames\n", engine::Time::unscaledTime(),
                static_cast<long>(engine::Time::frameCount()));
    std::printf(
        "soak: %d moments, %d requests, %d full-screen closes, %d videos finished, %d rewards, "
        "%d house-ad crosses\n",
        moments, requests, closes, finishedVideos, rewards, crosses);
    for (const auto& [what, count] : shows) std::printf("soak: shows %s %d\n", what.c_str(), count);
    for (const char* name :
         {"ADShow Admob", "ADShow Facebook", "ADShow UnityAD", "ADShow Not AT ALL", "First Banner",
          "NotATALL Banner", "First RewardVideo Call", "RewardVideo StartApp", "Video Reward"}) {
      std::printf("soak: event %s %d\n", name, events[name]);
    }
  }

  int moments = 0;
  int crosses = 0;
  int bannersAfterCross = 0;

  struct ReadySaver : FuLLInster_ImageSaver {
    void Start() override { is_firstAvailable = is_iterationdone = true; }
  };

  std::filesystem::path data;
  std::set<std::string> onScreen;  // "network format" of the full-screen ads up
  int rewardedAsks = 0;
  int rewardedShows = 0;
  double lastFullScreen = -1e9;
  int fullScreenShows = 0;
  int houseCloses = 0;
  std::shared_ptr<engine::CaptureLogSink> failures = std::make_shared<engine::CaptureLogSink>();
  int eventListener = 0;
  int requests = 0;
  std::map<std::string, int> shows;
  std::map<std::string, int> events;
  int finishedVideos = 0;
  int rewards = 0;
  int closes = 0;
};

TEST_F(MediationSoak, HoursOfAdMomentsKeepRewardsTimeScaleSubscribersAndLoadsInBounds) {
  Soak(kSoakSeconds);
  if (HasFatalFailure()) return;
  EXPECT_GT(moments, 400);
  EXPECT_GT(finishedVideos, 0);
  EXPECT_GT(events["ADShow Not AT ALL"], 0);
  EXPECT_GT(crosses, 50);
  EXPECT_EQ(bannersAfterCross, crosses);
}

// The same moments with the operator's pacing: the interstitials asked for inside the interval
// show nothing, and the rewarded videos still come whenever the player asks.
TEST_F(MediationSoak, WithPacingNoFullScreenAdComesInsideTheIntervalAndRewardedOnesStillDo) {
  auto& ids = OrvAdSdk::AdIDs::state;
  ids.FullScreenFirstDelaySeconds = 60;
  ids.FullScreenIntervalSeconds = 90;
  Soak(kSoakSeconds / 2);
  if (HasFatalFailure()) return;
  EXPECT_GT(fullScreenShows, 20);
  EXPECT_LE(fullScreenShows, static_cast<int>(kSoakSeconds / 2 / 90) + 1);
  EXPECT_GT(rewardedShows, 20);
  EXPECT_TRUE(failures->ContainsPart("Ad pacing: ")) << "no ask came inside the interval";
}

TEST_F(MediationSoak, HouseAdsShowAndCloseWithTheirCrossAcrossTheFallbacks) {
  HouseAdsOn();
  int crossCalls = 0;
  AdsMainManagerController::state.crossbtn.Add(
      [&](const engine::Object*, const ManagerEvent::Args&) { ++crossCalls; });
  int moments = 0;
  while (engine::Time::unscaledTime() < kSoakSeconds / 4) {
    switch (static_cast<int>(sdk::ads::AdNetworks::Draw() * 3)) {
      case 0:
        Interstitial(AdType::SELECTION, 0.0f);
        break;
      case 1:
        Interstitial(AdType::GP, 0.0f);
        break;
      default:
        Interstitial(AdType::EXIT, 1.0f);
        break;
    }
    if (HasFatalFailure()) return;
    CloseHouseAds();
    Frames(2);
    ++moments;
    ReadJournal();
    if (HasFatalFailure()) return;
    ASSERT_EQ(crossCalls, houseCloses) << "moment " << moments;
    ASSERT_EQ(failures->Count("Ads Not Initialized"), 0) << "moment " << moments;
    // A closed house ad leaves no scene of its own behind.
    ASSERT_FALSE(engine::SceneManager::GetSceneByBuildIndex(2).isLoaded()) << "moment " << moments;
    ASSERT_FALSE(engine::SceneManager::GetSceneByBuildIndex(3).isLoaded()) << "moment " << moments;
  }
  std::printf("soak: %d moments, %d house-ad closes, GIF shows %d, picture shows %d\n", moments,
              houseCloses, events["ADShow Gif"], events["ADShow fullscreen"]);
  EXPECT_GT(events["ADShow Gif"], 0);
  EXPECT_GT(events["ADShow fullscreen"], 0);
  EXPECT_EQ(houseCloses, events["ADShow Gif"] + events["ADShow fullscreen"]);
}

}  // namespace
}  // namespace mediationtest
