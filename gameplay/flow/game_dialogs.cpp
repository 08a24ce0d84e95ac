/*
 * Switches panels, control layers and sounds for each stage of a game. GameManager's button and
 * result handlers call in here, and these methods in turn set the time scale, log the result and
 * request the interstitial. `diaCalled` lets only one of Dia_Success and Dia_Failed take effect
 * until Start clears it. A pause records which body layers were up in `pausedControls_`, and the
 * matching resume consumes that record.
 */
#include "gameplay/flow/game_dialogs.hpp"

#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/log.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "gameplay/flow/level_tables.hpp"
#include "menus/global_scripts.hpp"
#include "menus/menu_steps.hpp"
#include "services/custom_analytics.hpp"

namespace gameplay {

GameDialogs::State GameDialogs::state;

ROBOCITY_REGISTER(GameDialogs, t) {
  t.Field("successPanel", &GameDialogs::successPanel)
      .Field("failedPanel", &GameDialogs::failedPanel)
      .Field("pausedPanel", &GameDialogs::pausedPanel)
      .Field("GameControls", &GameDialogs::GameControls)
      .Field("PauseBtn", &GameDialogs::PauseBtn)
      .Field("mobileControls", &GameDialogs::mobileControls)
      .Field("lvlComplete", &GameDialogs::lvlComplete)
      .Field("lvlFail", &GameDialogs::lvlFail)
      .Field("buttonSound", &GameDialogs::buttonSound)
      .Field("MissionStatement", &GameDialogs::MissionStatement)
      .Field("levelWiseText", &GameDialogs::levelWiseText)
      .Field("textBar", &GameDialogs::textBar)
      .Field("levelTables", &GameDialogs::levelTables)
      .Field("bodyControls", &GameDialogs::bodyControls)
      .Method("ShowUI", &GameDialogs::ShowUI)
      .Method("ClearUI", &GameDialogs::ClearUI)
      .Method("Dia_Success", &GameDialogs::Dia_Success)
      .Method("Dia_Failed", &GameDialogs::Dia_Failed)
      .Method("Dia_Paused", &GameDialogs::Dia_Paused)
      .Method("Dia_Resume", &GameDialogs::Dia_Resume)
      .Method("Dia_TimesUp", &GameDialogs::Dia_TimesUp)
      .Method("Btn_Main", &GameDialogs::Btn_Main)
      .Method("Btn_Restart", &GameDialogs::Btn_Restart)
      .Method("Btn_Next", &GameDialogs::Btn_Next)
      .Method("Btn_Resume", &GameDialogs::Btn_Resume)
      .Method("PlayGame", &GameDialogs::PlayGame)
      .Method("HideBanner", &GameDialogs::HideBanner);
}

namespace {
// The label every result and pause event of the game flow carries.
constexpr const char* kFlowLabel = "OnTapPause";
}  // namespace

// The index goes out as stored. Start uses the same value as a zero-based subscript, so the first
// level is reported as "0".
std::string LevelNo() {
  return std::to_string(GlobalScripts::state.CurrLevelIndex);
}

// GameManager also calls this while a scene settles. A missing camera or audio source is
// tolerated.
void StopMainCameraAudio() {
  engine::GameObject* camera = engine::GameObject::FindWithTag("MainCamera");
  if (camera == nullptr) return;
  if (auto* source = camera->GetComponent<engine::AudioSource>()) source->Stop();
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void GameDialogs::Awake() {
  state.instance = this;
  // Lines set in the scene win over the table. The copy is made in Awake so that Start can already
  // index it.
  if (levelWiseText.empty() && levelTables) {
    for (const LevelRow& row : levelTables->levels) levelWiseText.push_back(row.text);
  }
}

void GameDialogs::OnDestroy() {
  // Another GameDialogs may have taken the slot since, and its claim must stay.
  if (state.instance == this) state.instance.Reset();
}

void GameDialogs::Start() {
  const bool freeMode = engine::PlayerPrefs::GetInt("FreeMode") == 1;
  if (freeMode) {
    if (textBar) textBar->gameObject()->SetActive(false);
    if (MissionStatement) MissionStatement->text = kFreeModeStatement;
  }
  // A level, or a mission of the mission scene, shows its own line.
  if (engine::PlayerPrefs::GetInt("LevelSelection") == 1 || !freeMode) {
    if (textBar) textBar->gameObject()->SetActive(true);
    const int index = GlobalScripts::state.CurrLevelIndex;
    if (MissionStatement && index >= 0 && index < static_cast<int>(levelWiseText.size())) {
      MissionStatement->text = levelWiseText[static_cast<std::size_t>(index)];
    }
  }
  // The state is static and outlives the scene, so a result from the previous game would otherwise
  // still be reported in this one.
  state.isGameOver = false;
  diaCalled = false;
}

void GameDialogs::Play(const std::shared_ptr<engine::AudioClip>& clip) {
  if (!clip) return;
  if (auto* source = GetComponent<engine::AudioSource>()) source->PlayOneShot(clip);
}

void GameDialogs::ClearUI() {
  SetShown(mobileControls, false);
  SetShown(PauseBtn, false);
  SetShown(GameControls, false);
}

void GameDialogs::ShowUI() {
  SetShown(mobileControls, true);
  SetShown(PauseBtn, true);
  SetShown(GameControls, true);
}

// Static, so GameManager can request the interstitial without a live GameDialogs.
void GameDialogs::ShowAdd() {
  menus::CallAdWarning(AdsMainManagerController::AdType::GP);
}

void GameDialogs::Dia_Success() {
  // The first result of a game stands: a success due after the failure dialog, or a second
  // one, is dropped.
  if (diaCalled) return;
  currlevel = engine::PlayerPrefs::GetInt("LevelOpen");
  // Set before anything else happens, so that Dia_Failed or a repeated call returns early from
  // here on.
  diaCalled = true;
  state.isGameOver = true;
  ClearUI();
  Play(lvlComplete);
  SetShown(successPanel, true);
  CustomAnalytics::logLevelCompleted(kFlowLabel, LevelNo());
  // A won level opens the next level, a won mission the next mission; each list only when the
  // game won was its highest open one.
  const char* unlock = UnlockCounter();
  if (unlock != nullptr) {
    const int open = engine::PlayerPrefs::GetInt(unlock);
    // With index 2 and a counter of 3, 3 <= 3 holds and the counter becomes 4. Replaying index 0
    // with the counter at 3 fails the test, so old wins open nothing further.
    if (open <= GlobalScripts::state.CurrLevelIndex + 1)
      engine::PlayerPrefs::SetInt(unlock, open + 1);
  }
  SetShown(PauseBtn, false);
  ShowAdd();
  engine::Time::SetTimeScale(0.0f);
  engine::Debug::Log("Game: success");
}

// The unlock counter a won game raises: "LevelOpen" for a level of the level selection, "Tank1"
// for a mission (chosen in the mission selection, which leaves "LevelSelection" at 0), none in
// free mode.
const char* GameDialogs::UnlockCounter() {
  // "LevelSelection" is tested before "FreeMode", so a game with both set counts as a level, the
  // same precedence Start gives the mission line.
  if (engine::PlayerPrefs::GetInt("LevelSelection") == 1) return "LevelOpen";
  if (engine::PlayerPrefs::GetInt("FreeMode") == 1) return nullptr;
  return "Tank1";
}

void GameDialogs::Dia_Failed() {
  // Comes before the `diaCalled` test, so the camera falls silent even when the dialog itself is
  // dropped.
  StopMainCameraAudio();
  if (diaCalled) return;
  diaCalled = true;
  state.isGameOver = true;
  Play(lvlFail);
  SetShown(GameControls, false);
  ClearUI();
  SetShown(failedPanel, true);
  ShowAdd();
  CustomAnalytics::logLevelFailed(kFlowLabel, LevelNo());
  SetShown(PauseBtn, false);
  engine::Time::SetTimeScale(0.0f);
  engine::Debug::Log("Game: failed");
}

// The body layers are recorded before ClearUI hides `mobileControls`. A layer listed in both would
// otherwise be found down already and would not come back on resume.
void GameDialogs::Dia_Paused() {
  Play(buttonSound);
  engine::Time::SetTimeScale(0.0f);
  SetShown(GameControls, false);
  SetShown(pausedPanel, true);
  HideBodyControls();
  ClearUI();
}

// Leaves the time scale alone; GameManager::OnTapResume restores it before calling this.
void GameDialogs::Dia_Resume() {
  Play(buttonSound);
  SetShown(PauseBtn, true);
  ShowBodyControls();
  SetShown(GameControls, true);
  SetShown(pausedPanel, false);
}

void GameDialogs::HideBodyControls() {
  // A second pause before a resume keeps what the first one found.
  if (!pausedControls_.empty()) return;
  for (const auto& controls : bodyControls) {
    // Only layers whose own flag is up are recorded, so the controls of bodies not in use stay
    // hidden after the resume.
    if (controls && controls->activeSelf()) {
      pausedControls_.push_back(controls);
      controls->SetActive(false);
    }
  }
}

void GameDialogs::ShowBodyControls() {
  // Without listed body layers there is no record to restore, so the general `mobileControls`
  // layer comes back through ShowUI. With them, `mobileControls` is not raised here, only the
  // recorded layers are.
  if (bodyControls.empty()) {
    ShowUI();
    return;
  }
  SetShown(PauseBtn, true);
  SetShown(GameControls, true);
  for (const auto& controls : pausedControls_) SetShown(controls, true);
  // An empty record is what lets the next pause take a fresh one; see the early return in
  // HideBodyControls.
  pausedControls_.clear();
}

void GameDialogs::Dia_TimesUp() {
  // Ends this component's coroutines before the result goes up, so none of them resumes behind the
  // panel.
  StopAllCoroutines();
  engine::Time::SetTimeScale(0.0f);
  SetShown(GameControls, false);
  SetShown(PauseBtn, false);
  ClearUI();
  SetShown(failedPanel, true);
  ShowAdd();
  CustomAnalytics::logLevelFailed(kFlowLabel, LevelNo());
}

// Gives the click sound only. The scene change and the time scale belong to
// GameManager::OnTapMain, and Btn_Next relies on OnTapNext in the same way.
void GameDialogs::Btn_Main() {
  Play(buttonSound);
}

void GameDialogs::Btn_Restart() {
  Play(buttonSound);
  engine::Time::SetTimeScale(1.0f);
}

void GameDialogs::Btn_Next() {
  Play(buttonSound);
}

// Does more than Dia_Resume: it also restarts game time and plays the main camera's audio source
// again.
void GameDialogs::Btn_Resume() {
  Play(buttonSound);
  SetShown(PauseBtn, true);
  engine::Time::SetTimeScale(1.0f);
  ShowBodyControls();
  engine::GameObject* camera = engine::GameObject::FindWithTag("MainCamera");
  if (camera == nullptr) return;
  if (auto* source = camera->GetComponent<engine::AudioSource>()) source->Play();
}

}  // namespace gameplay
