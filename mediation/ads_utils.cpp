/*
 * Registers the banner-position settings by name and publishes the component through
 * state.instance once it starts.
 */
#include "mediation/ads_utils.hpp"

#include "engine/core/registry.hpp"

ROBOCITY_REGISTER(AdsUtils, t) {
  t.Field("GameBannerPositionObj", &AdsUtils::GameBannerPositionObj)
      .Field("GameBIGBannerPositionObj", &AdsUtils::GameBIGBannerPositionObj);
}

void AdsUtils::Start() {
  state.instance = this;
}
