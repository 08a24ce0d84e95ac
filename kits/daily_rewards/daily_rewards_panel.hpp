// DailyRewardsPanel: the ready-made daily-rewards panel. Seven days of prizes (scene data) are
// claimed one per calendar day of the wall clock; prizes go to the coin balance. Its progress and
// the balance live in the settings store under the kit's own keys. CoinBalanceText shows the
// balance in any text.
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "kits/daily_rewards/daily_reward_calendar.hpp"

namespace kits {

class DailyRewardsPanel : public engine::Behaviour {
 public:
  static constexpr const char* kLastClaimDayKey = "DailyRewards.LastClaimDay";
  static constexpr const char* kStreakKey = "DailyRewards.Streak";
  static constexpr const char* kCoinsKey = "DailyRewards.Coins";

  // The prize of each day of the week run.
  std::vector<int> prizes;
  // One label per day: "Day N", its prize and whether it is claimed, today's or to come.
  std::vector<engine::Ref<engine::Text>> dayLabels;
  engine::Ref<engine::Button> claimButton;
  engine::Ref<engine::Text> countdownText;

  void OnEnable() override;
  void Update() override;

  // The claim button: today's prize to the balance, once per calendar day.
  void Claim();
  // The close button.
  void Close();

  [[nodiscard]] static int Coins();
  static void AddCoins(int amount);
  [[nodiscard]] static DailyRewardProgress StoredProgress();

 private:
  void Refresh();
  std::string shownCountdown_;
};

class CoinBalanceText : public engine::Behaviour {
 public:
  std::string prefix;

  void Update() override;

 private:
  int shown_ = -1;
};

}  // namespace kits
