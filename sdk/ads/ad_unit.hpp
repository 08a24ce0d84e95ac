// AdUnit: what every ad of the simulated networks is, whatever its network and kind: its
// identity (network, format, unit identifier), its load state, and the one way it hears of a
// load's answer (loaded or failed) and of its time on screen (opened, clicked, rewarded, closed).
// Each network hands these on in its own SDK's shape: AdMob's subscriptions, the Audience
// Network's callbacks, Unity Ads' finish callback. A network's ad holds its unit by shared
// pointer; whatever is queued for a unit is dropped once the unit goes, which is how a destroyed
// ad stops hearing anything (Retire puts a dead unit in its place).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sdk/ads/ad_kinds.hpp"
#include "sdk/ads/full_screen_ad.hpp"

namespace sdk::ads {

class AdUnit : public std::enable_shared_from_this<AdUnit> {
 public:
  AdUnit(Network network, Format format, std::string unit);
  virtual ~AdUnit() = default;
  AdUnit(const AdUnit&) = delete;
  AdUnit& operator=(const AdUnit&) = delete;

  // Whether its events still reach the ad's owner; by default for as long as the unit lives.
  [[nodiscard]] virtual bool Deliverable() const { return true; }

  // An entry of this unit in the ad journal.
  void Record(std::string_view op, nlohmann::json detail = nullptr) const;
  // Runs `call` at the start of a later frame, `delay` seconds on, while the unit lives and is
  // deliverable.
  void Later(double delay, std::function<void()> call);

  struct LoadEvents {
    std::function<void()> loaded = nullptr;
    std::function<void(const std::string& error)> failed = nullptr;
  };
  // Starts a load of `unitId`, which becomes the unit's identifier, allowed to personalise the ad
  // or not (the player's consent as the SDK was given it). While one is on its way the call is
  // journalled as "ignored" and returns false. The answer clears `loading` and sets `loaded`,
  // then reaches `events` if the unit is still deliverable.
  bool Load(const std::string& unitId, bool personalised, LoadEvents events);

  struct ShowEvents {
    std::function<void()> opened = nullptr;
    std::function<void()> clicked = nullptr;
    // A rewarded ad watched to its end, right after its "reward" journal entry.
    std::function<void()> rewarded = nullptr;
    // Called as the ad leaves the screen, before any reward; returns what its close delivers,
    // which runs after the reward, so that a reward handler that lets the ad go does not take
    // the close with it.
    std::function<std::function<void()>(FullScreenEnd end)> closing = nullptr;
  };
  // Puts the ad full screen with the profile's viewer for the unit; `events` hear of it at the
  // start of later frames while the unit lives and is deliverable (an event left empty is not
  // delivered at all). False, journalled "show_failed", while another ad is on screen.
  bool OpenFullScreen(ShowEvents events, nlohmann::json rewardDetail = nullptr);

  Network network;
  Format format;
  std::string unit;
  bool loading = false;
  bool loaded = false;
  bool shown = false;
  bool gone = false;  // destroyed or disposed: it takes no more calls
};

// Puts a dead unit of the same network, format and identifier in the place of a live one, with
// the journal entry `op` ("destroy", "dispose"): the old unit goes, with everything queued for it.
// `Unit` is constructible from (network, format, unit identifier).
template <class Unit>
void Retire(std::shared_ptr<Unit>& ad, std::string_view op) {
  if (!ad || ad->gone) return;
  ad->Record(op);
  auto dead = std::make_shared<Unit>(ad->network, ad->format, ad->unit);
  dead->gone = true;
  ad = std::move(dead);
}

}  // namespace sdk::ads
