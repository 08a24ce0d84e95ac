// The main menu's opening panels: the one-time welcome panel, the one-time rating prompt and the
// daily-reward panel, chained by three configuration flags; "WellcomeReward" and "RatePanal" keep
// each one-time panel to once per install, set when the panel is shown.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"

// WelcomeReward: runs the opening chain when it starts and leads on from the welcome panel.
class WelcomeReward : public engine::Behaviour {
 public:
  struct State {
    engine::Ref<WelcomeReward> Welcome_ins;
  };
  static State state;

  engine::Ref<engine::GameObject> Welcome;
  engine::Ref<engine::GameObject> Rate;
  engine::Ref<engine::GameObject> DailyRewardButton;
  engine::Ref<engine::GameObject> DailyRewardPanel;
  engine::Ref<engine::GameObject> cointext;

  void Start() override;
  // The welcome panel's button; no currency is granted here.
  void GetReward(int reward);
  // Shows the daily-reward button and panel when the configuration offers them.
  void ShowDailyReward();
};

// RateMe: the rating prompt's buttons.
class RateMe : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> RatePanel;

  void RateNow();
  void RateLater();
};

// DailyRewardScript: the daily-reward button opens the daily-rewards panel.
class DailyRewardScript : public engine::Behaviour {
 public:
  struct State {
    engine::Ref<DailyRewardScript> DailyReward_ins;
  };
  static State state;

  engine::Ref<engine::GameObject> DailyReward;

  void Start() override;
  void OnDailyRewardButtonClicked();
};

inline WelcomeReward::State WelcomeReward::state;
inline DailyRewardScript::State DailyRewardScript::state;
