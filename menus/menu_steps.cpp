/*
 * Holds the steps the menu screens share, with no state of its own: lasting values sit in the
 * player preferences, and the rest acts on objects passed in. Empty references are skipped, so a
 * screen may leave some unset. Ad requests go through GuardAdStep, and their singletons are looked
 * up inside the guarded step.
 */
#include "menus/menu_steps.hpp"

#include <algorithm>

#include "adsdk/ad_step_guard.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/transform.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/math/random.hpp"
#include "engine/platform/application.hpp"
#include "engine/ui/button.hpp"
#include "mediation/ad_calling_helper.hpp"
#include "mediation/ad_load_warning.hpp"
#include "services/custom_analytics.hpp"

namespace menus {

void PlayClick(engine::Behaviour& screen, const std::shared_ptr<engine::AudioClip>& clip) {
  if (!clip) return;
  if (auto* source = screen.GetComponent<engine::AudioSource>()) source->PlayOneShot(clip);
}

void Analytics(const std::string& a, const std::string& b) {
  CustomAnalytics::logLevelStarted(a, b);
}

bool Reachable() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

void CallAdWarning(AdsMainManagerController::AdType type) {
  adsdk::GuardAdStep("CallAdWarning", [&] { AdLoadWarning::Instance()->CallAdWarning(type); });
}

void HideBigBanner() {
  adsdk::GuardAdStep("HideBigBanner",
                     [] { AdCallingHelper::state.AdCallingHelper_ins->HideBigBanner(); });
}

// From build index 2, offset -1 loads scene 1 and offset 1 loads scene 3. The sum is not
// range-checked, so callers must not step before the first scene or past the last.
void LoadSceneOffset(int offset) {
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex() + offset);
}

void SetActiveAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
  for (const auto& object : objects)
    if (object) object->SetActive(active);
}

void ShowUnlocked(const std::vector<engine::Ref<engine::GameObject>>& buttons, int open,
                  int lockChild) {
  // The smaller of the two keeps the loop inside the list: open 9 with 6 buttons visits 6, and an
  // open of 0 or less visits none.
  const int count = std::min(open, static_cast<int>(buttons.size()));
  for (int i = 0; i < count; ++i) {
    if (!buttons[i]) continue;
    if (auto* button = buttons[i]->GetComponent<engine::Button>()) button->interactable = true;
    auto* transform = buttons[i]->transform();
    // lockChild is an index, so the button needs more than lockChild children: with lockChild 1, a
    // button with a single child has no lock to hide.
    if (static_cast<int>(transform->childCount()) > lockChild)
      transform->GetChild(lockChild)->gameObject()->SetActive(false);
  }
}

// Each test reads the stored value afresh, so the second sees what the first wrote. With low 1 and
// high 5, a stored 0 becomes 1, 3 stays and 7 becomes 5. The lower test compares with 0, which
// fits the low of 1 that the list screens pass.
int ClampUnlockCounter(const char* key, int low, int high) {
  if (engine::PlayerPrefs::GetInt(key) <= 0) engine::PlayerPrefs::SetInt(key, low);
  if (engine::PlayerPrefs::GetInt(key) >= high) engine::PlayerPrefs::SetInt(key, high);
  return engine::PlayerPrefs::GetInt(key);
}

void ShowRandomLoadingPicture(engine::Ref<engine::GameObject>& robot,
                              engine::Ref<engine::GameObject>& dragon) {
  // The draw gives 0 or 1, and the two pictures get opposite values, so one is shown while the
  // other is hidden.
  const bool showDragon = engine::Random::Range(0, 2) == 1;
  if (dragon) dragon->SetActive(showDragon);
  if (robot) robot->SetActive(!showDragon);
}

}  // namespace menus
