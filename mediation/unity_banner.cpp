/*
 * Loads, shows and hides the Unity Ads banner placement. Showing goes through a routine that waits
 * for the placement to be ready, and the SDK answers through callbacks. The manager's
 * is_unitybanner turns true when the SDK reports the banner shown, not when the show is requested,
 * and a load error turns it false.
 */
#include "mediation/unity_banner.hpp"

#include "adsdk/ad_ids.hpp"
#include "adsdk/ad_step_guard.hpp"
#include "engine/core/registry.hpp"
#include "engine/platform/log.hpp"
#include "mediation/ad_consent.hpp"
#include "mediation/ads_main_manager_controller.hpp"
#include "sdk/unityads/advertisement.hpp"

using sdk::unityads::Advertisement;

ROBOCITY_REGISTER(UnityBanner, t) {
  t.Method("LoadBanner", &UnityBanner::LoadBanner)
      .Method("ShowUnityBanner", &UnityBanner::ShowUnityBanner)
      .Method("HideBanner", &UnityBanner::HideBanner);
}

namespace {

// A banner callback that reaches the component only while it exists.
template <class Handler>
auto To(UnityBanner* banner, Handler handler) {
  engine::Ref<UnityBanner> ref(banner);
  // The generic argument pack lets one helper serve handlers with different signatures: OnLoad
  // takes nothing, OnLoadError takes the message.
  return [ref, handler](auto&&... args) {
    if (UnityBanner* self = ref.Get()) (self->*handler)(args...);
  };
}

}  // namespace

void UnityBanner::Start() {
  unitybannershow = false;
  state.BannerAds_ins = this;
  mediation::ApplyConsent();
  Advertisement::Initialize(OrvAdSdk::AdIDs::state.UnityAdID.value_or(""), false);
}

void UnityBanner::LoadBanner() {
  adsdk::GuardAdStep("LoadBanner", [&] {
    mediation::ApplyConsent();
    Advertisement::Banner::Load(Advertisement::kBanner, {To(this, &UnityBanner::OnLoad),
                                                         To(this, &UnityBanner::OnLoadError)});
  });
}

void UnityBanner::ShowUnityBanner() {
  adsdk::GuardAdStep("ShowUnityBanner", [&] {
    unitybannershow = true;
    StartCoroutine(ShowWhenReady(), "ShowWhenReady");
  });
}

// Requests no load itself; it looks every half second, without a time limit, until the placement
// is ready. A banner ready after 1.2 seconds is shown at about 1.5.
engine::Routine UnityBanner::ShowWhenReady() {
  while (!Advertisement::IsReady(Advertisement::kBanner)) {
    co_await engine::WaitForSeconds{0.5f};
  }
  Advertisement::Banner::Show(Advertisement::kBanner, {To(this, &UnityBanner::OnBannerShow),
                                                       To(this, &UnityBanner::OnBannerHide)});
}

void UnityBanner::HideBanner() {
  adsdk::GuardAdStep("HideBanner", [&] {
    unitybannershow = false;
    // Passing false hides the banner without destroying it, so it can be shown again.
    Advertisement::Banner::Hide(false);
  });
}

void UnityBanner::OnLoad() {
  engine::Debug::Log("unityBannerLoad");
}

void UnityBanner::OnLoadError(const std::string&) {
  engine::Debug::Log("unityBannerLoad error");
  // Only the flag changes here; no new load is requested after an error.
  AdsMainManagerController::state.instance->is_unitybanner = false;
}

void UnityBanner::OnBannerShow() {
  engine::Debug::Log("unityBannerShow");
  AdsMainManagerController::state.instance->is_unitybanner = true;
}

void UnityBanner::OnBannerHide() {
  engine::Debug::Log("unityBannerhide");
}
