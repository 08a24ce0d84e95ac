// AdCallingHelper: the ad call helpers. Declared here with only the class-wide flag the house ads
// read; the helpers are built with the mediation manager.
#pragma once

class AdCallingHelper {
 public:
  struct State {
    // An ad panel (pause, results, exit dialog) is on screen.
    bool PanelActivate = false;
  };
  static State state;
};

inline AdCallingHelper::State AdCallingHelper::state;
