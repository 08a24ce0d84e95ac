// FuLLInster_ImageSaver: downloads the full-screen house pictures for the whole run. Declared
// here with only what the splash reads; the saver is built with the house ads, and until then
// `instance` stays empty.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

class FuLLInster_ImageSaver : public engine::Behaviour {
 public:
  struct State {
    engine::Ref<FuLLInster_ImageSaver> instance;
  };
  static State state;

  // The list's first picture is in the cache.
  bool is_firstAvailable = false;
};

inline FuLLInster_ImageSaver::State FuLLInster_ImageSaver::state;
