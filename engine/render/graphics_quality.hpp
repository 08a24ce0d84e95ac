// GraphicsQuality: the player's picture settings. The resolution scale draws the 3D world into a
// smaller picture that is stretched to the window (the UI stays sharp); shadows off hides the
// shadows the world's objects cast (their blob shadows). Both take effect with the next frame.
#pragma once

namespace engine {

class GraphicsQuality {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  static constexpr float kMinResolutionScale = 0.5f;

  // The scale is held to kMinResolutionScale..1 (1 as shipped); shadows are on as shipped.
  static void Set(float resolutionScale, bool shadows);
  [[nodiscard]] static float resolutionScale();
  [[nodiscard]] static bool shadows();
  // The world's picture for a back buffer of `size` pixels along one side (at least 1).
  [[nodiscard]] static int Scaled(int size);
  static void ResetClassState();
};

}  // namespace engine
