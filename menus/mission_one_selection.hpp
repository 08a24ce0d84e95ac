// MissionOneSelection: the mission list. It keeps the unlock counter "Tank1" within 1..5, opens
// the unlocked mission buttons, and on a choice shows the loading panel and starts the mission
// scene 10 seconds later.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"

class MissionOneSelection : public engine::Behaviour {
 public:
  static constexpr int kMinOpen = 1;
  static constexpr int kMaxOpen = 5;
  static constexpr int kLockChild = 0;
  static constexpr float kStartDelay = 10.0f;

  engine::Ref<engine::GameObject> loading;
  std::shared_ptr<engine::AudioClip> buttonSound;
  int levelOpen = 0;
  std::vector<engine::Ref<engine::GameObject>> levelsContent;

  void Start() override;
  void Update() override;

  void OnBtnLevel1() { ChooseMission(0); }
  void OnBtnLevel2() { ChooseMission(1); }
  void OnBtnLevel3() { ChooseMission(2); }
  void OnBtnLevel4() { ChooseMission(3); }
  void OnBtnLevel5() { ChooseMission(4); }
  void OnBtnLevel6() { ChooseMission(5); }
  void OnLoading();
  void scene();
  void OnBtnBack();

 private:
  void ChooseMission(int index);
};
