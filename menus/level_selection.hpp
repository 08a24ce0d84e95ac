// LevelSelection: the level list of challenge mode. It keeps the unlock counter "LevelOpen" within
// 1..9, opens the unlocked level buttons, and on a choice remembers the level for gameplay, shows
// the loading panel and starts the pre-game scene 10 seconds later.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"

class LevelSelection : public engine::Behaviour {
 public:
  static constexpr int kMinOpen = 1;
  static constexpr int kMaxOpen = 9;
  static constexpr int kLockChild = 1;
  static constexpr float kStartDelay = 10.0f;

  std::shared_ptr<engine::AudioClip> buttonSound;
  engine::Ref<engine::GameObject> loading;
  engine::Ref<engine::GameObject> bg;
  engine::Ref<engine::GameObject> scroll;
  engine::Ref<engine::GameObject> btns;
  std::vector<engine::Ref<engine::GameObject>> levelsContent;
  engine::Ref<engine::GameObject> robot;
  engine::Ref<engine::GameObject> dragon;
  int levelOpen = 0;

  void Awake() override;
  void Update() override;

  void ChangeScene(int lvlNmb);
  void OnLoading();
  void ScreenLoad();
  void OnBtnBack();
};
