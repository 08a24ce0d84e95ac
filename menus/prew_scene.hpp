// PrewScene: the pre-game screen. It says what is about to be played (free mode, or the chosen
// level or mission with its targets and time, read from the table of games of the scene it leads
// into) and leads into that mode's game scene, at once on the start button or after startDelay
// seconds.
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/text.hpp"

class PrewScene : public engine::Behaviour {
 public:
  static constexpr const char* kGameplayScene = "Gameplay";
  static constexpr const char* kMissionScene = "The City 1";

  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> details;
  float startDelay = 5.0f;

  void Start() override;
  void StartGame();

  // The game scene the chosen mode plays in.
  [[nodiscard]] static const char* GameScene();
};
