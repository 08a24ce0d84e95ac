// Session recordings (--replay FILE): the input is the file's text. It is read the way a replay
// reads it and, when accepted, its steps are parsed as the replay's scenario and its frame times
// played on the replay clock to the end. A recording may be refused (RecordingError, or DataError
// for steps the scenario refuses); nothing else may come out, and an accepted one has frame times
// that never run backwards.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/class_state.hpp"
#include "engine/data/data_error.hpp"
#include "engine/platform/log.hpp"
#include "engine/replay/session_recording.hpp"
#include "engine/scenario/scenario.hpp"
#include "fuzz/scratch_folder.hpp"

namespace {

std::filesystem::path& File() {
  static std::filesystem::path file;
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Debug::SetConsole(false);
  File() = fuzzscratch::MakeFolder("recording") / "session.recording.json";
  engine::RegisterScenarioSteps();
  engine::RegisterReplaySteps();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzscratch::WriteInput(File(), data, size);
  engine::Recording recording;
  try {
    recording = engine::Recording::Load(File().string());
  } catch (const engine::RecordingError&) {
    return 0;
  }
  for (std::size_t i = 1; i < recording.frameTimes.size(); ++i) {
    if (recording.frameTimes[i] < recording.frameTimes[i - 1]) std::abort();
  }
  engine::ReplayClock clock(recording.frameTimes);
  while (clock.framesLeft() > 0) {
    clock.BeginFrame();
    (void)clock.Now();
  }
  try {
    (void)engine::Scenario::Parse(recording.steps, recording.path);
  } catch (const engine::DataError&) {
  }
  engine::ResetAllClassState();
  return 0;
}
