/*
 * Replaces each class's state as a whole with its default values, so a field added to a State
 * needs no change here.
 */
#include "startup/class_state.hpp"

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

}  // namespace startup
