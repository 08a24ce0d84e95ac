// ObjectiveHandler: the kill targets of the level being played (cars, enemy robots, policemen)
// and the three counter lines that show how far the player has come. Only a game with targets
// has a live `instance`; in free mode the handler switches itself off.
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Text;
}

namespace gameplay {

class LevelTables;

struct AssociatedCount {
  int carCount = 0;
  int robotAiCount = 0;
  int policeAiCount = 0;
};
struct Objectives {
  AssociatedCount counts;
};
struct Level {
  Objectives All;
};

class ObjectiveHandler : public engine::Behaviour {
 public:
  struct State {
    engine::Ref<ObjectiveHandler> instance;
  };
  static State state;

  std::vector<Level> allObjectives;
  int currLevel = 0;
  int carCrashCount = 0;
  int robotCount = 0;
  int policeCount = 0;
  engine::Ref<engine::Text> totalCarCount;
  engine::Ref<engine::Text> totalRobotAi;
  engine::Ref<engine::Text> totalPoliceAi;
  // The scene's table of games; fills `allObjectives` when the scene gives no targets of its own.
  engine::Ref<LevelTables> levelTables;
  // A short notice on screen when a kind's target is met (may be absent).
  engine::Ref<engine::Text> notice;
  static constexpr float kNoticeSeconds = 2.5f;

  // The targets of the level being played (all zero when the table has no row for it).
  [[nodiscard]] AssociatedCount Targets() const;
  // Every counter has reached its target.
  [[nodiscard]] bool TargetsMet() const;
  void ShowCars();
  void ShowRobots();
  void ShowPolice();
  void HideNotice();

  void Awake() override;
  void OnDestroy() override;

 private:
  void Met(int count, int target, const char* text);
};

// The live handler of a game with targets, or null (free mode, no handler in the scene).
[[nodiscard]] ObjectiveHandler* LiveObjectives();

}  // namespace gameplay

ROBOCITY_RECORD(gameplay::AssociatedCount, r) {
  r.Field("carCount", &gameplay::AssociatedCount::carCount)
      .Field("robotAiCount", &gameplay::AssociatedCount::robotAiCount)
      .Field("policeAiCount", &gameplay::AssociatedCount::policeAiCount);
}
ROBOCITY_RECORD(gameplay::Objectives, r) {
  r.Field("counts", &gameplay::Objectives::counts);
}
ROBOCITY_RECORD(gameplay::Level, r) {
  r.Field("All", &gameplay::Level::All);
}
