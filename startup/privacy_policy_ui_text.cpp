/*
 * Loads an encrypted text, shows it in this object's labels, and shows or hides a banner through
 * the ads manager. Start either begins a load or reuses the text already held; a load runs as a
 * routine on Android and as a direct read elsewhere, and both paths end in loadtext_to_ui. state
 * is static, so its text and flag outlast a single instance.
 */
#include "startup/privacy_policy_ui_text.hpp"

#include <exception>
#include <utility>

#include "adsdk/ad_step_guard.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/log.hpp"
#include "mediation/ads_main_manager_controller.hpp"
#include "startup/ads_consent_first_controller.hpp"
#include "startup/local_content.hpp"

ROBOCITY_REGISTER(Privacy_PolicyUIText, t) {
  t.Field("privacyUI", &Privacy_PolicyUIText::privacyUI);
  t.Field("filePath", &Privacy_PolicyUIText::filePath);
  t.Method("onloadprivacycontent", &Privacy_PolicyUIText::onloadprivacycontent);
  t.Method("loadtext_to_ui", &Privacy_PolicyUIText::loadtext_to_ui);
  t.Method("PrivacyEnd", &Privacy_PolicyUIText::PrivacyEnd);
  t.Method("OnPrivacyClick", &Privacy_PolicyUIText::OnPrivacyClick);
}

void Privacy_PolicyUIText::Start() {
  if (gameObject()->scene().buildIndex() == kConsentScene) {
    if (!state.check && engine::PlayerPrefs::GetInt(AdsConsentFirstController::kConsentKey) == 0) {
      // Set before the load begins, so the flag means that a load was started, not that the text
      // has arrived.
      state.check = true;
      onloadprivacycontent();
    }
    return;
  }
  if (state.check) {
    loadtext_to_ui();
  } else {
    state.check = true;
    onloadprivacycontent();
  }
}

void Privacy_PolicyUIText::onloadprivacycontent() {
  // Must come before the branch, as both readers take their path from this field.
  filePath = LocalContent::PrefixedPath("UserContent.txt");
  if (LocalContent::IsAndroid()) {
    StartCoroutine(privacytext_Path1(), "privacytext_Path1");
  } else {
    privacytext_Path();
  }
}

void Privacy_PolicyUIText::privacytext_Path() {
  // Stored only once decrypted: later screens show `result` without reading the file again, and
  // must never show the encrypted form.
  state.result = LocalContent::ReadEncryptedFile(filePath);
  loadtext_to_ui();
}

engine::Routine Privacy_PolicyUIText::privacytext_Path1() {
  // Runs only after a successful fetch and decryption; otherwise result and the labels keep what
  // they had.
  co_await LocalContent::FetchEncryptedText(filePath, false, [this](std::string text) {
    state.result = std::move(text);
    loadtext_to_ui();
  });
}

void Privacy_PolicyUIText::loadtext_to_ui() {
  for (auto& label : privacyUI) label->text = state.result;
}

void Privacy_PolicyUIText::PrivacyEnd() {
  engine::print("PrivacyEnd");
  // The guard turns a standard exception from this step into a log line, so it does not reach the
  // caller.
  adsdk::GuardAdStep("PrivacyEnd",
                     [&] { AdsMainManagerController::state.instance->Load_Banner_Ad(); });
}

void Privacy_PolicyUIText::OnPrivacyClick() {
  engine::print("cliked");
  adsdk::GuardAdStep("OnPrivacyClick", [&] {
    AdsMainManagerController::state.instance->hide_Banner();
    AdsMainManagerController::state.instance->hide_Banner();
  });
}
