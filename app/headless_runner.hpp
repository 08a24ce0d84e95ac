// The headless run: the frame loop on the virtual clock with the build list's start scene, an
// optional scenario script and trace. Returns the process exit code: 0 when the run ended as
// planned, 1 when the data was unusable or a scenario step failed.
#pragma once

#include <optional>
#include <string>

#include "app/command_line.hpp"
#include "engine/scenario/scenario.hpp"

namespace app {

int RunHeadless(const RunOptions& options);
// The same with a driver around each frame (a recording).
int RunHeadlessWith(const RunOptions& options, class FrameDriver* driver);

// What a run does around each frame besides the engine's own step: the window build pumps its
// events before the frame and draws and presents after it. Headless runs have none.
class FrameDriver {
 public:
  virtual ~FrameDriver() = default;
  // Called once the scenes are set up, before the start scene loads.
  virtual void Begin() {}
  // False ends the run (the window was closed).
  virtual bool BeforeFrame() { return true; }
  virtual void AfterFrame() {}
  // Called once after the last frame, before the quit broadcast.
  virtual void End() {}
  // True when the run lasts until the driver ends it (a window, a replay); false when it only
  // watches a headless run, which then ends as it would without it.
  [[nodiscard]] virtual bool runsUntilEnded() const { return true; }
  // False when a quit leaves the last frame to the driver: a replay plays every frame of its
  // recording, since a window that took the click on a quit button with a frame's input still
  // ran that frame.
  [[nodiscard]] virtual bool endsOnQuit() const { return true; }
  // The steps the run plays instead of reading options.script again: a replay's, read line by
  // line with its recording (which may be larger than a script file may be). Throws DataError.
  [[nodiscard]] virtual std::optional<engine::Scenario> Script() const { return std::nullopt; }
};

// The run with a driver: the clock and headless flag are the caller's (RunHeadless sets the
// virtual clock). Without --seconds a driven run goes on until the driver ends it; a headless
// one stops after its script's last step (or 10 s).
int RunGame(const RunOptions& options, FrameDriver* driver);

// The assets folder beside the running executable.
std::string DefaultAssetsDir();

}  // namespace app
