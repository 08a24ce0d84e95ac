// TimeController: the level clock. It counts the level's time limit down in game time, shows it
// as minutes and seconds, and fails the game once when it runs out.
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

namespace engine {
class Text;
}

namespace gameplay {

class LevelTables;

class TimeController : public engine::Behaviour {
 public:
  struct State {
    bool isTimeOver = false;
  };
  static State state;

  engine::Ref<engine::Text> timeTM;
  std::vector<int> timeToCompleteLevels;
  float timeToCompleteLevel = 0.0f;
  // The scene's table of games; fills `timeToCompleteLevels` when the scene gives no limits.
  engine::Ref<LevelTables> levelTables;

  // Restarts the clock at 10 seconds (a scene button).
  void starton_failtime();
  // Fails the game `t` seconds from now.
  engine::Routine Delay(float t);

  // The clock's text for `secondsLeft`: "MM:SS", minutes from 00.
  [[nodiscard]] static std::string Format(float secondsLeft);

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  bool counting_ = true;
};

}  // namespace gameplay
