/*
 * Binds a GIF slot to the shared GIF loader: activation either hands a random GIF to the player or
 * swaps objects, and the registered handlers pass taps to the player and close the GIF scene.
 */
#include "houseads/muni_gif.hpp"

#include "adsdk/ad_step_guard.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "engine/core/registry.hpp"
#include "engine/data/scene_manager.hpp"
#include "mediation/ads_main_manager_controller.hpp"

using OrvAdSdk::KestrovaAds;

ROBOCITY_REGISTER(MUni_Gif, t) {
  t.Field("gifPlayer", &MUni_Gif::gifPlayer);
  t.Field("switchAdicon", &MUni_Gif::switchAdicon);
  t.Method("OnGifaddicon", &MUni_Gif::OnGifaddicon);
  t.Method("OnSceneExitbtn", &MUni_Gif::OnSceneExitbtn);
}

void MUni_Gif::OnEnable() {
  adsdk::GuardAdStep("OnEnable", [&] {
    if (KestrovaAds::state.isBackFilledEnabled && !KestrovaAds::state.arlistgif.empty()) {
      GifPlayer& player = *gifPlayer;
      // With no GIF loaded yet this returns null and the loader remembers the player, so the slot
      // stays active and does not swap.
      if (auto gif = MyGifHandler::state.instance->GetRandomGif(&player)) {
        player.DisplayMyGif(std::move(gif));
      }
      return;
    }
    if (engine::GameObject* other = switchAdicon.Get()) other->SetActive(true);
    gameObject()->SetActive(false);
  });
}

void MUni_Gif::OnGifaddicon() {
  adsdk::GuardAdStep("OnGifaddicon", [&] { gifPlayer->OnClick(); });
}

void MUni_Gif::OnSceneExitbtn() {
  AdsMainManagerController::raise_fullinster_crossbtn_Event();
  engine::SceneManager::UnloadSceneAsync(kGifSceneIndex);
}
