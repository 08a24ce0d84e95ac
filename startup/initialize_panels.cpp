/*
 * Starts two independent picture loads from Awake, one for each panel, so neither waits for the
 * other. Only the privacy load passes a callback that activates its panel; the withdraw panel's
 * active state is not touched here.
 */
#include "startup/initialize_panels.hpp"

#include "engine/platform/log.hpp"
#include "engine/core/registry.hpp"
#include "startup/local_content.hpp"

ROBOCITY_REGISTER(InitializePanels, t) {
  t.Field("PrivacyPanel", &InitializePanels::PrivacyPanel);
  t.Field("WithdrawPanel", &InitializePanels::WithdrawPanel);
  t.Method("PrivacyLoad", &InitializePanels::PrivacyLoad);
  t.Method("WithdrawLoad", &InitializePanels::WithdrawLoad);
}

void InitializePanels::Awake() {
  PrivacyLoad();
  WithdrawLoad();
}

void InitializePanels::PrivacyLoad() {
  imagePath1 = LocalContent::PictureUrl("PrivacyPanel.jpg");
  engine::print(imagePath1);
  // The callback keeps its own copy of the handle and so needs nothing from this component.
  engine::Ref<engine::GameObject> panel = PrivacyPanel;
  StartCoroutine(LocalContent::LoadPicture(imagePath1, panel, [panel] { panel->SetActive(true); }),
                 "PrivacyLoad");
}

void InitializePanels::WithdrawLoad() {
  imagePath2 = LocalContent::PictureUrl("WithDrawpanel.jpg");
  engine::print(imagePath2);
  StartCoroutine(LocalContent::LoadPicture(imagePath2, WithdrawPanel), "WithdrawLoad");
}
