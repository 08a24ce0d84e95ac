// MainMenu_223: the main menu screen. Play leads to the mode selection, the exit button asks for
// confirmation (with the exit interstitial) before the game quits, the privacy button shows the
// privacy panel, and the store buttons open this game's page or the publisher's.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"

class MainMenu_223 : public engine::Behaviour {
 public:
  std::shared_ptr<engine::AudioClip> buttonSound;
  engine::Ref<engine::GameObject> dialogexit;
  engine::Ref<engine::GameObject> DialogPrivacy;
  engine::Ref<engine::GameObject> play;
  engine::Ref<engine::GameObject> feedback;
  engine::Ref<engine::GameObject> exitbt;
  engine::Ref<engine::GameObject> privacyBtn;
  engine::Ref<engine::GameObject> rateBtn;

  void Awake() override;
  // The window build's back key: the exit dialog, or "No" while it is up.
  void Update() override;

  void Play();
  void Continue();
  void MoreGames();
  void FeedBack();
  void OnPrivacyButtonClicked();
  void OnCross();
  void Exit();
  void ButtonYes();
  void ButtonNo();

 private:
  void ShowMainButtons(bool shown);
};
