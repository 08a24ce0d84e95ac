// Kestronelocal: the splash controller. The configuration reader moves its class-wide stage
// field, so the stage lives here header-only; the controller's behaviour is added by the
// start-up work.
#pragma once

#include <cstdint>

// Configuration stage: the shipped, global and account documents.
enum class XML : std::int32_t { Local = 0, Global = 1, AGlobal = 2 };

class Kestronelocal {
 public:
  inline static XML xmltype = XML::Local;
};
