// The options screen in a window under a private Xvfb, clicked through the hit test: the effects
// volume and the jump key changed, the game started again on the same data folder with both still
// set, a key given to a second action shown as a conflict, and the keys reset. Screenshots
// (options-*.png) stay in the build folder's window-screenshots/.
#include <gtest/gtest.h>

#include <string>

#include "tests/scenario/window_game.hpp"

namespace {

using namespace windowtest;  // NOLINT: the fixture and its pixel readers

// The Jump row's key button at 1280 x 720 with no banner up, left of its label.
constexpr int kJumpKeyX = 950;
constexpr int kJumpKeyY = 276;

bool Red(engine::Color32 c) {
  return c.r > 150 && c.g < 90 && c.b < 90;
}

class OptionsWindowScenario : public WindowGame {};

TEST_F(OptionsWindowScenario, EffectsVolumeAndAKeyOutlastARestartConflictsShowAndResetRestores) {
  const json first = json::parse(R"([
    {"at": 0.5, "click": "Canvas/OptionsButton"},
    {"at": 0.8, "click": "Options/Panel/Settings/EffectsVolume/Down"},
    {"at": 1.0, "click": "Options/Panel/Settings/EffectsVolume/Down"},
    {"at": 1.2, "click": "Options/Panel/Settings/EffectsVolume/Down"},
    {"at": 1.4, "click": "Options/Panel/Keys/Jump/Key"},
    {"at": 1.6, "key": "j"},
    {"at": 1.9, "expect": {"text": "Options/Panel/Keys/Jump/Key/Text", "equals": "j"}},
    {"at": 2.1, "click": "Options/Panel/BackButton"},
    {"at": 2.3, "expect": {"inactive": "Options/Panel"}}
  ])");
  WindowRun run = Play("--scene MainMenu --dt 0.05 --seconds 2.5 --script " +
                           Script(first, "options-first").string(),
                       {{"1.5", "options-waiting.png"}, {"2.0", "options-changed.png"}});
  ASSERT_EQ(run.code, 0) << run.output;

  const json second = json::parse(R"([
    {"at": 0.5, "click": "Canvas/OptionsButton"},
    {"at": 0.8, "expect": {"text": "Options/Panel/Settings/EffectsVolume/Value", "equals": "70%"}},
    {"at": 0.8, "expect": {"text": "Options/Panel/Keys/Jump/Key/Text", "equals": "j"}},
    {"at": 1.0, "click": "Options/Panel/Keys/Crouch/Key"},
    {"at": 1.2, "key": "j"},
    {"at": 1.5, "expect": {"text": "Options/Panel/Status", "equals": "Conflict: j is also bound to Jump"}},
    {"at": 1.7, "click": "Options/Panel/ResetKeysButton"},
    {"at": 1.9, "expect": {"text": "Options/Panel/Keys/Jump/Key/Text", "equals": "space"}},
    {"at": 1.9, "expect": {"text": "Options/Panel/Status", "equals": ""}}
  ])");
  run = Play("--scene MainMenu --dt 0.05 --seconds 2.1 --script " +
                 Script(second, "options-second").string(),
             {{"0.9", "options-after-restart.png"},
              {"1.6", "options-conflict.png"},
              {"2.0", "options-reset.png"}});
  ASSERT_EQ(run.code, 0) << run.output;

  // The rows of both actions on one key turn red, and back after the reset.
  EXPECT_FALSE(Red(Picture("options-after-restart.png").GetPixel(kJumpKeyX, kJumpKeyY)));
  EXPECT_TRUE(Red(Picture("options-conflict.png").GetPixel(kJumpKeyX, kJumpKeyY)));
  EXPECT_FALSE(Red(Picture("options-reset.png").GetPixel(kJumpKeyX, kJumpKeyY)));

  // The screen covers the menu it came from: none of the menu's yellow coin count or orange
  // Watch video button shows at its edges.
  const PixelTest menuGold = [](engine::Color32 c) { return c.r > 180 && c.g > 120 && c.b < 100; };
  const engine::Texture2D changed = Picture("options-changed.png");
  EXPECT_EQ(Count(changed, menuGold, Whole(changed), 2), 0);
}

}  // namespace
