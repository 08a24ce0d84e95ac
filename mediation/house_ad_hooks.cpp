/*
 * Keeps the callback set, built on first use whatever the initialisation order.
 */
#include "mediation/house_ad_hooks.hpp"

namespace mediation {

HouseAdHooks& HouseAds() {
  static HouseAdHooks hooks;
  return hooks;
}

}  // namespace mediation
