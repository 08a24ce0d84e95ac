/*
 * Runs each placement through a small cycle: a fill sets it Waiting, the load's answer makes it
 * Ready or NoFill, and showing a ready ad starts the next fill. The banner calls work beside that
 * cycle with an ad unit and a `BannerState` of their own, so a placement's readiness and a loaded
 * banner are separate facts. Everything is kept in `Advertisement::state`, and callbacks find it
 * again by placement name. `Initialize` has to come first, since it starts the fills and banner
 * loads are refused without it.
 */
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

// Any name other than the rewarded and banner ones, "video" included, counts as an interstitial.
Format FormatOf(const std::string& placement) {
  if (placement == Advertisement::kRewardedVideo) return Format::Rewarded;
  if (placement == Advertisement::kBanner) return Format::Banner;
  return Format::Interstitial;
}

// The ad of a full-screen placement.
ads::AdUnit& PlacementAd(const std::string& placement) {
  // Indexing creates an empty slot for a new name, and the reference lets the next line fill that
  // slot, so later calls get the same unit.
  auto& ad = Advertisement::state.ads[placement];
  if (!ad) ad = std::make_shared<ads::AdUnit>(kUnity, FormatOf(placement), placement);
  return *ad;
}

// One unit serves the banner whatever placement is asked for; the name is passed with each load
// instead.
ads::AdUnit& BannerAd() {
  auto& ad = Advertisement::state.bannerAd;
  if (!ad) ad = std::make_shared<ads::AdUnit>(kUnity, Format::Banner, std::string());
  return *ad;
}

void Fill(const std::string& placement) {
  Advertisement::State& state = Advertisement::state;
  // Set before the load starts, so a placement whose ad has just been shown stops reading as Ready
  // while its successor is on the way.
  state.placements[placement] = PlacementState::Waiting;
  PlacementAd(placement).Load(
      placement, Advertisement::personalisedAds(),
      {.loaded =
           [placement] { Advertisement::state.placements[placement] = PlacementState::Ready; },
       .failed =
           [placement](const std::string&) {
             Advertisement::state.placements[placement] = PlacementState::NoFill;
             AdNetworks::Later(kRefillSeconds, Advertisement::state.alive, [placement] {
               // Only a placement still at NoFill is asked again, so one that has moved on is not
               // loaded twice. A name no longer in the map reads as NotAvailable, the enum's zero
               // value, and ends the retries too.
               if (Advertisement::state.placements[placement] == PlacementState::NoFill)
                 Fill(placement);
             });
           }});
}

// An unset callback is dropped here, so callers may pass theirs on unchecked.
void Soon(std::function<void()> call) {
  if (call) AdNetworks::Later(0.0, Advertisement::state.alive, std::move(call));
}

// Needs an existing `state.banner`. Clearing the pending mark keeps a later reload from showing
// the banner a second time.
void PutBannerOnScreen() {
  Advertisement::State& state = Advertisement::state;
  state.bannerShowPending = false;
  state.banner->shown = true;
  AdJournal::Record(kUnity, Format::Banner, Advertisement::kBanner, "show");
  AdJournal::Record(kUnity, Format::Banner, Advertisement::kBanner, "impression");
  Soon(state.bannerOptions.showCallback);
}

}  // namespace

Advertisement::State& Advertisement::state = *new Advertisement::State();

// The content holds only a name and asks for the current state, so content fetched while the
// placement was ready turns unready once another copy has shown the ad.
bool PlacementContent::ready() const {
  return Advertisement::IsReady(placementId_);
}

void ShowAdPlacementContent::Show(std::function<void(ShowResult)> finishCallback) {
  const std::string placement = placementId();
  // Failures found inside `Show` are queued, so the caller's callback does not run before `Show`
  // has returned.
  auto finish = [finishCallback](ShowResult result) {
    if (finishCallback) Soon([finishCallback, result] { finishCallback(result); });
  };
  ads::AdUnit& ad = PlacementAd(placement);
  if (!Advertisement::IsReady(placement)) {
    ad.Record("show_failed", "placement not ready");
    finish(ShowResult::Failed);
    return;
  }
  // The result is fixed as the ad closes, but the callback is handed back as a function for the
  // closing code to deliver. An end other than Finished is reported as Skipped.
  const bool opened = ad.OpenFullScreen({.closing = [finishCallback](ads::FullScreenEnd end) {
    const ShowResult result =
        end == ads::FullScreenEnd::Finished ? ShowResult::Finished : ShowResult::Skipped;
    return std::function<void()>([finishCallback, result] {
      if (finishCallback) finishCallback(result);
    });
  }});
  // No refill on this path: the placement's state is left as it was, since its ad has not been
  // used.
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
    // Values merge by joined key: setting "consent" in category "gdpr" replaces "gdpr.consent" and
    // leaves other entries alone.
    state.metaData[metaData.category() + "." + key] = value;
  }
}

bool Advertisement::personalisedAds() {
  const auto& values = state.metaData;
  auto consent = values.find("gdpr.consent");
  return consent == values.end() || consent->second != "false";
}

bool Advertisement::isInitialized() {
  return Advertisement::state.initialized;
}

void Advertisement::Initialize(const std::string& gameId, bool testMode) {
  Advertisement::State& state = Advertisement::state;
  if (state.initialized) return;
  // Set even when the checks below fail, so a second call with a good identifier is ignored.
  // `Banner::Load` therefore tests the identifier as well as this flag.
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
  const auto& placements = Advertisement::state.placements;
  auto it = placements.find(placementId);
  // Looks up without inserting, so asking about an unknown name adds no entry.
  return it == placements.end() ? PlacementState::NotAvailable : it->second;
}

std::shared_ptr<PlacementContent> Advertisement::GetPlacementContent(
    const std::string& placementId) {
  if (!IsReady(placementId)) return nullptr;
  // The banner gets the plain base type, which has no `Show`; a caller must check for
  // `ShowAdPlacementContent` before showing.
  if (placementId == kBanner) return std::make_shared<PlacementContent>(placementId);
  return std::make_shared<ShowAdPlacementContent>(placementId);
}

void Advertisement::Banner::Load(const std::string& placementId, BannerLoadOptions options) {
  Advertisement::State& state = Advertisement::state;
  if (!state.initialized || state.gameId.empty()) {
    AdJournal::Record(kUnity, Format::Banner, placementId, "failure", "NOT_INITIALIZED");
    Soon([error = options.errorCallback] {
      if (error) error("Unity Ads is not initialized");
    });
    return;
  }
  ads::AdUnit& ad = BannerAd();
  // While a load is under way the banner keeps the placement name of that first request. A new
  // `BannerState` is made and put on the board only if there is none, as on first use or after a
  // destroying hide.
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
                 Advertisement::State& s = Advertisement::state;
                 // Marked loaded before the callback runs, so a callback that calls `Show` puts
                 // the banner up at once. That clears the pending mark, and the check below does
                 // not show it again.
                 s.banner->loaded = true;
                 if (load) load();
                 if (s.bannerShowPending) PutBannerOnScreen();
               },
           .failed =
               [error = options.errorCallback](const std::string& message) {
                 Advertisement::State& s = Advertisement::state;
                 s.banner->loaded = false;
                 // A failed load also cancels the waiting show. Both marks are cleared before the
                 // callback, so a `Show` made from inside it keeps its own pending mark.
                 s.bannerShowPending = false;
                 if (error) error(message);
               }});
}

void Advertisement::Banner::Show(const std::string& placementId, BannerOptions options) {
  Advertisement::State& state = Advertisement::state;
  // Stored first because the show and hide callbacks are later taken from here, not from the
  // arguments.
  state.bannerOptions = std::move(options);
  if (state.banner && state.banner->loaded) {
    PutBannerOnScreen();
    return;
  }
  // A load already running will show the banner when it succeeds; otherwise one is started without
  // callbacks.
  state.bannerShowPending = true;
  if (!BannerAd().loading) Load(placementId, {});
}

void Advertisement::Banner::Hide(bool destroy) {
  Advertisement::State& state = Advertisement::state;
  // Done before the early return, so hiding a banner that is still loading keeps it from appearing
  // when the load succeeds.
  state.bannerShowPending = false;
  if (!state.banner || !state.banner->shown) return;
  state.banner->shown = false;
  AdJournal::Record(kUnity, Format::Banner, state.banner->unit, destroy ? "destroy" : "hide");
  Soon(state.bannerOptions.hideCallback);
  if (destroy) state.banner.reset();
}

bool Advertisement::Banner::isLoaded() {
  return Advertisement::state.banner && Advertisement::state.banner->loaded;
}

bool Advertisement::Banner::isOnScreen() {
  return Advertisement::state.banner && Advertisement::state.banner->onScreen();
}

}  // namespace sdk::unityads
