#include "engine/ui/modal_panel.hpp"

#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/modal.hpp"

namespace engine {

ROBOCITY_REGISTER(ModalPanel, t) {
  (void)t;
}

void ModalPanel::OnEnable() {
  // Drawn over everything else on its canvas: what it takes the presses of lies beneath it.
  transform()->SetAsLastSibling();
  Modal::PushPanel(gameObject());
}

void ModalPanel::OnDisable() {
  Modal::Pop(gameObject());
}

}  // namespace engine
