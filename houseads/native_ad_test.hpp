// NativeAdTest: a native-ad area. Declared here with only the class-wide state the splash reads
// and sets and the disable handler it runs at its timed exit; the area is built with the house
// ads, and until then `native_ins` stays empty.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

class NativeAdTest : public engine::Behaviour {
 public:
  struct State {
    // The most recently created area.
    engine::Ref<NativeAdTest> native_ins;
    // Areas created while this is false stay idle.
    bool native_Start = false;
    // Some native ad has loaded.
    bool NativeLoaded = false;
  };
  static State state;

  void OnDisable() override = 0;
};

inline NativeAdTest::State NativeAdTest::state;
