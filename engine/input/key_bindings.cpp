/*
 * Keeps the live table of actions and their keys, which starts as a copy of the shipped list and
 * is changed by Bind. Defaults builds the shipped list anew, so it does not see rebinding. Actions
 * and Find hand out the live table itself, not copies, so what they return shows later changes.
 */
#include "engine/input/key_bindings.hpp"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

// Each row needs at least one key, because Bind writes to the first one without checking.
std::vector<KeyAction> Shipped() {
  return {
      {"Move left", "Horizontal", "", -1.f, {"a", "left"}},
      {"Move right", "Horizontal", "", 1.f, {"d", "right"}},
      {"Forward", "Vertical", "", 1.f, {"w", "up"}},
      {"Back", "Vertical", "", -1.f, {"s", "down"}},
      {"Jump", "", "Jump", 0.f, {"space"}},
      {"Fire", "", "Fire", 0.f, {"f", "left ctrl"}},
      {"Kick", "", "kick", 0.f, {"k"}},
      {"Ground punch", "", "GroundPunch", 0.f, {"g"}},
      {"Pick up", "", "Pick", 0.f, {"e"}},
      {"Transform", "", "Transform", 0.f, {"t"}},
      {"Crouch", "", "Crouch", 0.f, {"c"}},
      {"Sprint", "", "Sprint", 0.f, {"left shift"}},
      {"Up", "", "Up", 0.f, {"r"}},
      {"Down", "", "Down", 0.f, {"v"}},
      {"Flashlight", "", "Flashlight", 0.f, {"l"}},
      {"Submit", "", "Submit", 0.f, {"return"}, false},
      {"Cancel", "", "Cancel", 0.f, {"escape"}, false},
  };
}

// Action names must match exactly, case included. The pointer leads into the list passed in and
// lives no longer than it.
KeyAction* FindIn(std::vector<KeyAction>& actions, std::string_view name) {
  auto it = std::find_if(actions.begin(), actions.end(),
                         [name](const KeyAction& a) { return a.name == name; });
  return it == actions.end() ? nullptr : &*it;
}

}  // namespace

struct KeyBindings::State {
  std::vector<KeyAction> actions = Shipped();
};

KeyBindings::State& KeyBindings::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

const std::vector<KeyAction>& KeyBindings::Actions() {
  return state().actions;
}

const KeyAction* KeyBindings::Find(std::string_view action) {
  return FindIn(state().actions, action);
}

// Replaces the first key and leaves a differing second one. "Move left" has "a" and "left":
// binding "q" gives "q" and "left", while binding "left" leaves just "left".
bool KeyBindings::Bind(std::string_view action, std::string_view key) {
  KeyAction* found = FindIn(state().actions, action);
  if (found == nullptr || !found->rebindable || key.empty()) return false;
  // Lower case matches the shipped names, so the exact comparisons here and in Conflicts find
  // equal keys.
  std::string name(key);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // A second key that would now repeat the first goes, so one key is never listed twice.
  if (found->keys.size() > 1 && found->keys[1] == name) found->keys.erase(found->keys.begin() + 1);
  found->keys.front() = std::move(name);
  return true;
}

std::vector<std::string> KeyBindings::Defaults(std::string_view action) {
  std::vector<KeyAction> shipped = Shipped();
  const KeyAction* found = FindIn(shipped, action);
  // The keys are returned as a copy, since found points into the local list.
  return found == nullptr ? std::vector<std::string>{} : found->keys;
}

std::vector<std::string> KeyBindings::Conflicts(std::string_view action) {
  std::vector<std::string> others;
  const KeyAction* found = Find(action);
  if (found == nullptr) return others;
  for (const KeyAction& other : state().actions) {
    // Comparing addresses works because Find points into this same list.
    if (&other == found) continue;
    // One shared key is enough, and an action is listed once: after "Jump" is bound to "f", its
    // conflicts are just "Fire".
    const bool shares = std::any_of(found->keys.begin(), found->keys.end(), [&](const auto& key) {
      return std::find(other.keys.begin(), other.keys.end(), key) != other.keys.end();
    });
    if (shares) others.push_back(other.name);
  }
  return others;
}

void KeyBindings::ResetToDefaults() {
  // A fresh State runs its member initialiser, which fills the table from Shipped() again.
  state() = {};
}

void KeyBindings::ResetClassState() {
  ResetToDefaults();
}

}  // namespace engine
