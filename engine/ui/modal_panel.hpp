// ModalPanel: a panel (a dialog, a prompt, a reward) that takes every press while it is up: it is
// a modal object from the moment it shows until it hides, so nothing under it reacts, and it is
// drawn over the rest of its canvas (it moves to the end of its parent's children as it shows).
#pragma once

#include "engine/core/behaviour.hpp"

namespace engine {

class ModalPanel : public Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
