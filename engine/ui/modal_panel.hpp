// ModalPanel: a panel (a dialog, a prompt, a reward) that takes every press while it is up: it is
// a modal object from the moment it shows until it hides, so nothing under it reacts, and it is
// drawn over the rest of its canvas (it moves to the end of its parent's children as it shows).
// With a `back` button, Escape presses it while the panel is the top one (not in the frame the
// panel came up in, so the Escape that opened it does not close it again).
#pragma once

#include <cstdint>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {

class Button;

class ModalPanel : public Behaviour {
 public:
  Ref<Button> back;

  void OnEnable() override;
  void OnDisable() override;
  // After every Update: a screen's own Escape handling sees the panel still up and leaves it be.
  void LateUpdate() override;

 private:
  std::int64_t shownFrame_ = -1;
};

}  // namespace engine
