/*
 * Keeps the player's answer under one settings key and steers the consent dialog by it. Start
 * loads both pictures, and the unticked panel appears once its own picture has loaded, provided
 * the key still reads 0. The tick handlers just swap the two panels; the stored answer changes in
 * the OK and withdraw handlers.
 */
#include "startup/ads_consent_first_controller.hpp"

#include "engine/core/registry.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/io/player_prefs.hpp"
#include "mediation/ad_consent.hpp"
#include "services/report_event.hpp"
#include "startup/local_content.hpp"

ROBOCITY_REGISTER(AdsConsentFirstController, t) {
  t.Field("consentad_untickpanel", &AdsConsentFirstController::consentad_untickpanel);
  t.Field("consenttad_tickpanel", &AdsConsentFirstController::consenttad_tickpanel);
  t.Method("Consent1Load", &AdsConsentFirstController::Consent1Load);
  t.Method("Consent2Load", &AdsConsentFirstController::Consent2Load);
  t.Method("On_tickbutton", &AdsConsentFirstController::On_tickbutton);
  t.Method("On_Untickbutton", &AdsConsentFirstController::On_Untickbutton);
  t.Method("On_consentokbutton", &AdsConsentFirstController::On_consentokbutton);
  t.Method("On_withdraw", &AdsConsentFirstController::On_withdraw);
  t.Method("On_consentokMainbutton", &AdsConsentFirstController::On_consentokMainbutton);
}

void AdsConsentFirstController::Start() {
  // Only the first controller of a process may skip the dialog.
  if (state.firstcount == 0) {
    state.firstcount = 1;
    if (engine::PlayerPrefs::GetInt(kConsentKey) != 0)
      engine::SceneManager::LoadScene(kSplashScene);
  }
  // Still reached after the splash was requested above, as nothing returns early; the unticked
  // panel then stays hidden because the key is not 0.
  Consent1Load();
  Consent2Load();
}

void AdsConsentFirstController::Consent1Load() {
  imagePath1 = LocalContent::PictureUrl("ConsentS1.jpg");
  StartCoroutine(ShowUntickedOnceLoaded(), "Consent1Load");
}

engine::Routine AdsConsentFirstController::ShowUntickedOnceLoaded() {
  engine::Ref<engine::GameObject> panel = consentad_untickpanel;
  co_await LocalContent::LoadPicture(imagePath1, panel, [panel] {
    // The key is read when the picture arrives, not when loading starts, so consent stored in
    // between keeps the panel hidden.
    if (engine::PlayerPrefs::GetInt(kConsentKey) == 0) panel->SetActive(true);
  });
}

void AdsConsentFirstController::Consent2Load() {
  imagePath2 = LocalContent::PictureUrl("ConsentS2.jpg");
  // No completion callback here: the ticked panel gets its picture but is shown by On_tickbutton.
  StartCoroutine(LocalContent::LoadPicture(imagePath2, consenttad_tickpanel), "Consent2Load");
}

void AdsConsentFirstController::On_tickbutton() {
  consenttad_tickpanel->SetActive(true);
  consentad_untickpanel->SetActive(false);
}

void AdsConsentFirstController::On_Untickbutton() {
  consentad_untickpanel->SetActive(true);
  consenttad_tickpanel->SetActive(false);
}

void AdsConsentFirstController::On_consentokbutton() {
  engine::PlayerPrefs::SetInt(kConsentKey, 1);
  engine::SceneManager::LoadScene(kSplashScene);
}

void AdsConsentFirstController::On_withdraw() {
  // Stored before ApplyConsent is called, so the setting already holds the withdrawal by then.
  engine::PlayerPrefs::SetInt(kConsentKey, 0);
  services::ReportEvent("Main Menu Consent UnCheck");
  // From the next request on, also for the networks' own refills.
  mediation::ApplyConsent();
}

void AdsConsentFirstController::On_consentokMainbutton() {
  // Stores the same 1 as On_consentokbutton, but stays in the current scene and applies it at
  // once.
  engine::PlayerPrefs::SetInt(kConsentKey, 1);
  services::ReportEvent("Main Menu Consent Check");
  mediation::ApplyConsent();
}
