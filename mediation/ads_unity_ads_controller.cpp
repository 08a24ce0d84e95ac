/*
 * Starts Unity Ads and shows its two full-screen placements. A show request only starts a routine,
 * which polls until the placement is ready and then passes it to ShowContent with a finish
 * callback. The service calls that callback with the result, which ends in one of the two result
 * handlers. Only a rewarded video that ran to its end has an effect beyond the log: it reaches the
 * mediation manager as a reward.
 */
#include "mediation/ads_unity_ads_controller.hpp"

#include "adsdk/ad_ids.hpp"
#include "adsdk/ad_step_guard.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/platform/log.hpp"
#include "mediation/ad_consent.hpp"
#include "mediation/ads_main_manager_controller.hpp"

using sdk::unityads::Advertisement;
using sdk::unityads::ShowResult;

ROBOCITY_REGISTER(AdsUnityAdsController, t) {
  t.Method("show_interestAd", &AdsUnityAdsController::show_interestAd)
      .Method("ShowRewardedAd", &AdsUnityAdsController::ShowRewardedAd);
}

namespace {

// Shows the placement's content with `finish`; nothing when it is not a full-screen ad.
void ShowContent(const std::string& placement, std::function<void(ShowResult)> finish) {
  // The cast gives null both for missing content and for content of another kind. In either case
  // the request ends here without calling `finish`, so no result handler runs.
  auto content = std::dynamic_pointer_cast<sdk::unityads::ShowAdPlacementContent>(
      Advertisement::GetPlacementContent(placement));
  if (content == nullptr) return;
  // The show starts the placement's next load.
  mediation::ApplyConsent();
  content->Show(std::move(finish));
}

// A finish callback that reaches the adapter only while it exists.
std::function<void(ShowResult)> To(AdsUnityAdsController* adapter,
                                   void (AdsUnityAdsController::*handler)(ShowResult)) {
  // The lambda holds a Ref instead of the raw pointer, because the result arrives later, when the
  // adapter may already be destroyed; the check is made at call time.
  engine::Ref<AdsUnityAdsController> ref(adapter);
  return [ref, handler](ShowResult result) {
    if (AdsUnityAdsController* self = ref.Get()) (self->*handler)(result);
  };
}

}  // namespace

void AdsUnityAdsController::Awake() {
  state.instance = this;
  engine::Object::DontDestroyOnLoad(gameObject());
}

void AdsUnityAdsController::Start() {
  if (!Advertisement::isSupported()) return;
  engine::Debug::Log("******************initialize*********************");
  // Consent is applied before the service starts, and ShowContent applies it again before each
  // show.
  mediation::ApplyConsent();
  Advertisement::Initialize(OrvAdSdk::AdIDs::state.UnityAdID.value_or(""), false);
}

bool AdsUnityAdsController::is_unityadready() {
  return Advertisement::IsReady(Advertisement::kVideo);
}

bool AdsUnityAdsController::is_unityrewardvideo_Available() {
  return Advertisement::IsReady(Advertisement::kRewardedVideo);
}

void AdsUnityAdsController::show_interestAd() {
  // The guarded step only starts the routine; whatever the routine does after a wait runs outside
  // this call.
  adsdk::GuardAdStep("show_interestAd", [&] {
    engine::Debug::Log("show unity interestitial");
    StartCoroutine(ShowWhenReady(Advertisement::kVideo), "ShowWhenReady");
  });
}

void AdsUnityAdsController::ShowRewardedAd() {
  adsdk::GuardAdStep("ShowRewardedAd", [&] {
    StartCoroutine(WaitForAd(Advertisement::kRewardedVideo), "WaitForAd");
  });
}

// Checks at once, then about every 0.25 seconds with no time limit: a placement that becomes ready
// after 0.6 seconds is shown at about 0.75. The name is taken by value so that the suspended
// routine owns its copy.
engine::Routine AdsUnityAdsController::ShowWhenReady(std::string placement) {
  while (!Advertisement::IsReady(placement)) co_await engine::WaitForSeconds{0.25f};
  ShowContent(placement, To(this, &AdsUnityAdsController::HandleInterstitialResult));
}

// Same wait as ShowWhenReady but checked every frame, so a rewarded video starts with less delay.
engine::Routine AdsUnityAdsController::WaitForAd(std::string placement) {
  while (!Advertisement::IsReady(placement)) co_await engine::NextFrame{};
  ShowContent(placement, To(this, &AdsUnityAdsController::HandleRewardResult));
}

void AdsUnityAdsController::HandleInterstitialResult(ShowResult result) {
  engine::Debug::Log("HandleInterstitialResult");
  switch (result) {
    case ShowResult::Failed:
      engine::Debug::Log("The unity ad failed to be shown.");
      break;
    case ShowResult::Skipped:
      engine::Debug::Log("The unity ad was skipped before reaching the end.");
      break;
    case ShowResult::Finished:
      engine::Debug::Log("The unity ad was successfully shown.");
      break;
  }
}

void AdsUnityAdsController::HandleRewardResult(ShowResult result) {
  engine::Debug::Log("HandleRewardResult");
  switch (result) {
    case ShowResult::Failed:
      engine::Debug::Log("The unity reward ad failed to be shown.");
      break;
    case ShowResult::Skipped:
      engine::Debug::Log("The unity reward ad was skipped before reaching the end.");
      break;
    case ShowResult::Finished:
      engine::Debug::Log("The unity reward ad was successfully shown.");
      // Reached for Finished alone; a skipped or failed video is logged and earns nothing.
      AdsMainManagerController::state.instance->give_Reward();
      break;
  }
}
