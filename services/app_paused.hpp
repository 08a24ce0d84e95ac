// AppPaused: reports how long the player left the game in the background, as the wall-clock
// difference between a pause and the following resume. Lives on an object that survives scene
// changes; the setting "FirstTime" marks whether this run has had its first resume yet.
#pragma once

#include <functional>

#include "engine/core/behaviour.hpp"

class AppPaused : public engine::Behaviour {
 public:
  struct WallTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
  };
  using WallClock = std::function<WallTime()>;

  bool isPaused = false;
  // Hour, minute and second of the last recorded pause; after a resume, the differences.
  int hour = 0;
  int mint = 0;
  int seconds = 0;

  struct State {
    bool FirstTime = false;
    // Empty: the local time of day.
    WallClock clock;
  };
  static State state;

  void Awake() override;
  void OnApplicationPause(bool pausing) override;
  void OnApplicationQuit() override;

  // The local time of day unless a test or scenario sets its own clock; nullptr restores it.
  static void SetWallClock(WallClock clock);
  [[nodiscard]] static WallTime Now();

 private:
  void Record(const WallTime& now, bool pausing);
  void ReportDuration(const WallTime& now);
};
