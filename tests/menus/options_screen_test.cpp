// The options screen as a player meets it in the shipped scenes: opened from the main menu and
// from the game's pause panel, it changes the sound and the keys at once, keeps them in the
// settings for the next start, shows keys bound twice and resets them.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_output.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/input/gamepad_layout.hpp"
#include "engine/input/input.hpp"
#include "engine/input/key_bindings.hpp"
#include "engine/input/mouse_look.hpp"
#include "engine/render/graphics_quality.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "menus/player_options.hpp"
#include "tests/menus/menus_fixture.hpp"

namespace {

using menus::PlayerOptions;
using menustest::MenusTest;

class OptionsScreenTest : public MenusTest {
 protected:
  static std::string TextOf(const std::string& path) {
    auto* found = Find(path);
    return found == nullptr ? "" : found->GetComponent<engine::Text>()->text;
  }
  static std::string KeyText(const std::string& action) {
    return TextOf("Options/Panel/Keys/" + action + "/Key/Text");
  }
  static engine::Color KeyColour(const std::string& action) {
    return Find("Options/Panel/Keys/" + action + "/Key")->GetComponent<engine::Image>()->color;
  }
  static void PressKey(const std::string& key) {
    engine::Input::PressKey(key);
    Frames(1);
    engine::Input::ReleaseKey(key);
    Frames(1);
  }
  void OpenFromTheMenu() {
    Load("MainMenu");
    ASSERT_TRUE(Click("Canvas/OptionsButton"));
    ASSERT_TRUE(Active("Options/Panel"));
  }
  // A new start of the game on the same data folder: a fresh process's state, the stored
  // options applied as the runner does before the first scene.
  void Restart() {
    engine::PlayerPrefs::Close();
    engine::ResetAllClassState();
    engine::PlayerPrefs::Open((scratch / "data").string());
    engine::SceneManager::SetBuildList(
        engine::BuildList::Load((menustest::kBuilt / "build_list.json").string()));
    engine::Templates::SetFolder((menustest::kBuilt / "templates").string());
    PlayerOptions::Apply();
  }
};

TEST_F(OptionsScreenTest, EffectsVolumeAndAReboundKeyActAtOnceAndAfterARestart) {
  OpenFromTheMenu();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Click("Options/Panel/Settings/EffectsVolume/Down"));
  EXPECT_EQ(TextOf("Options/Panel/Settings/EffectsVolume/Value"), "70%");
  EXPECT_FLOAT_EQ(engine::AudioOutput::Gain(engine::AudioGroup::Effects), 0.7f);
  EXPECT_FLOAT_EQ(engine::AudioOutput::Gain(engine::AudioGroup::Music), 1.0f);

  ASSERT_TRUE(Click("Options/Panel/Keys/Jump/Key"));
  Frames(1);
  EXPECT_EQ(KeyText("Jump"), "press a key");
  PressKey("j");
  EXPECT_EQ(KeyText("Jump"), "j");
  EXPECT_EQ(engine::KeyBindings::Find("Jump")->keys.front(), "j");
  ASSERT_TRUE(Click("Options/Panel/BackButton"));
  EXPECT_FALSE(Active("Options/Panel"));

  Restart();
  EXPECT_FLOAT_EQ(engine::AudioOutput::Gain(engine::AudioGroup::Effects), 0.7f);
  EXPECT_EQ(engine::KeyBindings::Find("Jump")->keys.front(), "j");
  OpenFromTheMenu();
  EXPECT_EQ(TextOf("Options/Panel/Settings/EffectsVolume/Value"), "70%");
  EXPECT_EQ(KeyText("Jump"), "j");
}

TEST_F(OptionsScreenTest, AKeyBoundTwiceShowsTheConflictAndResetRestoresTheShippedKeys) {
  OpenFromTheMenu();
  const engine::Color plain = KeyColour("Jump");
  ASSERT_TRUE(Click("Options/Panel/Keys/Jump/Key"));
  Frames(1);
  PressKey("k");  // Kick's key
  EXPECT_EQ(TextOf("Options/Panel/Status"), "Conflict: k is also bound to Kick");
  EXPECT_NE(KeyColour("Jump"), plain);
  EXPECT_EQ(KeyColour("Jump"), KeyColour("Kick"));

  // Escape while waiting keeps the binding as it was.
  ASSERT_TRUE(Click("Options/Panel/Keys/Fire/Key"));
  Frames(1);
  PressKey("escape");
  EXPECT_EQ(KeyText("Fire"), "f / left ctrl");

  ASSERT_TRUE(Click("Options/Panel/ResetKeysButton"));
  EXPECT_EQ(KeyText("Jump"), "space");
  EXPECT_EQ(KeyColour("Jump"), plain);
  EXPECT_EQ(TextOf("Options/Panel/Status"), "");
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Options.Key.Jump"));
  EXPECT_EQ(engine::KeyBindings::Find("Jump")->keys, engine::KeyBindings::Defaults("Jump"));
}

TEST_F(OptionsScreenTest, ThePausePanelOpensItOverItselfAndNothingUnderItTakesAPress) {
  Load("Gameplay");
  Frames(60);  // the start panel comes up once the scene has settled
  ASSERT_TRUE(Click("Canvas/PlayButton"));
  Frames(2);
  ASSERT_TRUE(Click("Canvas/PauseBtn"));
  Frames(1);
  ASSERT_TRUE(Active("Canvas/PausedPanel"));
  ASSERT_TRUE(Click("Canvas/PausedPanel/OptionsButton"));
  ASSERT_TRUE(Active("Options/Panel"));
  EXPECT_FALSE(Click("Canvas/PausedPanel/ResumeButton"));
  ASSERT_TRUE(Click("Options/Panel/Settings/Shadows/Down"));
  EXPECT_FALSE(engine::GraphicsQuality::shadows());
  ASSERT_TRUE(Click("Options/Panel/Settings/EffectsVolume/Down"));
  ASSERT_TRUE(Click("Options/Panel/BackButton"));
  EXPECT_TRUE(Active("Canvas/PausedPanel"));
  EXPECT_TRUE(Click("Canvas/PausedPanel/ResumeButton"));
  // The resume click is heard at the effects volume just chosen.
  ASSERT_FALSE(engine::AudioSource::Played().empty());
  const engine::PlayedSound& click = engine::AudioSource::Played().back();
  EXPECT_FLOAT_EQ(click.heard, click.volume * 0.9f);
}

// Each option's steps: held to its range and grid, switches and presets going round, and what
// the engine is given.
TEST_F(OptionsScreenTest, StepsStayOnTheirGridAndRangeAndReachTheEngine) {
  for (int i = 0; i < 12; ++i) PlayerOptions::Step("MasterVolume", -1);
  EXPECT_EQ(engine::PlayerPrefs::GetFloat(PlayerOptions::kMasterVolume), 0.0f);
  EXPECT_EQ(PlayerOptions::Shown("MasterVolume"), "0%");
  EXPECT_EQ(engine::AudioOutput::Gain(engine::AudioGroup::Music), 0.0f);
  PlayerOptions::Step("MasterVolume", 1);
  EXPECT_EQ(PlayerOptions::Shown("MasterVolume"), "10%");

  for (int i = 0; i < 40; ++i) PlayerOptions::Step("MouseSensitivity", 1);
  EXPECT_EQ(PlayerOptions::Shown("MouseSensitivity"), "3.0x");
  EXPECT_FLOAT_EQ(engine::MouseLook::sensitivity(), engine::MouseLook::kMaxSensitivity);
  PlayerOptions::Step("InvertMouse", 1);
  EXPECT_TRUE(engine::MouseLook::invertY());

  PlayerOptions::Step("GamepadLayout", -1);  // from the first round to the last
  EXPECT_EQ(PlayerOptions::Shown("GamepadLayout"), "Left trigger");
  PlayerOptions::Step("ResolutionScale", -1);
  PlayerOptions::Step("ResolutionScale", -1);
  PlayerOptions::Step("ResolutionScale", -1);
  EXPECT_EQ(PlayerOptions::Shown("ResolutionScale"), "50%");
  EXPECT_EQ(engine::GraphicsQuality::Scaled(1280), 640);
  EXPECT_FALSE(PlayerOptions::Step("NoSuchOption", 1));
}

TEST_F(OptionsScreenTest, DamagedStoredOptionsAreHeldToWhatTheEngineTakes) {
  engine::PlayerPrefs::SetFloat(PlayerOptions::kResolutionScale, 7.0f);
  engine::PlayerPrefs::SetFloat(PlayerOptions::kEffectsVolume, -3.0f);
  engine::PlayerPrefs::SetInt(PlayerOptions::kGamepadLayout, 99);
  engine::PlayerPrefs::SetString("Options.Key.Cancel", "q");  // the menu's keys stay
  engine::PlayerPrefs::SetString("Options.Key.No such action", "q");
  PlayerOptions::Apply();
  EXPECT_EQ(engine::GraphicsQuality::resolutionScale(), 1.0f);
  EXPECT_EQ(engine::AudioOutput::Gain(engine::AudioGroup::Effects), 0.0f);
  EXPECT_EQ(engine::GamepadLayout::chosen(), 0);
  EXPECT_EQ(engine::KeyBindings::Find("Cancel")->keys.front(), "escape");
}

}  // namespace
