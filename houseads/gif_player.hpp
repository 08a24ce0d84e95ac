// GifPlayer: shows a loaded GIF promotion in a raw-image target. Every GIF plays at a fixed 11
// frames per second, looping, with the frame taken from the clock alone, so two players showing
// one GIF show the same frame; a tap opens the promoted game's store page.
#pragma once

#include <memory>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/raw_image.hpp"
#include "houseads/my_gif_handler.hpp"

class GifPlayer : public engine::Behaviour {
 public:
  static constexpr double kFramesPerSecond = 11.0;

  engine::Ref<engine::RawImage> rawImage;  // the target; the player's own when not set
  std::shared_ptr<MyGifManager> MyGif;     // the GIF shown

  void Awake() override;
  void OnDisable() override;

  void DisplayMyGif(std::shared_ptr<MyGifManager> gif);
  void OnClick();

  // The frame shown at real time t for a GIF of n frames.
  [[nodiscard]] static int FrameAt(double realtime, int frameCount);

 private:
  void Play();
  engine::Routine Playback();
  void ShowFrame(int index);

  engine::Coroutine playback_;
};
