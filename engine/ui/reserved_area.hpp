// ReservedArea: screen the layout keeps clear, an ad banner's strip or a native ad's box. A
// strip (banners, whose canvases span the whole screen) takes its band off the safe area from
// the edge it hangs on, so the canvases laid out on the safe area stay clear of it whatever
// banners are up; every reserved area counts as covering what lies under it in the layout check.
//
// SafeArea: the screen less the active strips, worked out once a frame (and again after
// Invalidate, when strips come and go within one).
#pragma once

#include <span>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/images/texture.hpp"
#include "engine/math/math.hpp"
#include "engine/platform/window.hpp"

namespace engine {

class ReservedArea : public Behaviour {
 public:
  bool strip = false;

  ~ReservedArea() override;
  void OnEnable() override;
  void OnDisable() override;

  // The areas that are on now (enabled, on an active object), in no particular order: the safe
  // area is worked out every frame, and this spares it a search of every object.
  [[nodiscard]] static const std::vector<ReservedArea*>& Live();
};

struct ScreenInsets {
  float left = 0.f;
  float right = 0.f;
  float bottom = 0.f;
  float top = 0.f;
};

class SafeArea {
 public:
  // Screen pixels, bottom-left origin.
  [[nodiscard]] static Rect For(PixelSize screen);
  // Each strip is taken off from the screen edge it touches (or touches once the strips before
  // it are off, for stacked ones) where that costs the least area; a strip that touches no edge
  // takes nothing.
  [[nodiscard]] static ScreenInsets FromStrips(PixelSize screen, std::span<const Rect> strips);
  // The strips changed within the frame (the layout check puts banners up and takes them down).
  static void Invalidate();
  static void ResetClassState() { Invalidate(); }
};

}  // namespace engine
