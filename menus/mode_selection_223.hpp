// modeSelection_223: the mode selection. Challenge mode goes on to the level selection; free mode
// shows the loading panel and starts the pre-game scene 10 seconds later. The arrow keys page
// through the modes with a click sound.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"

class modeSelection_223 : public engine::Behaviour {
 public:
  static constexpr float kStartDelay = 10.0f;

  std::shared_ptr<engine::AudioClip> buttonSound;
  engine::Ref<engine::GameObject> loading;
  engine::Ref<engine::GameObject> robot;
  engine::Ref<engine::GameObject> dragon;

  void Start() override;
  void Update() override;

  void chalangemod();
  void ButtonNexLevel();
  void OnLoading();
  void ScreenLoad();
  void OnBtnBack();
  void ShowNext();
  void ShowPrevious();
};
