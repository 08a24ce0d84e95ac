// Kestronelocal: the splash controller, which receives the configuration downloads. The
// configuration reader moves its class-wide stage and hides its home-ad panel when offline, so
// those live here header-only; the controller's behaviour is added by the start-up work.
#pragma once

#include <cstdint>

#include "adsdk/orv_network_handler_delegate.hpp"
#include "engine/game_object.hpp"
#include "engine/ref.hpp"

// Configuration stage: the shipped, global and account documents.
enum class XML : std::int32_t { Local = 0, Global = 1, AGlobal = 2 };

class Kestronelocal : public OrvAdSdk::ORVNetworkHandlerDelegate {
 public:
  inline static XML xmltype = XML::Local;
  // The live controller; empty until the splash scene sets it.
  inline static engine::Ref<Kestronelocal> Kestronelocal_ins;

  // Home-ad panel, hidden whenever no home ad will be shown.
  engine::Ref<engine::GameObject> panelhomead;
};
