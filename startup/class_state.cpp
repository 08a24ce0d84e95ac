#include "startup/class_state.hpp"

#include "engine/class_state.hpp"
#include "startup/ads_consent_first_controller.hpp"
#include "startup/kestronelocal.hpp"
#include "startup/privacy_policy_ui_text.hpp"
#include "startup/privacy_text_getter.hpp"

namespace startup {

void ResetClassState() {
  AdsConsentFirstController::state = {};
  Kestronelocal::state = {};
  Privacy_PolicyUIText::state = {};
  PrivacyTextGetter::state = {};
}

namespace {

// The whole game's reset walks this one in the layer's place.
[[maybe_unused]] const bool kJoined = engine::AddLayerReset(ROBOCITY_LAYER_RANK, &ResetClassState);

}  // namespace

}  // namespace startup
