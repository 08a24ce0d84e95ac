// Renderer: draws one frame of the window build as a list of passes in a fixed order: the world
// (3D cameras, meshes, sprites in the world), then the UI canvases, then overlays (the debug
// overlay). A pass is registered once with its order and runs every rendered frame with the GL
// 3.3 core context current, the viewport set to the whole back buffer and the frame already
// cleared to `clearColor` (colour, depth and stencil). A pass leaves blending, depth test and
// culling as it likes: the next pass sets what it needs. Headless runs render nothing, so the
// passes never run there.
//
//   int id = engine::Renderer::AddPass(engine::RenderOrder::World, "meshes",
//                                      [](const engine::RenderFrame& frame) { ... });
//   engine::Renderer::CountDrawCalls(1);   // per glDraw* issued, for the overlay and benchmarks
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math/math.hpp"

namespace engine {

enum class RenderOrder {
  World = 100,
  Ui = 200,
  Overlay = 300,
};

struct RenderFrame {
  int width = 0;  // back buffer in pixels
  int height = 0;
  long frameCount = 0;
};

struct RenderStats {
  int drawCalls = 0;
  int vertices = 0;
};

class Renderer {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  using Pass = std::function<void(const RenderFrame& frame)>;

  // Returns an id for RemovePass. Passes of the same order run in the order they were added.
  static int AddPass(RenderOrder order, std::string name, Pass pass);
  static void RemovePass(int id);
  [[nodiscard]] static std::vector<std::string> passNames();

  // Clears and runs every pass; a pass that throws is an error line and the frame goes on.
  static void RenderFrameNow(int width, int height);

  static void CountDrawCalls(int count, int vertices = 0);
  // The last finished frame's figures.
  [[nodiscard]] static RenderStats lastFrame();

  static void SetClearColor(Color color);
  [[nodiscard]] static Color clearColor();
};

}  // namespace engine
