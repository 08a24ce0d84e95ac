#include "engine/ui/modal_panel.hpp"

#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/input/modal.hpp"
#include "engine/ui/button.hpp"

namespace engine {

ROBOCITY_REGISTER(ModalPanel, t) {
  t.Field("back", &ModalPanel::back);
}

void ModalPanel::OnEnable() {
  // Drawn over everything else on its canvas: what it takes the presses of lies beneath it.
  transform()->SetAsLastSibling();
  Modal::PushPanel(gameObject());
  shownFrame_ = Time::frameCount();
}

void ModalPanel::OnDisable() {
  Modal::Pop(gameObject());
}

void ModalPanel::LateUpdate() {
  Button* button = back.Get();
  if (button == nullptr || Time::frameCount() == shownFrame_) return;
  if (!Input::GetKeyDown("escape") || Modal::Blocks(gameObject())) return;
  button->Press();
}

}  // namespace engine
