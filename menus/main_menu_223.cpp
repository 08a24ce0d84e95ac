/*
 * Turns button clicks and the Escape key on the main menu into scene loads, dialogs, store links,
 * ad requests and analytics events. A dialog trades places with the main buttons: opening it hides
 * them through ShowMainButtons, and closing it brings them back. Escape goes through the public
 * Exit and ButtonNo methods, so the sound, analytics and ad steps come with it. Awake also clears
 * two stored mode flags that PrewScene reads later.
 */
#include "menus/main_menu_223.hpp"

#include "adsdk/ad_step_guard.hpp"
#include "engine/core/registry.hpp"
#include "engine/input/input.hpp"
#include "engine/input/modal.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/application.hpp"
#include "mediation/ads_main_manager_controller.hpp"
#include "menus/menu_steps.hpp"
#include "sdk/analytics/event_analytics.hpp"
#include "services/a_game_utils.hpp"

ROBOCITY_REGISTER(MainMenu_223, t) {
  t.Field("buttonSound", &MainMenu_223::buttonSound);
  t.Field("dialogexit", &MainMenu_223::dialogexit);
  t.Field("DialogPrivacy", &MainMenu_223::DialogPrivacy);
  t.Field("play", &MainMenu_223::play);
  t.Field("feedback", &MainMenu_223::feedback);
  t.Field("exitbt", &MainMenu_223::exitbt);
  t.Field("privacyBtn", &MainMenu_223::privacyBtn);
  t.Field("rateBtn", &MainMenu_223::rateBtn);
  t.Method("Play", &MainMenu_223::Play);
  t.Method("Continue", &MainMenu_223::Continue);
  t.Method("MoreGames", &MainMenu_223::MoreGames);
  t.Method("FeedBack", &MainMenu_223::FeedBack);
  t.Method("OnPrivacyButtonClicked", &MainMenu_223::OnPrivacyButtonClicked);
  t.Method("OnCross", &MainMenu_223::OnCross);
  t.Method("Exit", &MainMenu_223::Exit);
  t.Method("ButtonYes", &MainMenu_223::ButtonYes);
  t.Method("ButtonNo", &MainMenu_223::ButtonNo);
}

using AdType = AdsMainManagerController::AdType;

// With both flags at 0, PrewScene::GameScene returns the mission scene. A choice stored on an
// earlier visit would otherwise still count.
void MainMenu_223::Awake() {
  engine::PlayerPrefs::SetInt("FreeMode", 0);
  engine::PlayerPrefs::SetInt("LevelSelection", 0);
}

void MainMenu_223::Update() {
  if (!engine::Input::GetKeyDown("escape")) return;
  // Another panel on top (privacy, rewards, rating) takes the Escape itself: it closes.
  if (engine::Modal::AnyUp() && (!dialogexit || engine::Modal::Blocks(dialogexit.Get()))) return;
  // With nothing else up, one Escape opens the exit dialog and the next one answers No. If some
  // panel is up but the dialog is not, neither branch runs.
  if (dialogexit && dialogexit->activeSelf()) {
    ButtonNo();
  } else if (!engine::Modal::AnyUp()) {
    // A panel over the menu (the options screen) has the key to itself.
    Exit();
  }
}

void MainMenu_223::ShowMainButtons(bool shown) {
  menus::SetActiveAll({play, feedback, exitbt, privacyBtn, rateBtn}, shown);
}

void MainMenu_223::Play() {
  menus::PlayClick(*this, buttonSound);
  menus::Analytics("OnPlay", "MainMenu");
  menus::LoadSceneOffset(1);
}

// Leads to the same next scene in build order as Play, but sends no analytics event.
void MainMenu_223::Continue() {
  menus::PlayClick(*this, buttonSound);
  menus::LoadSceneOffset(1);
}

void MainMenu_223::MoreGames() {
  menus::Analytics("MainMenu", "More");
  AGameUtils::moreAppsLink();
}

void MainMenu_223::FeedBack() {
  menus::PlayClick(*this, buttonSound);
  menus::Analytics("MainMenu", "RateUS");
  AGameUtils::rateUsLink();
  sdk::analytics::EventAnalytics::LogEvent("RateUs mainmenu");
}

void MainMenu_223::OnPrivacyButtonClicked() {
  menus::PlayClick(*this, buttonSound);
  if (DialogPrivacy) DialogPrivacy->SetActive(true);
  ShowMainButtons(false);
}

void MainMenu_223::OnCross() {
  menus::PlayClick(*this, buttonSound);
  if (DialogPrivacy) DialogPrivacy->SetActive(false);
  ShowMainButtons(true);
}

// The buttons are hidden along with the dialog's appearance and stay hidden until ButtonNo runs.
void MainMenu_223::Exit() {
  menus::PlayClick(*this, buttonSound);
  menus::Analytics("OnExit", "MainMenu");
  menus::CallAdWarning(AdType::EXIT);
  if (dialogexit) dialogexit->SetActive(true);
  ShowMainButtons(false);
}

void MainMenu_223::ButtonYes() {
  menus::PlayClick(*this, buttonSound);
  menus::Analytics("OnExit", "Yes");
  engine::Application::Quit();
}

// Undoes Exit: the big banner is hidden and a regular banner requested, then the dialog goes and
// the main buttons return.
void MainMenu_223::ButtonNo() {
  menus::HideBigBanner();
  adsdk::GuardAdStep("Load_Banner_Ad",
                     [] { AdsMainManagerController::state.instance->Load_Banner_Ad(); });
  menus::Analytics("OnExit", "No");
  menus::PlayClick(*this, buttonSound);
  if (dialogexit) dialogexit->SetActive(false);
  ShowMainButtons(true);
}
