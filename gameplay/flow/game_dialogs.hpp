// GameDialogs: the dialogs of a gameplay scene (pause, success, failure, time-up) with their
// sounds, the mission line, and the control layers they hide and show. The game flow calls it
// through `state.instance`; `state.isGameOver` tells other gameplay parts a result is on screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace gameplay {

class LevelTables;

class GameDialogs : public engine::Behaviour {
 public:
  struct State {
    engine::Ref<GameDialogs> instance;
    bool isGameOver = false;
  };
  static State state;

  static constexpr const char* kFreeModeStatement =
      "Have Fun and Kill The Police Robots and Police Men. Enjoy destroying Cars.";

  engine::Ref<engine::GameObject> successPanel;
  engine::Ref<engine::GameObject> failedPanel;
  engine::Ref<engine::GameObject> pausedPanel;
  engine::Ref<engine::GameObject> GameControls;
  engine::Ref<engine::GameObject> PauseBtn;
  engine::Ref<engine::GameObject> mobileControls;
  std::shared_ptr<engine::AudioClip> lvlComplete;
  std::shared_ptr<engine::AudioClip> lvlFail;
  std::shared_ptr<engine::AudioClip> buttonSound;
  int currlevel = 0;
  bool diaCalled = false;
  engine::Ref<engine::Text> MissionStatement;
  std::vector<std::string> levelWiseText;
  engine::Ref<engine::Image> textBar;
  // The scene's table of games; fills `levelWiseText` when the scene gives no lines of its own.
  engine::Ref<LevelTables> levelTables;
  // The control layers of the player's bodies (robot, car, dragon): the pause hides whichever are
  // up and the resume brings back those, so the body that is out keeps its own controls.
  std::vector<engine::Ref<engine::GameObject>> bodyControls;

  void ShowUI();
  void ClearUI();
  // The game-play interstitial through the loading warning.
  static void ShowAdd();
  // The stored unlock counter a won game raises, or none.
  [[nodiscard]] static const char* UnlockCounter();
  void Dia_Success();
  void Dia_Failed();
  void Dia_Paused();
  void Dia_Resume();
  void Dia_TimesUp();
  void Btn_Main();
  void Btn_Restart();
  void Btn_Next();
  void Btn_Resume();
  void PlayGame() {}
  void HideBanner() {}

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Play(const std::shared_ptr<engine::AudioClip>& clip);
  void HideBodyControls();
  void ShowBodyControls();

  std::vector<engine::Ref<engine::GameObject>> pausedControls_;
};

// The level being played, as the analytics events carry it.
[[nodiscard]] std::string LevelNo();
// Stops the main camera's audio source, when there is one.
void StopMainCameraAudio();
// Shows or hides an object the scene may leave unset.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);

}  // namespace gameplay
