// KeyBindings: which keys play which of the game's actions in a window. Every action feeds a named
// axis (held keys add their value to it) or holds a named button, and has one or two keys: the
// first is the player's to change, the second (the arrow keys, left ctrl) stays as shipped. Two
// actions on one key is a conflict: both still get the key, and Conflicts names the others so a
// screen can show it. Key names are the input's ("space", "left shift", "a"), lower case.
//
//   engine::KeyBindings::Bind("Jump", "j");
//   engine::KeyBindings::Conflicts("Jump");   // the other actions on "j", if any
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct KeyAction {
  std::string name;    // "Jump", "Move left"
  std::string axis;    // fed by the held keys, or
  std::string button;  // held while any key is
  float value = 0.f;   // what a held key adds to `axis`
  std::vector<std::string> keys;
  bool rebindable = true;  // menu keys (return, escape) stay
};

class KeyBindings {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  // Every action in the order a screen lists them, with its keys now.
  [[nodiscard]] static const std::vector<KeyAction>& Actions();
  // The action named, or null.
  [[nodiscard]] static const KeyAction* Find(std::string_view action);
  // The first key of `action` becomes `key` (lower-cased). False for an unknown or fixed action
  // or an empty key.
  static bool Bind(std::string_view action, std::string_view key);
  // The action's keys as shipped.
  [[nodiscard]] static std::vector<std::string> Defaults(std::string_view action);
  // Other actions sharing one of `action`'s keys, in list order.
  [[nodiscard]] static std::vector<std::string> Conflicts(std::string_view action);
  // Every action back to its shipped keys.
  static void ResetToDefaults();
  static void ResetClassState();
};

}  // namespace engine
