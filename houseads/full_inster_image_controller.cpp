/*
 * Shows one house picture over the current screen and restores the surroundings when the player
 * leaves. Start hides the banners, takes a link from the shared picture list and starts the
 * coroutine that fetches and draws it. Both button handlers end the showing: they ask for the
 * follow-up ad, bring the native ad and big banner back where their conditions hold, set the time
 * scale to 1 and unload the scene. bigBannerWasShowing_ carries the banner's state from Start to
 * those handlers, while the static flags outlive the component.
 */
#include "houseads/full_inster_image_controller.hpp"

#include "adsdk/ad_step_guard.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "adsdk/reader_random.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"
#include "engine/ui/image.hpp"
#include "houseads/full_inster_image_saver.hpp"
#include "houseads/house_ad_cache.hpp"
#include "houseads/native_ad_area.hpp"
#include "houseads/picture_fetch.hpp"
#include "houseads/splash_hooks.hpp"
#include "mediation/ad_calling_helper.hpp"
#include "mediation/ads_main_manager_controller.hpp"
#include "mediation/ads_manager_main_menu.hpp"

using OrvAdSdk::KestrovaAds;

ROBOCITY_REGISTER(FullInster_ImageController, t) {
  t.Method("on_CloseButton", &FullInster_ImageController::on_CloseButton);
  t.Method("on_ClickAdButton", &FullInster_ImageController::on_ClickAdButton);
}

void FullInster_ImageController::Start() {
  temp_addpackage.clear();
  // Read before the hide step below, because ShowBigBannerAgain needs to know whether the banner
  // was up before this picture came.
  bigBannerWasShowing_ = AdsManagerMainMenu::state.IsBigBannerShowing;
  if (bigBannerWasShowing_) {
    adsdk::GuardAdStep("hide_Big_banner",
                       [] { AdsManagerMainMenu::state.instance->hide_Big_banner(); });
  }
  // Without an ad manager there is no banner to hide.
  if (AdsMainManagerController* manager = AdsMainManagerController::state.instance.Get()) {
    adsdk::GuardAdStep("hide_Banner", [manager] { manager->hide_Banner(); });
  }

  // The flag is used up here, so the 0.8 scale applies to one showing and the next is full size
  // unless the flag is set again.
  const float scale = state.isLoadingScene ? 0.8f : 1.0f;
  state.isLoadingScene = false;
  transform()->SetLocalScale(engine::Vector3(scale, scale, scale));

  const FuLLInster_ImageSaver* saver = FuLLInster_ImageSaver::state.instance.Get();
  // Without a saver or a first cached picture no fetch starts, and HomeadIsShowing is left as it
  // is.
  if (saver == nullptr || !saver->is_firstAvailable) return;
  const auto& list = KestrovaAds::state.arlistfullinster;
  std::size_t index = 0;
  if (saver->is_iterationdone && !list.empty()) {
    index = static_cast<std::size_t>(OrvAdSdk::ReaderRandom::Below(static_cast<int>(list.size())));
  }
  // The list may be empty, so even index 0 is checked; link and package then become empty strings.
  url = index < list.size() ? list[index] : "";
  temp_addpackage = KestrovaAds::GetProductName(url).value_or("");
  StartCoroutine(ShowRoutine(), "ShowRoutine");
}

engine::Routine FullInster_ImageController::ShowRoutine() {
  houseads::Picture picture;
  // The suffix matches the saver's, giving names such as com.example.game%fullinster.png, so both
  // classes use the same cached file for a package.
  co_await houseads::FetchPicture(
      url, houseads::CacheFile(temp_addpackage, fullinster_key + ".png"), picture);
  if (picture.outcome == houseads::Picture::Outcome::kDownloadFailed ||
      picture.outcome == houseads::Picture::Outcome::kRefusedLink) {
    engine::Debug::Log("this run");
    gameObject()->SetActive(false);
    co_return;
  }
  // Set before the texture check, so a damaged picture also counts as showing until a button
  // handler clears the flag.
  state.HomeadIsShowing = true;
  if (!picture.texture) {
    // A damaged picture shows nothing; the close button still works.
    engine::Debug::Log("house picture not shown: " + picture.error);
    co_return;
  }
  if (auto* image = GetComponent<engine::Image>()) {
    image->SetEnabled(true);
    tempaddsprite = houseads::WholeSprite(picture.texture);
    image->sprite = tempaddsprite;
  }
}

void FullInster_ImageController::FollowUpAd() {
  houseads::Splash().followUpAd();
}

void FullInster_ImageController::ShowNativeAgain() {
  if (NativeAdTest::state.nativeShowing && AdCallingHelper::state.PanelActivate) {
    adsdk::GuardAdStep("showfbNative", [] { NativeAdTest::state.native_ins->showfbNative(); });
  }
}

void FullInster_ImageController::ShowBigBannerAgain() {
  if (bigBannerWasShowing_ && AdCallingHelper::state.PanelActivate) {
    adsdk::GuardAdStep("show_Big_banner",
                       [] { AdsManagerMainMenu::state.instance->show_Big_banner(); });
  }
}

void FullInster_ImageController::on_CloseButton() {
  engine::Time::SetTimeScale(1.0f);
  state.HomeadIsShowing = false;
  FollowUpAd();
  ShowNativeAgain();
  houseads::Splash().setShowStartAppFlag("yes");
  AdsMainManagerController::raise_fullinster_crossbtn_Event();
  ShowBigBannerAgain();
  // Comes last because this component lives in the scene being unloaded.
  engine::SceneManager::UnloadSceneAsync(kSceneIndex);
}

// Unlike closing, a tap-through raises no cross event. The link is built from the package that
// Start stored.
void FullInster_ImageController::on_ClickAdButton() {
  FollowUpAd();
  houseads::Splash().setShowStartAppFlag("yes");
  state.HomeadIsShowing = false;
  ShowNativeAgain();
  engine::Time::SetTimeScale(1.0f);
  engine::Application::OpenURL(houseads::StoreLink(temp_addpackage));
  ShowBigBannerAgain();
  engine::SceneManager::UnloadSceneAsync(kSceneIndex);
}
