// Fixture of the mediation manager's tests: the whole ad-manager object (the manager and all six
// adapters) on the simulated networks, orders set per test, and counts of what a call asked the
// networks for and reported.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "adsdk/ad_ids.hpp"
#include "mediation/ads_fb_banner_controller.hpp"
#include "mediation/ads_fb_interstitial_controller.hpp"
#include "mediation/ads_fb_reward_video_controller.hpp"
#include "mediation/ads_manager_main_menu.hpp"
#include "mediation/ads_unity_ads_controller.hpp"
#include "mediation/unity_banner.hpp"
#include "mediation_fixture.hpp"
#include "sdk/ads/full_screen_ad.hpp"
#include "sdk/analytics/analytics_journal.hpp"

namespace mediationtest {

class ManagerTest : public AdapterTest {
 protected:
  void SetUp() override {
    AdapterTest::SetUp();
    auto& ids = OrvAdSdk::AdIDs::state;
    ids.AdmobVideoID = "admob-video";
    ids.AdmobInterID = "admob-inter";
    ids.AdmobInter_HighID = "admob-inter-high";
    ids.AdmobInter_CustomID = "admob-inter-custom";
    ids.AdmobNormalBannerID = "admob-normal";
    ids.AdmobBannerID = "admob-smart";
    ids.FBInter_CustomID = "fb-inter-custom";
    ids.FBInterID = "fb-inter";
    ids.FBInter_AllID = "fb-inter-all";
    ids.FBVideoID_Custom = "fb-video-custom";
    ids.FBVideoID = "fb-video";
    ids.FBVideoID_All = "fb-video-all";
    ids.FBBannerID = "fb-banner";
    ids.UnityAdID = "1234567";
  }

  // Adds the adapters and lets their first loads finish under `profile`.
  void StartAdapters(const char* profile) {
    Profile(profile);
    admob = adManager->AddComponent<AdsManagerMainMenu>();
    fbInterstitial = adManager->AddComponent<AdsFBInterstitialController>();
    fbBanner = adManager->AddComponent<AdsFB_BannerController>();
    fbVideo = adManager->AddComponent<AdsFB_RewardVideoController>();
    unity = adManager->AddComponent<AdsUnityAdsController>();
    unityBanner = adManager->AddComponent<UnityBanner>();
    RunFor(2);
  }

  // The order of placement `mp_id`, as the configuration's comma-separated list fills it.
  static void Order(int mp_id, const std::string& names) {
    std::stringstream list(names);
    std::string name;
    int position = 0;
    while (std::getline(list, name, ',')) {
      OrvAdSdk::KestrovaAds::state.ni.addata(mp_id, name, position++);
    }
  }

  // Requests journalled so far by one network and format; tests take the difference over a call.
  static int RequestCount(Network network, Format format) {
    return static_cast<int>(AdJournal::Of(network, format, "request").size());
  }
  // Loads asked for, counting those the network ignored because one was in progress.
  static int AskCount(Network network, Format format) {
    return RequestCount(network, format) +
           static_cast<int>(AdJournal::Of(network, format, "ignored").size());
  }
  static std::vector<std::string> Events() {
    return sdk::analytics::AnalyticsJournal::EventNames(sdk::analytics::kEventsService);
  }
  static int EventCount(const std::string& name) {
    const auto events = Events();
    return static_cast<int>(std::count(events.begin(), events.end(), name));
  }

  AdsManagerMainMenu* admob = nullptr;
  AdsFBInterstitialController* fbInterstitial = nullptr;
  AdsFB_BannerController* fbBanner = nullptr;
  AdsFB_RewardVideoController* fbVideo = nullptr;
  AdsUnityAdsController* unity = nullptr;
  UnityBanner* unityBanner = nullptr;
};

// Nothing fills anywhere, and answers take long enough that none arrives inside a test's call.
inline constexpr const char* kNothingFills =
    R"({"admob": {"fill": false, "latency": 3}, "audience": {"fill": false, "latency": 3},
        "unityads": {"fill": false, "latency": 3}})";

}  // namespace mediationtest
