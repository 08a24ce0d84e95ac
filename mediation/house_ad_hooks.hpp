// House ads are the mediation's last resort, but they live in the layer above it: mediation asks
// them through these callbacks, which the house-ad layer fills in when the program starts
// (houseads/mediation_wiring.cpp). Left as they are, mediation carries on as if no house ad were
// ready.
#pragma once

#include <functional>

namespace engine {
class Behaviour;
}

namespace mediation {

struct HouseAdHooks {
  // A GIF promotion is downloaded and can be shown.
  std::function<bool()> gifReady = [] { return false; };
  // The first full-screen picture is cached and can be shown.
  std::function<bool()> pictureReady = [] { return false; };
  // The native panel's big banner failed to load; the panel's own fallback routines run on
  // `adapter` (the ad network adapter that got the failure).
  std::function<void(engine::Behaviour& adapter)> bigBannerFailed = [](engine::Behaviour&) {};
};

// The one set of callbacks. It is wiring, not class-wide state: no reset empties it.
HouseAdHooks& HouseAds();

}  // namespace mediation
