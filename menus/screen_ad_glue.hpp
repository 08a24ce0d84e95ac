// The ad glue of the screens: one small component per screen kind that, when the device is
// reachable, clears leftover banners, asks for the screen's banner or interstitial, and requests
// the banner again whenever a house ad is closed with its cross. Without reachability they do
// nothing, and the screens work the same.
#pragma once

#include "engine/core/behaviour.hpp"
#include "mediation/ads_main_manager_controller.hpp"

// The glue's `crossbtn` subscription, dropped when the component is disabled.
class CrossBannerSubscription {
 public:
  void Subscribe(ManagerEvent::Handler handler);
  ~CrossBannerSubscription() { Unsubscribe(); }
  void Unsubscribe();

 private:
  int id_ = 0;
};

// MainMenuPrefab: the main menu's glue. The first arrival after the splash asks for the banner
// only; every later return also calls the selection interstitial.
class MainMenuPrefab : public engine::Behaviour {
 public:
  struct State {
    bool mainmenufirst = true;
  };
  static State state;

  void Start() override;
  void OnDisable() override;
  void OnCrossBtn_loadBanner(const engine::Object* sender, const ManagerEvent::Args& args);

 private:
  CrossBannerSubscription cross_;
};

// LevelPlayerPrefab: the glue of the mode, level and mission selections: the game-play
// interstitial through the loading warning.
class LevelPlayerPrefab : public engine::Behaviour {
 public:
  void Start() override;
  void OnDisable() override;
  void OnCrossBtn_loadBanner(const engine::Object* sender, const ManagerEvent::Args& args);

 private:
  CrossBannerSubscription cross_;
};

// GameplayPrefab: the game scene's glue: the AdMob smart banner on Android.
class GameplayPrefab : public engine::Behaviour {
 public:
  void Start() override;
  void OnDisable() override;
  void OnCrossBtn_loadBanner(const engine::Object* sender, const ManagerEvent::Args& args);

 private:
  CrossBannerSubscription cross_;
};

inline MainMenuPrefab::State MainMenuPrefab::state;
