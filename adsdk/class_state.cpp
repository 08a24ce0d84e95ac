#include "adsdk/class_state.hpp"

#include "adsdk/ad_ids.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "adsdk/utils_orv_sdk.hpp"
#include "engine/class_state.hpp"

namespace adsdk {

void ResetClassState() {
  OrvAdSdk::KestrovaAds::state = {};
  OrvAdSdk::AdIDs::state = {};
  OrvAdSdk::UtilsOrvSdk::state = {};
}

namespace {

// The whole game's reset walks this one in the layer's place.
[[maybe_unused]] const bool kJoined = engine::AddLayerReset(ROBOCITY_LAYER_RANK, &ResetClassState);

}  // namespace

}  // namespace adsdk
