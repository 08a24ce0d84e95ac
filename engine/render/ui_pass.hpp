// UiPass: the renderer's UI pass. Every frame it builds the canvases' draw list, uploads it into
// one vertex and one index buffer and issues one draw call per command (texture change), with
// straight alpha blending and no depth test. Installed by the window build; the world pass is
// drawn before it.
#pragma once

#include <memory>

#include "engine/render/renderer.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/ui_draw_list.hpp"

namespace engine {

class UiPass {
 public:
  // Registers the pass (the GL context must be current); removes it again when destroyed.
  explicit UiPass(Font& font = Font::Default());
  ~UiPass();
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;

  // Draws a finished list into the current frame (used by the pass and the benchmarks).
  void Submit(const UiDrawList& list, int width, int height);
  [[nodiscard]] const UiDrawList& lastList() const { return list_; }

 private:
  struct Gl;
  void Draw(const RenderFrame& frame);

  Font& font_;
  std::unique_ptr<Gl> gl_;
  UiDrawList list_;
  int passId_ = 0;
};

}  // namespace engine
