// GlobalScripts: the game state the menus hand to gameplay (which level or mission is played, and
// whether challenge mode was chosen) and the counters gameplay shares between its parts.
#pragma once

class GlobalScripts {
 public:
  struct State {
    int CurrLevelIndex = 0;      // zero-based level or mission being played
    bool modeSelection = false;  // challenge mode chosen (false after free mode)
    int enemycount = 0;          // free-mode kill counter
    int totalenemy = 0;          // shown after the kill count
    bool enemydead = false;      // a hit struck the current level's target kind
  };
  static State state;
};

inline GlobalScripts::State GlobalScripts::state;
