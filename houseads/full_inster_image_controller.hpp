// FullInster_ImageController: the full-screen house interstitial, in a scene of its own (build
// index 3, loaded over the current screen). It picks a cached picture (the list's first until the
// saver has processed every entry, then a random one), draws it full screen, and waits for the
// player's close, which raises the ad manager's cross event, or tap-through to the store.
#pragma once

#include <memory>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/routine.hpp"
#include "engine/images/texture.hpp"

class FullInster_ImageController : public engine::Behaviour {
 public:
  static constexpr int kSceneIndex = 3;

  struct State {
    // The next showing comes from the start-up context (drawn at 0.8 of full size).
    bool isLoadingScene = false;
    // A picture is on screen.
    bool HomeadIsShowing = false;
  };
  static State state;

  std::string temp_addpackage;
  std::string url;
  std::string fullinster_key = "%fullinster";
  std::shared_ptr<engine::Sprite> tempaddsprite;

  void Start() override;
  void on_CloseButton();
  void on_ClickAdButton();

 private:
  engine::Routine ShowRoutine();
  void FollowUpAd();
  void ShowNativeAgain();
  void ShowBigBannerAgain();

  bool bigBannerWasShowing_ = false;  // the AdMob big banner was up when the picture came
};

inline FullInster_ImageController::State FullInster_ImageController::state;
