/*
 * Looks up a game's row by clamping the index, so with three rows -1 gives the first and 7 the
 * last.
 */
#include "gameplay/flow/level_tables.hpp"

#include <algorithm>

#include "engine/core/registry.hpp"

namespace gameplay {

ROBOCITY_REGISTER(LevelTables, t) {
  t.Field("levels", &LevelTables::levels);
}

const LevelRow* LevelTables::Row(int index) const {
  // Without rows the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  if (levels.empty()) return nullptr;
  int last = static_cast<int>(levels.size()) - 1;
  return &levels[static_cast<std::size_t>(std::clamp(index, 0, last))];
}

}  // namespace gameplay
