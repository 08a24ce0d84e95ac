/*
 * Drives a game by switching the time scale and telling GameDialogs what to show. Start lets the
 * scene run briefly, then freezes it until StartGame sets `GamePlayed`. Pause, result and break
 * panels freeze it again, and the handlers that leave them restore the scale to 1, since a scene
 * load would otherwise begin frozen. In free mode Update also runs the break clock, which ends in
 * DecideAndShow and is left through ClosePanel. Failure and success arrive from other gameplay
 * parts, often delayed through Invoke.
 */
#include "gameplay/flow/game_manager.hpp"

#include <string>

#include "adsdk/ad_step_guard.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/log.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "gameplay/flow/game_dialogs.hpp"
#include "mediation/ads_manager_main_menu.hpp"
#include "menus/global_scripts.hpp"
#include "menus/menu_steps.hpp"
#include "sdk/analytics/app_events.hpp"
#include "sdk/analytics/event_analytics.hpp"
#include "services/a_game_utils.hpp"
#include "services/custom_analytics.hpp"

namespace gameplay {

GameManager::State GameManager::state;

// Invoke refers to OnFail, OnSuccess and ShowAltAdds by these strings, so a renamed method needs
// its name changed here and at the Invoke call together.
ROBOCITY_REGISTER(GameManager, t) {
  t.Field("PlayButton", &GameManager::PlayButton)
      .Field("CAdd", &GameManager::CAdd)
      .Field("Rate", &GameManager::Rate)
      .Field("TimeDelay", &GameManager::TimeDelay)
      .Field("enemycounter", &GameManager::enemycounter)
      .Field("obj1", &GameManager::obj1)
      .Field("obj2", &GameManager::obj2)
      .Field("Controls", &GameManager::Controls)
      .Field("TimerTxt", &GameManager::TimerTxt)
      .Field("TimerImg", &GameManager::TimerImg)
      .Field("TimerInt", &GameManager::TimerInt)
      .Field("TimerFlt", &GameManager::TimerFlt)
      .Field("TimerParent", &GameManager::TimerParent)
      .Method("StartGame", &GameManager::StartGame)
      .Method("OnTapPause", &GameManager::OnTapPause)
      .Method("OnTapResume", &GameManager::OnTapResume)
      .Method("OnTapRestart", &GameManager::OnTapRestart)
      .Method("OnTapMain", &GameManager::OnTapMain)
      .Method("OnTapNext", &GameManager::OnTapNext)
      .Method("OnRate", &GameManager::OnRate)
      .Method("OnLater", &GameManager::OnLater)
      .Method("closeRate", &GameManager::closeRate)
      .Method("closeCAdds", &GameManager::closeCAdds)
      .Method("OnFail", &GameManager::OnFail)
      .Method("OnFailAfter", &GameManager::OnFailAfter)
      .Method("OnSuccessBefore", &GameManager::OnSuccessBefore)
      .Method("OnSuccess", &GameManager::OnSuccess)
      .Method("DecideAndShow", &GameManager::DecideAndShow)
      .Method("ShowAltAdds", &GameManager::ShowAltAdds);
}

namespace {

constexpr int kMainMenuScene = 4;
constexpr int kLevelSelectionScene = 6;
constexpr float kAltAddsDelay = 0.5f;
// Rating prompts shown at most, and the break decisions that may show one instead of a break.
constexpr int kRatePromptsAtMost = 2;
// Any value above `kRatePromptsAtMost` fails the test in DecideAndShow; 5 is stored once the
// player has chosen to rate.
constexpr int kRatedForGood = 5;

// Null when the scene has no live GameDialogs, so callers test the result before each use.
GameDialogs* Dialogs() {
  return GameDialogs::state.instance.Get();
}

void Started(const char* label) {
  CustomAnalytics::logLevelStarted(label, LevelNo());
}

// Events raised before the SDK is initialised are dropped, not queued here.
void AppEvent(const std::string& name) {
  if (sdk::analytics::AppEvents::IsInitialized())
    sdk::analytics::AppEvents::LogAppEvent(name, 1.0f);
}

}  // namespace

void GameManager::Awake() {
  state.instance = this;
  // Read once, so a later write to the stored key, such as the one in OnTapMain, does not change
  // the mode of the running game.
  freeMode_ = engine::PlayerPrefs::GetInt("FreeMode") == 1;
  // Each game counts its own kills.
  GlobalScripts::state.enemycount = 0;
  GlobalScripts::state.enemydead = false;
}

void GameManager::OnDestroy() {
  // The instance is a plain pointer and would dangle after destruction. The comparison keeps a
  // newer manager's claim intact.
  if (state.instance == this) state.instance = nullptr;
}

void GameManager::Start() {
  StartCoroutine(SettleThenWait(), "SettleThenWait");
}

engine::Routine GameManager::SettleThenWait() {
  StopMainCameraAudio();
  // The wait below counts game time. If the previous scene left the scale at 0, it would never end
  // and the start panel would not appear.
  engine::Time::SetTimeScale(1.0f);
  co_await engine::WaitForSeconds{kSettleSeconds};
  engine::Time::SetTimeScale(0.0f);
  SetShown(PlayButton, true);
  engine::Debug::Log("Game: start panel");
}

void GameManager::StartGame() {
  engine::Time::SetTimeScale(1.0f);
  if (auto* dialogs = Dialogs()) dialogs->ShowUI();
  // Opens the gate in Update: the break clock does not advance while the start panel waits.
  GamePlayed = true;
  engine::Debug::Log("Game: play");
}

void GameManager::OnTapPause() {
  engine::Time::SetTimeScale(0.0f);
  // The dialogs note which body's controls are up before any goes.
  if (auto* dialogs = Dialogs()) dialogs->Dia_Paused();
  SetShown(Controls, false);
  Started("OnTapPause");
  menus::CallAdWarning(AdsMainManagerController::AdType::SELECTION);
}

void GameManager::OnTapResume() {
  menus::HideBigBanner();
  adsdk::GuardAdStep("request_smart_banner",
                     [] { AdsManagerMainMenu::state.instance->request_smart_banner(); });
  Started("OnTapResume");
  // Dia_Resume does not touch the time scale, so the game is set running here.
  engine::Time::SetTimeScale(1.0f);
  if (auto* dialogs = Dialogs()) dialogs->Dia_Resume();
}

void GameManager::OnTapRestart() {
  menus::HideBigBanner();
  Started("OnTapRestart");
  engine::Time::SetTimeScale(1.0f);
  if (auto* dialogs = Dialogs()) dialogs->Btn_Restart();
  (void)engine::SceneManager::LoadSceneAsync(engine::SceneManager::GetActiveScene().name());
}

void GameManager::OnTapMain() {
  // Both keys are stored preferences that outlive the scene. Clearing them keeps the next game
  // from inheriting this one's mode.
  engine::PlayerPrefs::SetInt("FreeMode", 0);
  engine::PlayerPrefs::SetInt("LevelSelection", 0);
  menus::HideBigBanner();
  Started("OnTapMain");
  if (auto* dialogs = Dialogs()) dialogs->Btn_Main();
  // The menus run on game time: a result or pause dialog left them frozen otherwise.
  engine::Time::SetTimeScale(1.0f);
  engine::SceneManager::LoadScene(kMainMenuScene);
}

void GameManager::OnTapNext() {
  menus::HideBigBanner();
  Started("OnTapNext");
  if (auto* dialogs = Dialogs()) dialogs->Btn_Next();
  engine::Time::SetTimeScale(1.0f);
  engine::SceneManager::LoadScene(kLevelSelectionScene);
}

void GameManager::OnFail() {
  AppEvent("Game Over");
  if (auto* dialogs = Dialogs()) dialogs->Dia_Failed();
}

// The app event is logged when the delay ends, not now. If a success dialog has come up by then,
// Dia_Failed drops the failure.
void GameManager::OnFailAfter(float t) {
  Invoke("OnFail", t);
}

void GameManager::OnSuccessBefore() {
  // Every destruction after the last target finds the targets met again; one success per game.
  GameDialogs* dialogs = Dialogs();
  // Two guards cover different moments: `successScheduled_` holds during the four-second delay,
  // while `diaCalled` is still false, and `diaCalled` stops a success from being scheduled after a
  // failure. A failure that falls inside the delay wins, because Dia_Success then returns early.
  if (successScheduled_ || (dialogs != nullptr && dialogs->diaCalled)) return;
  successScheduled_ = true;
  engine::Debug::Log("Game: all targets met");
  Invoke("OnSuccess", kSuccessDelay);
}

void GameManager::OnSuccess() {
  if (auto* dialogs = Dialogs()) dialogs->Dia_Success();
  // Repeats the freeze of Dia_Success so that the game also stops in a scene without dialogs.
  engine::Time::SetTimeScale(0.0f);
}

void GameManager::Update() {
  if (!freeMode_) return;
  if (enemycounter) {
    enemycounter->text = "Total Enemy " + std::to_string(GlobalScripts::state.enemycount) + " / " +
                         std::to_string(GlobalScripts::state.totalenemy);
  }
  if (GamePlayed) StepBreakClock();
}

// `time` is the play time since the last break. With `TimeDelay` at 90 and a countdown of 5, the
// countdown panel appears once `time` passes 85 and the break follows once it passes 90. A frozen
// game has a frame time of 0, so pauses do not use up the interval.
void GameManager::StepBreakClock() {
  const float dt = engine::Time::deltaTime();
  if (time > TimeDelay - static_cast<float>(kCountdown)) {
    SetShown(TimerParent, true);
    // `TimerFlt` falls from 5 towards 0 along with the clock: about 2.5 s before the break the
    // image is half filled.
    if (TimerImg) TimerImg->SetFillAmount(TimerFlt / static_cast<float>(kCountdown));
    // `Timer` gathers frame time for one tick of the whole-second number, then starts again from
    // 0.
    if (Timer > 1.0f) {
      Timer = 0.0f;
      --TimerInt;
      if (TimerTxt) TimerTxt->text = std::to_string(TimerInt);
    } else {
      Timer += dt;
      TimerFlt -= dt;
    }
  } else {
    SetShown(TimerParent, false);
  }
  if (time > TimeDelay) {
    // Back at 0, the next call takes the branch that hides the countdown panel. The early return
    // keeps this frame's time out of the new interval.
    time = 0.0f;
    if (auto* dialogs = Dialogs()) {
      // These layers and `Controls` are the ones ClosePanel brings back, so a layer added here
      // needs restoring there as well.
      SetShown(dialogs->mobileControls, false);
      SetShown(dialogs->GameControls, false);
      SetShown(dialogs->PauseBtn, false);
    }
    SetShown(Controls, false);
    DecideAndShow();
    return;
  }
  time += dt;
}

void GameManager::DecideAndShow() {
  engine::Time::SetTimeScale(0.0f);
  // Rewinds the countdown for the next interval; StepBreakClock only ever lowers these two.
  TimerInt = kCountdown;
  TimerFlt = static_cast<float>(kCountdown);
  const int breaks = engine::PlayerPrefs::GetInt("Break");
  const int rated = engine::PlayerPrefs::GetInt("Rate Seen");
  // "Break" counts decisions across games. With 3 stored and "Rate Seen" at 0, the prompt appears
  // and the keys become 4 and 1; the next decision reads 4 and goes to the break panel.
  if ((breaks == 3 || breaks == 8) && rated <= kRatePromptsAtMost) {
    engine::PlayerPrefs::SetInt("Rate Seen", rated + 1);
    engine::PlayerPrefs::SetInt("Break", breaks + 1);
    SetShown(Rate, true);
    engine::Debug::Log("Game: rating prompt");
    return;
  }
  engine::PlayerPrefs::SetInt("Break", breaks + 1);
  SetShown(CAdd, true);
  Invoke("ShowAltAdds", kAltAddsDelay);
  engine::Debug::Log("Game: commercial break");
}

void GameManager::ShowAltAdds() {
  sdk::analytics::EventAnalytics::LogEvent("Commercial break");
  AppEvent("Commercial break");
  GameDialogs::ShowAdd();
}

void GameManager::OnRate() {
  AGameUtils::rateUsLink();
  closeRate();
  // Overwrites the count DecideAndShow has just raised, which ends the prompts for good.
  engine::PlayerPrefs::SetInt("Rate Seen", kRatedForGood);
}

// Swaps the prompt for the break panel and leaves the game frozen; closing that panel sets it
// running again.
void GameManager::OnLater() {
  SetShown(Rate, false);
  SetShown(CAdd, true);
  Invoke("ShowAltAdds", kAltAddsDelay);
}

void GameManager::closeRate() {
  ClosePanel(Rate);
}

void GameManager::closeCAdds() {
  ClosePanel(CAdd);
}

// Shared exit of the prompt and the break panel. Which control layer returns depends on which of
// `obj1` and `obj2` is active in the scene: the first brings back the dialogs' `mobileControls`,
// the second `Controls`. With neither active, both stay hidden. Time restarts last, once the
// controls are back.
void GameManager::ClosePanel(engine::Ref<engine::GameObject>& panel) {
  GameDialogs* dialogs = Dialogs();
  if (obj1 && obj1->activeInHierarchy() && dialogs != nullptr)
    SetShown(dialogs->mobileControls, true);
  if (obj2 && obj2->activeInHierarchy()) SetShown(Controls, true);
  if (dialogs != nullptr) SetShown(dialogs->GameControls, true);
  SetShown(panel, false);
  if (dialogs != nullptr) SetShown(dialogs->PauseBtn, true);
  engine::Time::SetTimeScale(1.0f);
}

}  // namespace gameplay
