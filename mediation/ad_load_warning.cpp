/*
 * Puts the loading overlay on screen and starts the placement behind it. CallAdWarning stores the
 * kind, makes sure a fresh hide timer runs and only then calls AdCalling::showAd. HideLater ends
 * in LoadIT, which switches the object off but keeps it for the next call through state._instance.
 */
#include "mediation/ad_load_warning.hpp"

#include <stdexcept>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/data/templates.hpp"
#include "engine/platform/log.hpp"
#include "mediation/ad_calling_helper.hpp"

ROBOCITY_REGISTER(AdLoadWarning, t) {
  t.Field("showSeconds", &AdLoadWarning::showSeconds).Method("LoadIT", &AdLoadWarning::LoadIT);
}

AdLoadWarning* AdLoadWarning::Instance() {
  if (!state._instance) {
    engine::Debug::Log("Null");
    engine::GameObject* overlay = engine::Templates::Instantiate("AdLoading");
    AdLoadWarning* warning = overlay != nullptr ? overlay->GetComponent<AdLoadWarning>() : nullptr;
    // Without the overlay no screen can ask for an ad: the asking step gives up.
    if (warning == nullptr) {
      // An overlay without the component is removed again, so repeated failing calls do not pile
      // up objects.
      if (overlay != nullptr) engine::Object::Destroy(overlay);
      throw std::runtime_error(
          "no \"AdLoading\" template with an AdLoadWarning to make the overlay from");
    }
    state._instance = warning;
  }
  return state._instance.Get();
}

void AdLoadWarning::OnEnable() {
  StartCoroutine(HideLater(), "HideLater");
}

void AdLoadWarning::CallAdWarning(AdType _type) {
  engine::Debug::Log("Activing");
  LoadType = _type;
  if (gameObject()->activeSelf()) {
    // Already up: the hide timer starts again for this call.
    StopAllCoroutines();
    StartCoroutine(HideLater(), "HideLater");
  } else {
    // No timer is started here, because activation runs OnEnable, which starts HideLater.
    gameObject()->SetActive(true);
  }
  AdCalling::showAd(LoadType);
}

void AdLoadWarning::LoadIT() {
  gameObject()->SetActive(false);
}

engine::Routine AdLoadWarning::HideLater() {
  co_await engine::WaitForSecondsRealtime{showSeconds};
  LoadIT();
}
