/*
 * Holds the fixed knowledge of which networks each placement can use and where their unit
 * identifiers are kept. Each placement refers to a network table, and each table entry names a
 * configuration attribute and points to members of AdIDs::State. The lookups search these constant
 * tables and return pointers into them, which stay valid for the whole run. Only Identifier
 * touches the live state, so its answer changes as documents are applied.
 */
#include "tools/orvcfg/placements.hpp"

#include <array>

namespace orvcfg {
namespace {

using State = OrvAdSdk::AdIDs::State;

// Shared by all four interstitial placements, so an edit here affects each of them. Entries are
// found by name; their order does not set the order in which networks are tried.
constexpr PlacementNetwork kScreenNetworks[] = {
    {"admob", "AdmobInter", &State::AdmobInterID},
    {"fb", "FBInterestialID", &State::FBInterID, {&State::FBInter_CustomID, &State::FBInter_AllID}},
    {"unityad", "UnityAdID", &State::UnityAdID},
};
constexpr PlacementNetwork kBannerNetworks[] = {
    {"admob", "AdmobNormalBanner", &State::AdmobNormalBannerID},
    {"fb", "FBBannerID", &State::FBBannerID},
};
constexpr PlacementNetwork kRewardedNetworks[] = {
    {"admob", "AdmobVideo", &State::AdmobVideoID},
    {"fb", "FBVideoID", &State::FBVideoID, {&State::FBVideoID_Custom, &State::FBVideoID_All}},
    {"unityad", "UnityAdID", &State::UnityAdID},
};
// The braces after the main member hold further members that Identifier tries, in this order, when
// the main one has no value.
constexpr PlacementNetwork kNativeLoadingNetworks[] = {
    {"fb",
     "FBNativeLoadingID",
     &State::FBNativeLoadingID,
     {&State::FBNativeLoadingID_Custom, &State::FBNativeLoadingID_All}},
    {"admob", "AdmobLoadingBigBanner", &State::AdmobLoadingBigBannerID},
};
constexpr PlacementNetwork kNativeSplashNetworks[] = {
    {"fb", "FBNativeID", &State::FBNativeID, {&State::FBNativeID_Custom, &State::FBNativeID_All}},
    {"admob", "AdmobBigBanner", &State::AdmobBigBannerID},
};
constexpr PlacementNetwork kNativePanelNetworks[] = {
    {"fb", "FBNativeID", &State::FBNativeID, {&State::FBNativeID_Custom, &State::FBNativeID_All}},
    {"admob", "AdmobPanalBigBanner", &State::AdmobPanalBigBannerID},
};

// In the manager's order of placement ids. The splash walks its order without a house fallback.
constexpr Placement kPlacements[] = {
    {0, "selection", "SelectionAdOrder", PlacementKind::Interstitial, kScreenNetworks,
     "AD_RoundRobin", true},
    {1, "game-play", "GpAdOrder", PlacementKind::Interstitial, kScreenNetworks, "AD_RoundRobin",
     true},
    {2, "exit", "ExitAdOrder", PlacementKind::Interstitial, kScreenNetworks, "AD_RoundRobin", true},
    {3, "banner", "BannerAdOrder", PlacementKind::Banner, kBannerNetworks, "AD_BannerRoundRobin"},
    {4, "rewarded video", "RewardVideoAdOrder", PlacementKind::Rewarded, kRewardedNetworks,
     "AD_VideoRoundRobin"},
    {5, "native loading", "NativeAdOrderLoading", PlacementKind::Native, kNativeLoadingNetworks,
     ""},
    {6, "native splash", "NativeAdOrder", PlacementKind::Native, kNativeSplashNetworks, ""},
    {7, "native panel", "NativeAdOrderPanal", PlacementKind::Native, kNativePanelNetworks, ""},
    {8, "splash", "SplashAdOrder", PlacementKind::Interstitial, kScreenNetworks, ""},
};

// "unity" here is a different name from "unityad", which does have entries in the screen and
// rewarded tables.
constexpr std::array<std::string_view, 5> kWithoutAdapter = {"startapp", "chartboost", "ironsource",
                                                             "applovin", "unity"};

}  // namespace

// Returns the first identifier that is set and not empty: with the main member empty and the first
// alternative "x", the result is "x". An empty result means no unit, which PlacementPreview turns
// into null.
std::string PlacementNetwork::Identifier() const {
  const OrvAdSdk::AdIDs::State& ids = OrvAdSdk::AdIDs::state;
  for (const Field each : {field, alternatives[0], alternatives[1]}) {
    // The null test must come first, since entries with fewer alternatives leave member pointers
    // null and those cannot be dereferenced.
    if (each != nullptr && (ids.*each) && !(ids.*each)->empty()) return *(ids.*each);
  }
  return "";
}

std::span<const Placement> Placements() {
  return kPlacements;
}

// Matches the exact spelling, case included; null means the attribute is not a placement order.
const Placement* PlacementOfAttribute(std::string_view attribute) {
  for (const Placement& placement : kPlacements) {
    if (placement.attribute == attribute) return &placement;
  }
  return nullptr;
}

// Null means this placement cannot use the network, even if another can: "unityad" in the banner
// order finds nothing and is shown as skipped.
const PlacementNetwork* NetworkOf(const Placement& placement, std::string_view network) {
  for (const PlacementNetwork& entry : placement.networks) {
    if (entry.network == network) return &entry;
  }
  return nullptr;
}

std::string_view KindName(PlacementKind kind) {
  // With no default label, a compiler can warn when a new kind is added without a name.
  switch (kind) {
    case PlacementKind::Interstitial:
      return "interstitial";
    case PlacementKind::Banner:
      return "banner";
    case PlacementKind::Rewarded:
      return "rewarded video";
    case PlacementKind::Native:
      return "native";
  }
  return "";
}

bool IsNetworkWithoutAdapter(std::string_view network) {
  for (std::string_view name : kWithoutAdapter) {
    if (name == network) return true;
  }
  return false;
}

}  // namespace orvcfg
