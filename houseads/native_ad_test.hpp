// NativeAdTest: a native-ad area. Declared here with only the class-wide state the splash reads
// and sets, the disable handler it runs at its timed exit, and what the AdMob big banner's
// failure reaches; the area is built with the house ads, and until then `native_ins` stays empty.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

class NativeAdTest : public engine::Behaviour {
 public:
  struct State {
    // The most recently created area.
    engine::Ref<NativeAdTest> native_ins;
    // Areas created while this is false stay idle.
    bool native_Start = false;
    // Some native ad has loaded.
    bool NativeLoaded = false;
    // A native panel is meant to be on screen (the house interstitial hid it for a while).
    bool nativeShowing = false;
  };
  static State state;

  // The AdMob big banner of this area failed.
  bool admobFail = false;
  // The native ladder of this area is exhausted.
  bool fbFail = false;

  void OnDisable() override = 0;
  // The GIF fallback.
  virtual void showGif() = 0;
  // Shows the native ad of this area again.
  virtual void showfbNative() = 0;
  // Waits, then shows a native ad in this area; stepped on the caller's object.
  virtual engine::Routine ReadyToNative() = 0;
};

inline NativeAdTest::State NativeAdTest::state;
