// The window's pointer in a session recording: presses are kept in canvas units with the
// window's size in those units, so played back on a UI laid out on that size they land on the
// same buttons, also after the window was resized; the pointer a scripted click plays is not
// kept (its click step is). A touch screen's tap, its finger and the mouse echo of that finger,
// plays back to one click.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/input/pointer.hpp"
#include "engine/replay/session_recording.hpp"
#include "engine/scenario/scenario.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_renderer.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "tests/engine/engine_fixture.hpp"
#include "tests/engine/temp_folder.hpp"

namespace {

using engine::GameObject;
using engine::PixelSize;
using engine::PointerEvent;
using engine::Vector2;
using nlohmann::json;

class PointerRecording : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterScenarioSteps();
    engine::RegisterReplaySteps();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    // Pinned to the top right corner: where it lies in canvas units depends on the window's shape.
    corner = GameObject::Create("Corner");
    corner->transform()->SetParent(canvas->transform(), false);
    auto* rect = corner->AddComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = {1.f, 1.f};
    rect->sizeDelta = {100.f, 50.f};
    rect->anchoredPosition = {-60.f, -35.f};
    corner->AddComponent<engine::Image>();
    corner->AddComponent<engine::Button>()->onClick.AddListener([this] { ++clicks; });
  }

  // A press and release on the corner button's centre, as the window feeds them.
  void TapCorner(PixelSize screen) {
    engine::EventSystem::SetScreen(screen);
    const engine::Rect r = engine::CanvasRenderer::Locate(*corner, screen)->rect;
    const Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    engine::Pointer::Feed({PointerEvent::Kind::Press, 0, centre});
    engine::Pointer::Feed({PointerEvent::Kind::Release, 0, centre});
  }

  GameObject* corner = nullptr;
  int clicks = 0;
  testing_support::TempFolder folder;
};

TEST_F(PointerRecording, PressesKeptInCanvasUnitsHitTheSameButtonOnTheRecordedCanvas) {
  const std::string path = (folder / "window.recording.json").string();
  engine::SessionRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Open(path, error)) << error;
  engine::EventSystem::SetScreen(PixelSize{960, 720});
  recorder.Start({{"seed", 1}, {"settings", json::array()}});
  recorder.BeginInput();
  TapCorner({960, 720});
  // A scripted click's pointer: its click step is what a recording keeps.
  engine::EventSystem::QueueClick({10, 10});
  engine::EventSystem::PlayQueued();
  engine::EventSystem::PlayQueued();
  recorder.EndInput(0.0);
  // The window is made wide: the corner moves in canvas units.
  recorder.BeginInput();
  TapCorner({1920, 720});
  recorder.EndInput(0.0);
  recorder.Finish(0.0);
  ASSERT_EQ(clicks, 2);

  const engine::Recording recording = engine::Recording::Load(path);
  ASSERT_TRUE(recording.canvas);
  // 960x720 is scaled by its width, 0.75: the canvas is 1280 by 960 units.
  EXPECT_EQ(*recording.canvas, (PixelSize{1280, 960}));
  std::vector<std::string> kinds;
  for (const json& step : recording.steps) {
    for (const auto& [key, value] : step.items()) {
      if (key != "at") kinds.push_back(key);
    }
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"recording", "press", "press", "canvas", "press",
                                             "press", "digest", "end"}));

  // Played back on a UI laid out on the recorded canvas, not on either window's pixels.
  clicks = 0;
  engine::EventSystem::SetScreen(*recording.canvas);
  engine::Scenario replay = engine::Scenario::Load(path);
  replay.Begin();
  ASSERT_TRUE(replay.RunDue(0.0)) << replay.failure();
  EXPECT_EQ(clicks, 2);
  // 1920x720 is scaled by its height, 1: the resize's step lays the UI out on 1920 by 720 units.
  EXPECT_EQ(engine::EventSystem::screen(), (PixelSize{1920, 720}));
}

TEST_F(PointerRecording, ATouchScreensTapWithItsMouseEchoReplaysToOneClick) {
  const PixelSize screen{1280, 720};
  const std::string path = (folder / "touch.recording.json").string();
  engine::SessionRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Open(path, error)) << error;
  engine::EventSystem::SetScreen(screen);
  recorder.Start({{"seed", 1}, {"settings", json::array()}});
  const engine::Rect r = engine::CanvasRenderer::Locate(*corner, screen)->rect;
  const Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
  // As the window gets it: the echo first, then the finger, for the landing and the lift.
  recorder.BeginInput();
  engine::Pointer::Feed({PointerEvent::Kind::Press, 0, centre, true});
  engine::Input::SetTouch(1, centre);
  engine::Pointer::Feed({PointerEvent::Kind::Release, 0, centre, true});
  engine::Input::EndTouch(1);
  recorder.EndInput(0.0);
  recorder.Finish(0.0);
  ASSERT_EQ(clicks, 1);

  json steps = json::parse(std::ifstream(path));
  int echoes = 0;
  for (const json& step : steps)
    echoes += step.contains("press") && step["press"].value("touch", false);
  EXPECT_EQ(echoes, 2);
  // Played back as recorded, and as a recording made before the echo was marked keeps it.
  for (const bool marked : {true, false}) {
    SCOPED_TRACE(marked ? "echo marked" : "echo as a plain press");
    if (!marked) {
      for (json& step : steps) {
        if (step.contains("press")) step["press"].erase("touch");
      }
      std::ofstream(path) << steps.dump();
    }
    clicks = 0;
    engine::Input::ResetClassState();
    engine::Scenario replay = engine::Scenario::Load(path);
    replay.Begin();
    ASSERT_TRUE(replay.RunDue(0.0)) << replay.failure();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(engine::Input::mousePosition().x, centre.x) << "the echo still moves the mouse";
  }
}

}  // namespace
