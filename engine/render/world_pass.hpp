// WorldPass: the window build's drawing of the 3D world as the main camera sees it: the camera's
// background, the solid meshes lit by up to four directional and eight point lights (or unlit),
// then the world's sprites blended over them. Each batch of the draw queue is one instanced draw
// call. GPU copies of meshes and textures are made on first use and dropped once nothing uses
// them any more. While asked to, the pass measures its overdraw: the fragments that passed the
// depth test (an occlusion query) over the pixels the world covered (marked in the stencil
// buffer and counted by a second query). Needs the GL 3.3 core context current; headless runs
// never draw.
#pragma once

#include "engine/render/render_queue.hpp"

namespace engine {

// One measured frame of the world: fragments shaded and the pixels they landed on.
struct Overdraw {
  long long fragments = 0;
  long long pixelsCovered = 0;
  long frame = -1;  // the frame measured; -1 before the first measurement

  // Fragments shaded per pixel covered (0 when nothing was covered).
  [[nodiscard]] double perPixel() const {
    return pixelsCovered > 0 ? static_cast<double>(fragments) / static_cast<double>(pixelsCovered)
                             : 0.0;
  }
};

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
  // Measures overdraw in the frames drawn while on (a measurement is read back a frame or more
  // after it was drawn, so the GPU is not waited for).
  static void MeasureOverdraw(bool on);
  [[nodiscard]] static bool measuringOverdraw();
  // The latest measurement read back; with `wait`, the one in flight is waited for first.
  [[nodiscard]] static Overdraw lastOverdraw(bool wait = false);
  // The queue the pass collects into (benchmarks and the debug overlay read it).
  [[nodiscard]] static RenderQueue& queue();
};

}  // namespace engine
