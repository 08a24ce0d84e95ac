// FullScreenAd: the full-screen ad on screen, one at a time, shared by the three simulated
// networks. While it is up an overlay object "AdOverlay" (with its state in an AdOverlay
// component and a "Close" button child) sits above every scene and takes every touch; it ends
// by the profile's viewer, by a scenario step, or by a click on its close button. The network
// hears of it through its hooks, each delivered at the start of a later frame.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "sdk/ads/ad_kinds.hpp"
#include "sdk/ads/ad_profile.hpp"

namespace sdk::ads {

// How a full-screen ad left the screen: run to its end, skipped, or closed before its end.
enum class FullScreenEnd { Finished, Skipped, Closed };
[[nodiscard]] std::string_view NameOf(FullScreenEnd end);

struct FullScreenHooks {
  std::function<void()> opened;
  std::function<void()> clicked;
  std::function<void(FullScreenEnd)> closed;
};

// The overlay's state, for the window build to draw and for scenario checks.
class AdOverlay : public engine::Behaviour {
 public:
  std::string network;
  std::string format;
  std::string unit;
  double openedAt = 0.0;  // unscaled time
  double duration = 0.0;  // seconds the ad runs
  bool clicked = false;

  [[nodiscard]] double elapsed() const;
  // Bound to the "Close" child's button.
  void CloseButton();
};

class FullScreenAd {
 public:
  // Puts the ad on screen; false (and nothing happens) while another one is up.
  static bool Open(Network network, Format format, const std::string& unit,
                   const UnitBehaviour& behaviour, FullScreenHooks hooks);
  [[nodiscard]] static bool IsShowing();
  [[nodiscard]] static AdOverlay* Overlay();

  // What the viewer can do; false when no ad is up.
  // Close: the close button (before a video's end the video is closed early).
  static bool Close();
  static bool Click();
  // The ad runs to its end at once (a video's reward comes with it).
  static bool Finish();
  static bool Skip();

  // Takes the ad's overlay down, then a fresh state.
  static void ResetClassState();

  struct Session {
    Network network;
    Format format;
    std::string unit;
    UnitBehaviour behaviour;
    FullScreenHooks hooks;
    engine::Ref<engine::GameObject> overlay;
  };
  // Class-wide state: one value, fresh at the start of the process and after the sdk's reset.
  // Never destroyed: its session holds the game's hooks and overlay, which end first at exit.
  struct State {
    std::shared_ptr<Session> session;
    // Hook deliveries outlive their session (the overlay is gone by then) but not a reset.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
  };
  static State& state;
};

}  // namespace sdk::ads
