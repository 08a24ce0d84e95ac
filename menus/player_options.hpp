// PlayerOptions: the options screen's settings, stored under "Options.*" and applied to the
// engine (sound volumes, mouse look, key bindings, gamepad layout, picture quality). Apply runs
// at start, once the settings are open; every change is stored and applied at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace menus {

struct PlayerOptions {
  static constexpr const char* kMasterVolume = "Options.MasterVolume";
  static constexpr const char* kMusicVolume = "Options.MusicVolume";
  static constexpr const char* kEffectsVolume = "Options.EffectsVolume";
  static constexpr const char* kMouseSensitivity = "Options.MouseSensitivity";
  static constexpr const char* kInvertMouse = "Options.InvertMouse";
  static constexpr const char* kGamepadLayout = "Options.GamepadLayout";
  static constexpr const char* kResolutionScale = "Options.ResolutionScale";
  static constexpr const char* kShadows = "Options.Shadows";
  // Followed by the action's name: its first key ("Options.Key.Jump" = "j").
  static constexpr const char* kKeyPrefix = "Options.Key.";

  // Every stored option into the engine; a stored key for an unknown action is left alone.
  static void Apply();

  // The named option's value as the screen shows it, and one step up (+1) or down (-1) from it,
  // stored and applied. Names: "MasterVolume", "MusicVolume", "EffectsVolume",
  // "MouseSensitivity", "InvertMouse", "GamepadLayout", "ResolutionScale", "Shadows".
  [[nodiscard]] static std::string Shown(std::string_view option);
  static bool Step(std::string_view option, int direction);

  // A key binding, stored and applied; and all of them back to the shipped keys.
  static bool BindKey(std::string_view action, std::string_view key);
  static void ResetKeys();
};

}  // namespace menus
