#include "sdk/unityads/advertisement.hpp"

#include <map>

#include "sdk/ads/ad_journal.hpp"
#include "sdk/ads/ad_networks.hpp"
#include "sdk/ads/ad_unit.hpp"
#include "sdk/ads/banner_board.hpp"
#include "sdk/ads/full_screen_ad.hpp"

namespace sdk::unityads {

using ads::AdJournal;
using ads::AdNetworks;
using ads::Format;
using ads::Network;

namespace {

constexpr Network kUnity = Network::UnityAds;
// A placement without fill asks again after this long.
constexpr double kRefillSeconds = 30.0;

Format FormatOf(const std::string& placement) {
  if (placement == Advertisement::kRewardedVideo) return Format::Rewarded;
  if (placement == Advertisement::kBanner) return Format::Banner;
  return Format::Interstitial;
}

struct UnityState {
  bool initialized = false;
  std::string gameId;
  std::map<std::string, PlacementState> placements;
  // The ads of the placements and the banner; queued fills and callbacks belong to this run of
  // the SDK.
  std::map<std::string, std::shared_ptr<ads::AdUnit>> ads;
  std::shared_ptr<ads::AdUnit> bannerAd;
  std::shared_ptr<int> alive = std::make_shared<int>(0);
  std::map<std::string, std::string> metaData;  // "category.key" -> value
  std::shared_ptr<ads::BannerState> banner;
  BannerOptions bannerOptions;
  bool bannerShowPending = false;
};

UnityState& State() {
  static UnityState state;
  return state;
}

// The ad of a full-screen placement.
ads::AdUnit& PlacementAd(const std::string& placement) {
  auto& ad = State().ads[placement];
  if (!ad) ad = std::make_shared<ads::AdUnit>(kUnity, FormatOf(placement), placement);
  return *ad;
}

ads::AdUnit& BannerAd() {
  auto& ad = State().bannerAd;
  if (!ad) ad = std::make_shared<ads::AdUnit>(kUnity, Format::Banner, std::string());
  return *ad;
}

void Fill(const std::string& placement) {
  UnityState& state = State();
  state.placements[placement] = PlacementState::Waiting;
  PlacementAd(placement).Load(
      placement, Advertisement::personalisedAds(),
      {.loaded = [placement] { State().placements[placement] = PlacementState::Ready; },
       .failed =
           [placement](const std::string&) {
             State().placements[placement] = PlacementState::NoFill;
             AdNetworks::Later(kRefillSeconds, State().alive, [placement] {
               if (State().placements[placement] == PlacementState::NoFill) Fill(placement);
             });
           }});
}

void Soon(std::function<void()> call) {
  if (call) AdNetworks::Later(0.0, State().alive, std::move(call));
}

void PutBannerOnScreen() {
  UnityState& state = State();
  state.bannerShowPending = false;
  state.banner->shown = true;
  AdJournal::Record(kUnity, Format::Banner, Advertisement::kBanner, "show");
  AdJournal::Record(kUnity, Format::Banner, Advertisement::kBanner, "impression");
  Soon(state.bannerOptions.showCallback);
}

}  // namespace

bool PlacementContent::ready() const {
  return Advertisement::IsReady(placementId_);
}

void ShowAdPlacementContent::Show(std::function<void(ShowResult)> finishCallback) {
  const std::string placement = placementId();
  auto finish = [finishCallback](ShowResult result) {
    if (finishCallback) Soon([finishCallback, result] { finishCallback(result); });
  };
  ads::AdUnit& ad = PlacementAd(placement);
  if (!Advertisement::IsReady(placement)) {
    ad.Record("show_failed", "placement not ready");
    finish(ShowResult::Failed);
    return;
  }
  const bool opened = ad.OpenFullScreen({.closing = [finishCallback](ads::FullScreenEnd end) {
    const ShowResult result =
        end == ads::FullScreenEnd::Finished ? ShowResult::Finished : ShowResult::Skipped;
    return std::function<void()>([finishCallback, result] {
      if (finishCallback) finishCallback(result);
    });
  }});
  if (!opened) {
    finish(ShowResult::Failed);
    return;
  }
  // The next ad of the placement is fetched while this one plays.
  Fill(placement);
}

bool Advertisement::isSupported() {
  return AdNetworks::profile().Supported(kUnity);
}

void Advertisement::SetMetaData(const MetaData& metaData) {
  for (const auto& [key, value] : metaData.values()) {
    State().metaData[metaData.category() + "." + key] = value;
  }
}

bool Advertisement::personalisedAds() {
  const auto& values = State().metaData;
  auto consent = values.find("gdpr.consent");
  return consent == values.end() || consent->second != "false";
}

bool Advertisement::isInitialized() {
  return State().initialized;
}

void Advertisement::Initialize(const std::string& gameId, bool testMode) {
  UnityState& state = State();
  if (state.initialized) return;
  state.initialized = true;
  state.gameId = gameId;
  for (const char* placement : {kVideo, kRewardedVideo, kBanner}) {
    if (gameId.empty() || !isSupported()) {
      state.placements[placement] = PlacementState::NotAvailable;
      AdJournal::Record(kUnity, FormatOf(placement), placement, "failure",
                        gameId.empty() ? "INVALID_ARGUMENT: game id is empty"
                                       : "NOT_SUPPORTED: this device is not supported");
      continue;
    }
    Fill(placement);
  }
  (void)testMode;
}

bool Advertisement::IsReady(const std::string& placementId) {
  return GetPlacementState(placementId) == PlacementState::Ready;
}

PlacementState Advertisement::GetPlacementState(const std::string& placementId) {
  const auto& placements = State().placements;
  auto it = placements.find(placementId);
  return it == placements.end() ? PlacementState::NotAvailable : it->second;
}

std::shared_ptr<PlacementContent> Advertisement::GetPlacementContent(
    const std::string& placementId) {
  if (!IsReady(placementId)) return nullptr;
  if (placementId == kBanner) return std::make_shared<PlacementContent>(placementId);
  return std::make_shared<ShowAdPlacementContent>(placementId);
}

void Advertisement::Banner::Load(const std::string& placementId, BannerLoadOptions options) {
  UnityState& state = State();
  if (!state.initialized || state.gameId.empty()) {
    AdJournal::Record(kUnity, Format::Banner, placementId, "failure", "NOT_INITIALIZED");
    Soon([error = options.errorCallback] {
      if (error) error("Unity Ads is not initialized");
    });
    return;
  }
  ads::AdUnit& ad = BannerAd();
  if (!ad.loading) {
    if (!state.banner) {
      state.banner = std::make_shared<ads::BannerState>();
      state.banner->network = kUnity;
      state.banner->size = "banner";
      state.banner->position = "bottom";
      ads::BannerBoard::Add(state.banner);
    }
    state.banner->unit = placementId;
  }
  ad.Load(placementId, personalisedAds(),
          {.loaded =
               [load = options.loadCallback] {
                 UnityState& s = State();
                 s.banner->loaded = true;
                 if (load) load();
                 if (s.bannerShowPending) PutBannerOnScreen();
               },
           .failed =
               [error = options.errorCallback](const std::string& message) {
                 UnityState& s = State();
                 s.banner->loaded = false;
                 s.bannerShowPending = false;
                 if (error) error(message);
               }});
}

void Advertisement::Banner::Show(const std::string& placementId, BannerOptions options) {
  UnityState& state = State();
  state.bannerOptions = std::move(options);
  if (state.banner && state.banner->loaded) {
    PutBannerOnScreen();
    return;
  }
  state.bannerShowPending = true;
  if (!BannerAd().loading) Load(placementId, {});
}

void Advertisement::Banner::Hide(bool destroy) {
  UnityState& state = State();
  state.bannerShowPending = false;
  if (!state.banner || !state.banner->shown) return;
  state.banner->shown = false;
  AdJournal::Record(kUnity, Format::Banner, state.banner->unit, destroy ? "destroy" : "hide");
  Soon(state.bannerOptions.hideCallback);
  if (destroy) state.banner.reset();
}

bool Advertisement::Banner::isLoaded() {
  return State().banner && State().banner->loaded;
}

bool Advertisement::Banner::isOnScreen() {
  return State().banner && State().banner->onScreen();
}

void Advertisement::Reset() {
  State() = {};
}

}  // namespace sdk::unityads
