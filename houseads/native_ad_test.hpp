// NativeAdTest: a native-ad area. Declared here with only the class-wide state the splash reads
// and sets and the disable handler it runs at its timed exit; the area is built with the house
// ads, and until then `native_ins` stays empty.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

class NativeAdTest : public engine::Behaviour {
 public:
  // The most recently created area.
  inline static engine::Ref<NativeAdTest> native_ins;
  // Areas created while this is false stay idle.
  inline static bool native_Start = false;
  // Some native ad has loaded.
  inline static bool NativeLoaded = false;

  void OnDisable() override = 0;
};
