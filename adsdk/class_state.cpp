/*
 * Restores each class's shared state by assigning a default-built one, so AdDelayValue becomes "1"
 * again.
 */
#include "adsdk/class_state.hpp"

#include "adsdk/ad_ids.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "adsdk/utils_orv_sdk.hpp"

namespace adsdk {

void ResetClassState() {
  OrvAdSdk::KestrovaAds::state = {};
  OrvAdSdk::AdIDs::state = {};
  OrvAdSdk::UtilsOrvSdk::state = {};
}

}  // namespace adsdk
