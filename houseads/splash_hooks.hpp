// The splash screen hands the player over to the house ads and takes over again when they close,
// but it lives in the layer above them: the house ads reach it through these callbacks, which the
// splash's layer fills in when the program starts (startup/house_ad_wiring.cpp). Left as they
// are, they do nothing (a program without the splash).
#pragma once

#include <functional>

namespace houseads {

struct SplashHooks {
  // A house interstitial closed or was clicked: the splash shows its next ad (start-app or native),
  // if it is still up.
  std::function<void()> followUpAd = [] {};
  // Sets the splash's start-app flag ("yes" or "no").
  std::function<void(const char* value)> setShowStartAppFlag = [](const char*) {};
  // The start-up popup was crossed out: the splash shows its start-app interstitial, or its native
  // ad when start-app is switched off.
  std::function<void()> showStartApp = [] {};
  std::function<void()> loadNativeAd = [] {};
  // The start-up popup's dialog ended: the splash hides its native popup and home-ad panel.
  std::function<void()> hidePopupPanels = [] {};
  // The home ad is being shown: the splash no longer waits with its ad manager for it.
  std::function<void()> clearAdManagerCreated = [] {};
  // The start-up popup's cross was clicked: the splash may start its ad layer again.
  std::function<void()> allowAdStart = [] {};
  // Keeps the splash up `seconds` longer while a native ad loads.
  std::function<void(float seconds)> extendTimer = [](float) {};
};

// The one set of callbacks. It is wiring, not class-wide state: no reset empties it.
SplashHooks& Splash();

}  // namespace houseads
