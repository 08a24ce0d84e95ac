#include "mediation/class_state.hpp"

#include "mediation/ads_fb_interstitial_controller.hpp"
#include "mediation/ads_main_manager_controller.hpp"
#include "mediation/ads_manager_main_menu.hpp"

namespace mediation {

void ResetClassState() {
  AdsFBInterstitialController::state = {};
  AdsMainManagerController::state = {};
  AdsManagerMainMenu::state = {};
}

}  // namespace mediation
