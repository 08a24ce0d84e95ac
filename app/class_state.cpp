/*
 * Forwards to the ResetClassState of each layer in a fixed sequence and does nothing else. No
 * layer registers itself, so a new one must be included and called here, at its place in the
 * order.
 */
#include "app/class_state.hpp"

#include "adsdk/class_state.hpp"
#include "engine/class_state.hpp"
#include "gameplay/class_state.hpp"
#include "houseads/class_state.hpp"
#include "kits/class_state.hpp"
#include "mediation/class_state.hpp"
#include "menus/class_state.hpp"
#include "sdk/class_state.hpp"
#include "services/class_state.hpp"
#include "startup/class_state.hpp"

namespace app {

void ResetAllClassState() {
  engine::ResetClassState();
  sdk::ResetClassState();
  kits::ResetClassState();
  services::ResetClassState();
  adsdk::ResetClassState();
  mediation::ResetClassState();
  houseads::ResetClassState();
  startup::ResetClassState();
  menus::ResetClassState();
  gameplay::ResetClassState();
}

}  // namespace app
