// ButtonShortcut: a key for an on-screen button, for desktop play. When the named input button
// (or key) goes down, the Button on the same object is pressed, as a click would press it; only
// while it is shown and interactable and no modal dialog covers it, so a shortcut does exactly
// what the visible button would do and nothing while the button is hidden.
#pragma once

#include <string>

#include "engine/core/behaviour.hpp"

namespace kits {

class ButtonShortcut : public engine::Behaviour {
 public:
  std::string buttonName;  // a virtual button ("Transform", "Pick"), or empty
  std::string key;         // a key by name ("q", "1"), or empty

  void Update() override;
};

}  // namespace kits
