/*
 * Puts the mediation classes' static state back by assigning a fresh State to each, and joins the
 * engine-wide reset during static initialisation.
 */
#include "mediation/class_state.hpp"

#include "engine/class_state.hpp"
#include "mediation/ad_calling_helper.hpp"
#include "mediation/ad_load_warning.hpp"
#include "mediation/ad_pacing.hpp"
#include "mediation/ads_fb_banner_controller.hpp"
#include "mediation/ads_fb_interstitial_controller.hpp"
#include "mediation/ads_fb_reward_video_controller.hpp"
#include "mediation/ads_main_manager_controller.hpp"
#include "mediation/ads_manager_main_menu.hpp"
#include "mediation/ads_start.hpp"
#include "mediation/ads_unity_ads_controller.hpp"
#include "mediation/ads_utils.hpp"
#include "mediation/unity_banner.hpp"

namespace mediation {

// Fields of living components, such as UnityBanner's unitybannershow, keep their values. Instance
// references are empty until a component's Awake or Start sets them again.
void ResetClassState() {
  AdCallingHelper::state = {};
  AdLoadWarning::state = {};
  AdsStart::state = {};
  AdsFBInterstitialController::state = {};
  AdsMainManagerController::state = {};
  // Assigns into the existing heap object, so the old banners and interstitial are released here
  // by their unique_ptrs.
  AdsManagerMainMenu::state = {};
  AdsFB_RewardVideoController::state = {};
  AdsFB_BannerController::state = {};
  AdsUnityAdsController::state = {};
  UnityBanner::state = {};
  AdsUtils::state = {};
  AdPacing::state = {};
}

namespace {

// The whole game's reset walks this one in the layer's place.
[[maybe_unused]] const bool kJoined = engine::AddLayerReset(ROBOCITY_LAYER_RANK, &ResetClassState);

}  // namespace

}  // namespace mediation
