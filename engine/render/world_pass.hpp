// WorldPass: the window build's drawing of the 3D world as the main camera sees it: the camera's
// background, the solid meshes lit by up to four directional and eight point lights (or unlit),
// then the world's sprites blended over them. Each batch of the draw queue is one instanced draw
// call. GPU copies of meshes and textures are made on first use and dropped once nothing uses
// them any more. Needs the GL 3.3 core context current; headless runs never draw.
#pragma once

#include "engine/render/render_queue.hpp"

namespace engine {

struct WorldPassStats {
  int batches = 0;
  int instances = 0;
  int drawCalls = 0;
  int culled = 0;
  // The world's picture in pixels (smaller than the back buffer below full resolution).
  int pictureWidth = 0;
  int pictureHeight = 0;
};

class WorldPass {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  // Adds the pass to the renderer's world passes (once; later calls do nothing).
  static void Install();
  // Removes the pass and frees its GL objects (the context must still be current).
  static void Uninstall();
  // Draws the main camera's view into a back buffer of width x height.
  static void Draw(int width, int height);
  [[nodiscard]] static WorldPassStats lastFrame();
  // The queue the pass collects into (benchmarks and the debug overlay read it).
  [[nodiscard]] static RenderQueue& queue();
};

}  // namespace engine
