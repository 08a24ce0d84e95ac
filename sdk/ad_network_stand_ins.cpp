/*
 * Clears the simulated networks in one call, so a following run starts without leftovers from the
 * previous one.
 */
#include "sdk/ad_network_stand_ins.hpp"

#include "sdk/admob/mobile_ads.hpp"
#include "sdk/ads/ad_networks.hpp"
#include "sdk/ads/banner_board.hpp"
#include "sdk/unityads/advertisement.hpp"

namespace sdk {

void ResetAdNetworks() {
  admob::RewardBasedVideoAd::Reset();
  unityads::Advertisement::Reset();
  ads::AdNetworks::Reset();
  ads::BannerBoard::Reset();
}

}  // namespace sdk
