// AdCallingHelper: the ad caller on the ad-manager object. Screens reach it through the loading
// warning: it waits the configured ad delay in real time (so a paused game still gets its ad)
// and then calls the manager's placement for the kind it was given. It also hides the AdMob big
// banner for game flow and menus.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "mediation/ads_main_manager_controller.hpp"

class AdCallingHelper : public engine::Behaviour {
 public:
  struct State {
    engine::Ref<AdCallingHelper> AdCallingHelper_ins;
    // A panel that shows a native ad or a big banner is active; the picture house ad restores it
    // when it closes.
    bool PanelActivate = false;
  };
  static State state;

  using AdType = AdsMainManagerController::AdType;

  void Start() override;

  // Starts the delay routine for one placement.
  void ShowAd(AdType order);
  // Hides the AdMob big banner, if one exists, and clears PanelActivate.
  void HideBigBanner();

 private:
  engine::Routine ShowAdAfterDelay(AdType order);
};

inline AdCallingHelper::State AdCallingHelper::state;

// AdCalling: the class-wide entry into the ad caller.
class AdCalling {
 public:
  static void showAd(AdCallingHelper::AdType order);
};
