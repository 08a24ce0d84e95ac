#include "engine/ui/modal_panel.hpp"

#include "engine/core/registry.hpp"
#include "engine/input/modal.hpp"

namespace engine {

ROBOCITY_REGISTER(ModalPanel, t) {
  (void)t;
}

void ModalPanel::OnEnable() {
  Modal::PushPanel(gameObject());
}

void ModalPanel::OnDisable() {
  Modal::Pop(gameObject());
}

}  // namespace engine
