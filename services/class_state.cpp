/*
 * Gives three classes a fresh State; for AGameUtils this looks up the passphrase and package name
 * again.
 */
#include "services/class_state.hpp"

#include "services/a_game_utils.hpp"
#include "services/app_paused.hpp"
#include "services/custom_analytics.hpp"

namespace services {

void ResetClassState() {
  AGameUtils::state = {};
  AppPaused::state = {};
  CustomAnalytics::state = {};
}

}  // namespace services
