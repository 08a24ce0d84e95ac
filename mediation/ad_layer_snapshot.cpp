/*
 * Gathers the ad layer's current state into one JSON object for inspection. AdLayerSnapshot builds
 * it from a helper per larger section, and those read the static state and the current instances
 * of the mediation classes. A missing manager or adapter is written as null under its usual key,
 * so a reader can tell absent from idle. RegisterScenarioSteps makes the same snapshot available
 * as a scenario step, which writes it to the trace.
 */
#include "mediation/ad_layer_snapshot.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "adsdk/ad_ids.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/trace.hpp"
#include "engine/scenario/scenario.hpp"
#include "mediation/ad_calling_helper.hpp"
#include "mediation/ad_consent.hpp"
#include "mediation/ad_pacing.hpp"
#include "mediation/ads_fb_banner_controller.hpp"
#include "mediation/ads_fb_interstitial_controller.hpp"
#include "mediation/ads_fb_reward_video_controller.hpp"
#include "mediation/ads_main_manager_controller.hpp"
#include "mediation/ads_manager_main_menu.hpp"
#include "mediation/ads_unity_ads_controller.hpp"
#include "mediation/unity_banner.hpp"
#include "sdk/ads/ad_journal.hpp"
#include "sdk/audience/audience_network.hpp"
#include "sdk/unityads/advertisement.hpp"

namespace mediation {
namespace {

using nlohmann::json;
using OrvAdSdk::KestrovaAds;

// Pairs the mp_id that InOrder is asked for with the key used in the output. A placement without a
// row here does not appear in the snapshot, and the array size has to grow with the rows.
constexpr std::array<std::pair<int, const char*>, 9> kPlacements = {{{0, "selection"},
                                                                     {1, "gameplay"},
                                                                     {2, "exit"},
                                                                     {3, "banner"},
                                                                     {4, "rewarded"},
                                                                     {5, "native_loading"},
                                                                     {6, "native_splash"},
                                                                     {7, "native_panel"},
                                                                     {8, "splash"}}};

json Orders() {
  json orders = json::object();
  // Every placement gets its empty list first, so one with no networks shows as [] instead of
  // being left out.
  for (const auto& [mp_id, name] : kPlacements) orders[name] = json::array();
  // Positions are consecutive from 0, as the manager's lookup reads them.
  for (const auto& [mp_id, name] : kPlacements) {
    for (std::string& network : KestrovaAds::state.ni.idnetowrk.InOrder(mp_id)) {
      // The names are moved out of what InOrder returned. That relies on the result being a list
      // of its own; were it a reference into the configuration, taking a snapshot would empty it.
      orders[name].push_back(std::move(network));
    }
  }
  return orders;
}

// 0 the first identifier of the chain is next, 1 the second, 2 the last.
int ChainStage(bool check1, bool check2) {
  // This counts the flags that are set: true and false give 1, and so do false and true, so the
  // stage does not say which flag it was.
  return (check1 ? 1 : 0) + (check2 ? 1 : 0);
}

json Pacing() {
  const OrvAdSdk::AdIDs::State& ids = OrvAdSdk::AdIDs::state;
  const std::optional<double> next = AdPacing::SecondsToNext();
  // JSON has no infinity or NaN, so a lastShow that is not finite is written as null below, as is
  // an absent time to the next show.
  const double last = AdPacing::state.lastShow;
  return {{"interval_seconds", ids.FullScreenIntervalSeconds},
          {"first_delay_seconds", ids.FullScreenFirstDelaySeconds},
          {"session_cap", ids.FullScreenSessionCap},
          {"full_screen_shows", AdPacing::state.shows},
          {"last_show_at", std::isfinite(last) ? json(last) : json(nullptr)},
          {"seconds_to_next", next ? json(*next) : json(nullptr)}};
}

json Manager() {
  const AdsMainManagerController* m = AdsMainManagerController::state.instance.Get();
  if (m == nullptr) return nullptr;
  // The position is the running count wrapped to the number of networks: a count of 7 with 3
  // networks gives 1. With no networks the divisor becomes 1, which avoids a division by zero and
  // gives 0.
  return {{"count_Network", m->count_Network},
          {"position", m->count_Network % (m->total_AdNetwork > 0 ? m->total_AdNetwork : 1)},
          {"max_attempt", m->max_attempt},
          {"total_attempt", m->total_attempt},
          {"lastattempt", m->lastattempt},
          {"countlastattempt", m->countlastattempt},
          {"lasttotalattempt", m->lasttotalattempt},
          {"ban_attempt", m->banner_rotation_state()},
          {"banner_flags",
           {{"is_admobbaner", m->is_admobbaner},
            {"is_facebookbaner", m->is_facebookbaner},
            {"is_unitybanner", m->is_unitybanner},
            {"is_nativebanercheck", m->is_nativebanercheck}}}};
}

json Adapters() {
  json adapters = json::object();
  const AdsManagerMainMenu* admob = AdsManagerMainMenu::state.instance.Get();
  // Both branches of the conditional must have the same type, hence json(nullptr) rather than a
  // bare nullptr; the same holds for the adapters below.
  adapters["admob"] =
      admob == nullptr
          ? json(nullptr)
          : json{{"check_interestitialAdmob", admob->check_interestitialAdmob},
                 {"check_VideoAdmob", admob->check_VideoAdmob},
                 {"checknormalbanner", admob->checknormalbanner},
                 {"checksmartbanner", admob->checksmartbanner},
                 {"checkbigbanner", admob->checkbigbanner},
                 {"is_admobban_show", admob->is_admobban_show},
                 {"IsBigBannerShowing", AdsManagerMainMenu::state.IsBigBannerShowing},
                 {"interstitial_chain_stage", ChainStage(admob->check1, admob->check2)}};
  const AdsFBInterstitialController* fb = AdsFBInterstitialController::state.instance.Get();
  adapters["audience_interstitial"] =
      fb == nullptr ? json(nullptr)
                    : json{{"isLoaded", fb->isLoaded},
                           {"chain_stage", ChainStage(fb->check1, fb->check2)},
                           {"fb_idSelector", fb->fb_idSelector},
                           {"unit", fb->interID}};
  const AdsFB_RewardVideoController* video = AdsFB_RewardVideoController::state.instance.Get();
  adapters["audience_rewarded"] =
      video == nullptr ? json(nullptr)
                       : json{{"isLoaded", video->isLoaded},
                              {"chain_stage", ChainStage(video->check1, video->check2)},
                              {"unit", video->interID}};
  const AdsFB_BannerController* banner = AdsFB_BannerController::state.instance.Get();
  // Even a single pair in double braces becomes an object, because the library reads a list of
  // pairs that start with a string as keys and values.
  adapters["audience_banner"] =
      banner == nullptr ? json(nullptr) : json{{"is_fb_bannershow", banner->is_fb_bannershow}};
  AdsUnityAdsController* unity = AdsUnityAdsController::state.instance.Get();
  adapters["unityads"] =
      unity == nullptr ? json(nullptr)
                       : json{{"video_ready", unity->is_unityadready()},
                              {"rewardedVideo_ready", unity->is_unityrewardvideo_Available()}};
  const UnityBanner* unityBanner = UnityBanner::state.BannerAds_ins.Get();
  adapters["unity_banner"] = unityBanner == nullptr
                                 ? json(nullptr)
                                 : json{{"unitybannershow", unityBanner->unitybannershow}};
  // Both values come from static state, so this section is an object even when no helper has
  // registered; "registered" then tells the two cases apart.
  adapters["ad_caller"] = {
      {"registered", static_cast<bool>(AdCallingHelper::state.AdCallingHelper_ins)},
      {"PanelActivate", AdCallingHelper::state.PanelActivate}};
  return adapters;
}

// The limit is per network, not for the whole journal. With a count of 2 and the admob entries a1,
// a2, a3 in order of time, the walk from the end takes a3 and a2, skips a1, and the reversal
// returns a2, a3.
json Journal(std::size_t count) {
  // The three lists exist from the start, so a network with no entries shows as [].
  json journal = {
      {"admob", json::array()}, {"audience", json::array()}, {"unityads", json::array()}};
  const auto& entries = sdk::ads::AdJournal::Entries();
  // Newest first while collecting, then each list turned oldest first.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    // The subscript creates a null for a name not listed above, and push_back turns that null into
    // an array.
    json& list = journal[std::string(sdk::ads::NameOf(it->network))];
    // A full list does not end the walk, because another network's list may still be short.
    if (list.size() < count) list.push_back(sdk::ads::AdJournal::ToJson(*it));
  }
  for (auto& [network, list] : journal.items()) {
    std::reverse(list.begin(), list.end());
  }
  return journal;
}

// The step's own arguments are ignored, so the snapshot uses the default number of journal
// entries.
void SnapshotStep(const engine::ScenarioStep&, engine::Scenario&) {
  engine::Trace::Event({{"event", "ad_snapshot"}, {"snapshot", AdLayerSnapshot()}});
}

}  // namespace

json AdLayerSnapshot(std::size_t journalEntries) {
  const auto& config = KestrovaAds::state;
  // The consent section puts the stored value beside what the networks hold. The two can differ,
  // for example a ConsentAd of 1 with audience_setting false, when ApplyConsent has not run since
  // the value was stored. The house lists are given by size only, which keeps their contents out
  // of the trace.
  return {{"orders", Orders()},
          {"switches",
           {{"Ad_RoundRobin", config.Ad_RoundRobin},
            {"BannerAd_RoundRobin", config.BannerAd_RoundRobin},
            {"VideoAd_RoundRobin", config.VideoAd_RoundRobin},
            {"AD_DisableStartApp", config.AD_DisableStartApp}}},
          {"house_lists",
           {{"arlistgif", config.arlistgif.size()},
            {"arlistfullinster", config.arlistfullinster.size()}}},
          {"consent",
           {{"ConsentAd", engine::PlayerPrefs::GetInt("ConsentAd")},
            {"personalised", PersonalisedAds()},
            {"audience_setting", sdk::audience::AdSettings::personalisedAds()},
            {"unityads_gdpr_consent", sdk::unityads::Advertisement::personalisedAds()}}},
          {"pacing", Pacing()},
          {"manager", Manager()},
          {"adapters", Adapters()},
          {"subscribers",
           {{"videocomplete", AdsMainManagerController::state.videocomplete.count()},
            {"crossbtn", AdsMainManagerController::state.crossbtn.count()}}},
          {"journal", Journal(journalEntries)}};
}

void RegisterScenarioSteps() {
  static bool registered = false;
  // Repeated calls are harmless: the flag lives as long as the process, so the action is
  // registered once.
  if (registered) return;
  registered = true;
  engine::Scenario::RegisterAction(
      "ad_snapshot", "null: the mediation inspector's snapshot of the ad layer into the trace",
      SnapshotStep);
}

}  // namespace mediation
