// What every menu button does first and the ad requests the menu screens make: the click sound,
// the shared analytics call, the loading warning's interstitial and the big banner's hiding.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "mediation/ads_main_manager_controller.hpp"

namespace menus {

// Plays `clip` once on the screen's audio source; a screen without either stays silent.
void PlayClick(engine::Behaviour& screen, const std::shared_ptr<engine::AudioClip>& clip);

// Analytics (A, B): the shared level-started call with two texts.
void Analytics(const std::string& a, const std::string& b);

// The device reports some network reachability.
[[nodiscard]] bool Reachable();

// Asks for an interstitial of kind `type` through the loading warning of the current scene.
void CallAdWarning(AdsMainManagerController::AdType type);
// Hides the AdMob big banner, if one is up.
void HideBigBanner();

// The previous and next scene of the build order.
void LoadSceneOffset(int offset);

// Shows or hides every object of `objects` that is still there.
void SetActiveAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active);

// Unlock display of a level list: the first `open` buttons become interactable and lose the lock
// overlay at child `lockChild`; the rest keep their scene state.
void ShowUnlocked(const std::vector<engine::Ref<engine::GameObject>>& buttons, int open,
                  int lockChild);

// Reads the unlock counter `key`, stores it clamped to low..high and returns the stored value.
int ClampUnlockCounter(const char* key, int low, int high);

// Random loading picture: one of two alternatives, drawn uniformly.
void ShowRandomLoadingPicture(engine::Ref<engine::GameObject>& robot,
                              engine::Ref<engine::GameObject>& dragon);

}  // namespace menus
