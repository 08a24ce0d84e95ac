// AdLoadWarning: the "loading ad" overlay through which every screen asks for an interstitial.
// It puts itself on screen and hands the placement kind to the ad caller; the overlay object
// comes from the "AdLoading" template, once per scene, and hides itself after showSeconds of
// real time (LoadIT), so it goes away also while the game is paused.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "mediation/ads_main_manager_controller.hpp"

class AdLoadWarning : public engine::Behaviour {
 public:
  struct State {
    engine::Ref<AdLoadWarning> _instance;
  };
  static State state;

  using AdType = AdsMainManagerController::AdType;

  // The placement kind of the last call.
  AdType LoadType = AdType::SELECTION;
  // Real seconds the overlay stays up before it hides itself (template data).
  float showSeconds = 1.5f;

  // The overlay of the current scene, made from the "AdLoading" template on first use; never
  // null: without the template it throws, and the asking ad step gives up.
  static AdLoadWarning* Instance();

  void OnEnable() override;

  // Shows the overlay and starts the placement of kind `_type`.
  void CallAdWarning(AdType _type);
  // Hides the overlay.
  void LoadIT();

 private:
  engine::Routine HideLater();
};

inline AdLoadWarning::State AdLoadWarning::state;
