// GameManager: the game flow of a gameplay scene (start panel, play, pause, success, failure and
// the free-mode commercial breaks). Other gameplay parts reach the live one through
// `state.instance`.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace gameplay {

class GameManager : public engine::Behaviour {
 public:
  struct State {
    GameManager* instance = nullptr;
  };
  static State state;

  // Seconds before the scene's first moment the start panel comes up.
  static constexpr float kSettleSeconds = 0.5f;
  // Seconds from the last target to the success dialog.
  static constexpr float kSuccessDelay = 4.0f;
  // Length of the countdown shown before a commercial break.
  static constexpr int kCountdown = 5;

  engine::Ref<engine::GameObject> PlayButton;
  engine::Ref<engine::GameObject> CAdd;
  engine::Ref<engine::GameObject> Rate;
  float TimeDelay = 90.0f;
  bool GamePlayed = false;
  float time = 0.0f;
  engine::Ref<engine::Text> enemycounter;
  engine::Ref<engine::GameObject> obj1;
  engine::Ref<engine::GameObject> obj2;
  engine::Ref<engine::GameObject> Controls;
  float Timer = 0.0f;
  engine::Ref<engine::Text> TimerTxt;
  engine::Ref<engine::Image> TimerImg;
  int TimerInt = kCountdown;
  float TimerFlt = static_cast<float>(kCountdown);
  engine::Ref<engine::GameObject> TimerParent;

  // Start panel's button.
  void StartGame();
  void OnTapPause();
  void OnTapResume();
  void OnTapRestart();
  void OnTapMain();
  void OnTapNext();
  // Rating prompt and break panel buttons.
  void OnRate();
  void OnLater();
  void closeRate();
  void closeCAdds();

  // Immediate failure (the level clock ran out).
  void OnFail();
  // Failure `t` seconds of game time from now (the player's body was destroyed).
  void OnFailAfter(float t);
  // Every target is met: success 4 seconds from now. Only the first call of a game counts.
  void OnSuccessBefore();
  // The success dialog.
  void OnSuccess();

  // A commercial break is due: the rating prompt or the break panel.
  void DecideAndShow();
  // The break's analytics and interstitial.
  void ShowAltAdds();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine SettleThenWait();
  void StepBreakClock();
  void ClosePanel(engine::Ref<engine::GameObject>& panel);

  bool successScheduled_ = false;
  bool freeMode_ = false;  // "FreeMode" as the game started
};

}  // namespace gameplay
