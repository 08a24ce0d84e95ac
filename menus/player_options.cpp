/*
 * Keeps the player's settings in PlayerPrefs and pushes them into the engine's audio, mouse,
 * gamepad, graphics and key binding parts. The table kSettings describes the numeric options, and
 * Shown and Step look an option up there by name. Step writes one value and then has Apply reload
 * everything, so the stored values are the source and the engine follows. Key bindings sit outside
 * the table, one stored string per action.
 */
#include "menus/player_options.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_output.hpp"
#include "engine/input/gamepad_layout.hpp"
#include "engine/input/key_bindings.hpp"
#include "engine/input/mouse_look.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/render/graphics_quality.hpp"

namespace menus {
namespace {

using engine::PlayerPrefs;

// A numeric option: its key, shipped value, range, step and how the screen shows it.
struct Setting {
  std::string_view name;
  const char* key;
  float shipped;
  float min;
  float max;
  float step;
  // Decides the storage type as well as the display: OnOff and Preset are stored as ints, Percent
  // and Factor as floats.
  enum class Shows { Percent, Factor, OnOff, Preset } shows;
};

// A row here gives an option its storage, stepping and display, but the value reaches the engine
// only if Apply reads it by name.
constexpr Setting kSettings[] = {
    {"MasterVolume", PlayerOptions::kMasterVolume, 1.f, 0.f, 1.f, 0.1f, Setting::Shows::Percent},
    {"MusicVolume", PlayerOptions::kMusicVolume, 1.f, 0.f, 1.f, 0.1f, Setting::Shows::Percent},
    {"EffectsVolume", PlayerOptions::kEffectsVolume, 1.f, 0.f, 1.f, 0.1f, Setting::Shows::Percent},
    {"MouseSensitivity", PlayerOptions::kMouseSensitivity, 1.f, engine::MouseLook::kMinSensitivity,
     engine::MouseLook::kMaxSensitivity, 0.1f, Setting::Shows::Factor},
    {"InvertMouse", PlayerOptions::kInvertMouse, 0.f, 0.f, 1.f, 1.f, Setting::Shows::OnOff},
    {"GamepadLayout", PlayerOptions::kGamepadLayout, 0.f, 0.f, 0.f, 1.f, Setting::Shows::Preset},
    {"ResolutionScale", PlayerOptions::kResolutionScale, 1.f,
     engine::GraphicsQuality::kMinResolutionScale, 1.f, 0.25f, Setting::Shows::Percent},
    {"Shadows", PlayerOptions::kShadows, 1.f, 0.f, 1.f, 1.f, Setting::Shows::OnOff},
};

const Setting* Find(std::string_view name) {
  for (const Setting& s : kSettings) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

// Read uses this to choose GetInt or GetFloat, and it must agree with the branches in Step that
// call SetInt.
bool IsWhole(const Setting& s) {
  return s.shows == Setting::Shows::OnOff || s.shows == Setting::Shows::Preset;
}

float Read(const Setting& s) {
  if (IsWhole(s))
    return static_cast<float>(PlayerPrefs::GetInt(s.key, static_cast<int>(s.shipped)));
  return PlayerPrefs::GetFloat(s.key, s.shipped);
}

// An unknown name reads as 0, so a misspelt name in Apply would quietly mute a volume or switch an
// option off.
float Value(std::string_view name) {
  const Setting* s = Find(name);
  return s == nullptr ? 0.f : Read(*s);
}

}  // namespace

void PlayerOptions::Apply() {
  engine::AudioOutput::SetVolumes(Value("MasterVolume"), Value("MusicVolume"),
                                  Value("EffectsVolume"));
  engine::MouseLook::Set(Value("MouseSensitivity"), Value("InvertMouse") != 0.f);
  engine::GamepadLayout::Choose(static_cast<int>(Value("GamepadLayout")));
  engine::GraphicsQuality::Set(Value("ResolutionScale"), Value("Shadows") != 0.f);
  // Defaults come first and the stored keys go on top, so an action without a stored key has its
  // shipped binding.
  engine::KeyBindings::ResetToDefaults();
  for (const engine::KeyAction& action : engine::KeyBindings::Actions()) {
    const std::string key = PlayerPrefs::GetString(kKeyPrefix + action.name);
    if (!key.empty()) engine::KeyBindings::Bind(action.name, key);
  }
}

std::string PlayerOptions::Shown(std::string_view option) {
  const Setting* s = Find(option);
  if (s == nullptr) return "";
  const float value = Read(*s);
  switch (s->shows) {
    case Setting::Shows::Percent:
      // Rounded before the cast, which would cut a float just below 70 down to 69.
      return std::to_string(static_cast<int>(std::lround(value * 100.f))) + "%";
    case Setting::Shows::Factor: {
      // Works in whole tenths: 1.2 becomes 12, shown as "1.2x".
      const int tenths = static_cast<int>(std::lround(value * 10.f));
      return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "x";
    }
    case Setting::Shows::OnOff:
      return value != 0.f ? "On" : "Off";
    case Setting::Shows::Preset:
      // The name comes from the layout in use, not from the stored number, so it is right only
      // after Apply has run.
      return std::string(engine::GamepadLayout::current().name);
  }
  return "";
}

// Only the sign of direction counts, and OnOff flips either way. The result is true for any known
// option and nonzero direction, even if the value was already at its limit.
bool PlayerOptions::Step(std::string_view option, int direction) {
  const Setting* s = Find(option);
  if (s == nullptr || direction == 0) return false;
  const float value = Read(*s);
  if (s->shows == Setting::Shows::OnOff) {
    PlayerPrefs::SetInt(s->key, value != 0.f ? 0 : 1);
  } else if (s->shows == Setting::Shows::Preset) {
    // The presets go round in both directions.
    const int count = static_cast<int>(engine::GamepadLayout::Presets().size());
    // In C++ the remainder of a negative number is not positive, hence the added count. With 3
    // presets, down from 0 gives -1, then 2.
    const int next = ((static_cast<int>(value) + (direction > 0 ? 1 : -1)) % count + count) % count;
    PlayerPrefs::SetInt(s->key, next);
  } else {
    // Kept on the step's grid, so ten steps down from full are exactly zero.
    const float steps = std::round((value - s->min) / s->step) + (direction > 0 ? 1.f : -1.f);
    // A volume of 0.34 rounds to step 3, so one step up stores 0.4. Up from 1 would be 1.1 and is
    // clamped back to 1.
    PlayerPrefs::SetFloat(s->key, std::clamp(s->min + steps * s->step, s->min, s->max));
  }
  Apply();
  return true;
}

// A refused binding stores nothing. Otherwise the name and first key are read back from the
// binding, so they are stored as KeyBindings holds them and Apply finds them under the same name.
bool PlayerOptions::BindKey(std::string_view action, std::string_view key) {
  if (!engine::KeyBindings::Bind(action, key)) return false;
  const engine::KeyAction* bound = engine::KeyBindings::Find(action);
  PlayerPrefs::SetString(kKeyPrefix + bound->name, bound->keys.front());
  return true;
}

// The stored keys have to go too, or the next Apply would bring them back.
void PlayerOptions::ResetKeys() {
  for (const engine::KeyAction& action : engine::KeyBindings::Actions()) {
    PlayerPrefs::DeleteKey(kKeyPrefix + action.name);
  }
  engine::KeyBindings::ResetToDefaults();
}

}  // namespace menus
