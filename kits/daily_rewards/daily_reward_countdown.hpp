// DailyRewardCountdown: a label (on a menu's daily-reward button, say) that shows how long until
// the next daily reward can be claimed, "HH:MM:SS" after `prefix`, or `readyText` once it can,
// from the daily-rewards panel's stored progress and the wall clock. It changes its text only
// when what it shows changes.
#pragma once

#include <string>

#include "engine/core/behaviour.hpp"

namespace kits {

class DailyRewardCountdown : public engine::Behaviour {
 public:
  std::string prefix = "Next reward in ";
  std::string readyText = "Reward ready!";
  int days = 7;  // of the panel's week run

  void Update() override;
  [[nodiscard]] static std::string Format(long long seconds);

 private:
  long long shownSeconds_ = -2;  // what the label shows: -1 ready
};

}  // namespace kits
