// LevelTables: the scene's table of games, one row per level (level mode) or per mission (the
// mission scene): the mission line, the kill targets of cars, enemy robots and policemen, the
// target kind counted in free mode and the time limit. The rows are scene data; the game flow,
// the objective handler and the level clock take their values from the row being played.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/field_codec.hpp"

namespace gameplay {

struct LevelRow {
  std::string text;
  int carCount = 0;
  int robotAiCount = 0;
  int policeAiCount = 0;
  std::string targetTag;
  int timeLimit = 0;  // seconds
};

class LevelTables : public engine::Component {
 public:
  std::vector<LevelRow> levels;

  // The row of the zero-based index, clamped into the table; nullptr for an empty table.
  [[nodiscard]] const LevelRow* Row(int index) const;
};

}  // namespace gameplay

ROBOCITY_RECORD(gameplay::LevelRow, r) {
  r.Field("text", &gameplay::LevelRow::text)
      .Field("carCount", &gameplay::LevelRow::carCount)
      .Field("robotAiCount", &gameplay::LevelRow::robotAiCount)
      .Field("policeAiCount", &gameplay::LevelRow::policeAiCount)
      .Field("targetTag", &gameplay::LevelRow::targetTag)
      .Field("timeLimit", &gameplay::LevelRow::timeLimit);
}
