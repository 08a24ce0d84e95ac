// MUni_Gif: a GIF ad on a screen or in the GIF house interstitial. Each time it becomes active it
// asks the GIF loader for a GIF for its player, or, with house ads off or no GIF listed, swaps
// itself for its alternative ad object.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "houseads/gif_player.hpp"

class MUni_Gif : public engine::Behaviour {
 public:
  static constexpr int kGifSceneIndex = 2;

  engine::Ref<GifPlayer> gifPlayer;
  engine::Ref<engine::GameObject> switchAdicon;

  void OnEnable() override;
  void OnGifaddicon();
  void OnSceneExitbtn();
};
