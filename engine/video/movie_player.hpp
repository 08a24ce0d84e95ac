// MoviePlayer: full-screen movies (the ad test panel's sample ad): the movie fills the window on
// black, keeping its proportions, over everything else, until it ends or a touch, click or key
// cancels it. Every request is recorded; headless runs record it and play nothing. A file that
// cannot be played is an error line and nothing shows. Frames follow the engine's unscaled
// time, so a paused game still plays its movie.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct MovieRequest {
  double t = 0.0;  // unscaled time of the request
  std::string path;
  bool cancelOnInput = true;
};

class MoviePlayer {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  // A relative path is taken within the streaming-assets folder. A movie already playing gives
  // way to the new one.
  static void PlayFullScreen(const std::string& path, bool cancelOnInput = true);
  [[nodiscard]] static bool isPlaying();
  // Ends the movie at the next drawn frame.
  static void Cancel();

  // Adds the movie's draw pass to the window build's overlays (once).
  static void Install();
  // Removes the pass and frees its GL objects (the context must still be current).
  static void Uninstall();
  // Draws the current frame over a back buffer of width x height (the pass calls this).
  static void Draw(int width, int height);

  [[nodiscard]] static const std::vector<MovieRequest>& Requests();
  static void ClearRequests();
};

}  // namespace engine
