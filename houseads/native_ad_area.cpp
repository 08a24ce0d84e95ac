#include "houseads/native_ad_area.hpp"

#include <charconv>
#include <optional>

#include "adsdk/ad_ids.hpp"
#include "adsdk/ad_step_guard.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "adsdk/reader_random.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/raw_image.hpp"
#include "houseads/full_inster_image_controller.hpp"
#include "houseads/splash_hooks.hpp"
#include "mediation/ad_calling_helper.hpp"
#include "mediation/ad_consent.hpp"
#include "mediation/ads_main_manager_controller.hpp"
#include "mediation/ads_manager_main_menu.hpp"
#include "sdk/audience/audience_network.hpp"

using OrvAdSdk::AdIDs;
using OrvAdSdk::KestrovaAds;

ROBOCITY_REGISTER(NativeAdTest, t) {
  t.Field("nativetype", &NativeAdTest::nativetype);
  t.Field("Adplace", &NativeAdTest::Adplace);
  t.Field("advertiserName", &NativeAdTest::advertiserName);
  t.Field("body", &NativeAdTest::body);
  t.Field("socialContext", &NativeAdTest::socialContext);
  t.Field("sponsored", &NativeAdTest::sponsored);
  t.Field("mediaView", &NativeAdTest::mediaView);
  t.Field("iconImage", &NativeAdTest::iconImage);
  t.Field("callToActionButton", &NativeAdTest::callToActionButton);
  t.Field("adChoices", &NativeAdTest::adChoices);
  t.Method("showfbNative", &NativeAdTest::showfbNative);
  t.Method("showGif", &NativeAdTest::showGif);
  t.Method("openAdchoicelink", &NativeAdTest::openAdchoicelink);
  t.Method("on_smartbanner", &NativeAdTest::on_smartbanner);
  t.Method("on_actionbt_interactable", &NativeAdTest::on_actionbt_interactable);
  t.Method("off_actionbt_interactable", &NativeAdTest::off_actionbt_interactable);
  t.Method("NextScene", &NativeAdTest::NextScene);
}

namespace {

constexpr float kButtonLockSeconds = 7.0f;
constexpr float kCheckSeconds = 0.3f;
constexpr int kDelayedChecks = 12;
constexpr int kPlainChecks = 15;

std::string Id(const OrvAdSdk::AdIDs::Text& text) {
  return text.value_or("");
}

int IntegerOf(const OrvAdSdk::KestrovaAds::Text& text) {
  // A decimal text ("50", "12.5"): its whole part; anything unreadable counts as 0.
  if (!text) return 0;
  int value = 0;
  const char* begin = text->data();
  std::from_chars(begin, begin + text->size(), value);
  return value;
}

// The AdMob big banner an area type may use: its switch, its unit and the line logged when the
// area asks for it first; none for the types that have no big banner.
struct BigBannerRow {
  bool enabled;
  const OrvAdSdk::AdIDs::Text* unit;
  const char* line;
};

std::optional<BigBannerRow> BigBannerOf(NativeAdtype type) {
  const auto& config = KestrovaAds::state;
  const auto& ids = AdIDs::state;
  switch (type) {
    case NativeAdtype::StartSplash:
      return BigBannerRow{config.AdmobBigBannerSplash, &ids.AdmobBigBannerID, nullptr};
    case NativeAdtype::Levelloading:
      return BigBannerRow{config.AdmobBigBannerLoading, &ids.AdmobLoadingBigBannerID,
                          "Loading Banner"};
    case NativeAdtype::Exit:
    case NativeAdtype::Success:
    case NativeAdtype::Fail:
    case NativeAdtype::Pause:
      return BigBannerRow{config.AdmobBigBannerPanel, &ids.AdmobPanalBigBannerID, "Panel Banner"};
    default:
      return std::nullopt;
  }
}

bool OnSplash() {
  return engine::SceneManager::GetActiveScene().buildIndex() == NativeAdTest::kSplashScene;
}

bool IsDialogPlace(Adplacementtype place) {
  switch (place) {
    case Adplacementtype::Pause:
    case Adplacementtype::Success:
    case Adplacementtype::Fail:
    case Adplacementtype::Exit:
    case Adplacementtype::CommericalBreak:
    case Adplacementtype::TimeUp:
      return true;
    default:
      return false;
  }
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

template <typename C>
void SetActive(const engine::Ref<C>& component, bool active) {
  if (C* c = component.Get()) c->gameObject()->SetActive(active);
}

}  // namespace

NativeAdTest::NativeAdTest() = default;
NativeAdTest::~NativeAdTest() = default;

void NativeAdTest::OnEnable() {
  if (reload) engine::Debug::Log("enable");
  adsdk::GuardAdStep("OnEnable", [&] { Arm(); });
}

void NativeAdTest::OnDisable() {
  adsdk::GuardAdStep("OnDisable", [&] {
    state.IsPanelShowing = false;
    StopAllCoroutines();
    if (AdsMainManagerController* manager = AdsMainManagerController::state.instance.Get()) {
      manager->is_nativebanercheck = false;
    }
    reload = true;
    if (engine::GameObject* gif = GifChild()) gif->SetActive(false);
    DisposeAd();
  });
}

void NativeAdTest::DisposeAd() {
  if (nativeAd) {
    nativeAd->Dispose();
    nativeAd.reset();
  }
}

void NativeAdTest::Arm() {
  HideWidgets();
  admobFail = false;
  fbFail = false;
  state.native_ins = this;
  if (!state.native_Start) return;
  state.IsPanelShowing = true;
  const std::string first =
      AdsMainManagerController::state.instance->Get_Native_Priority(gameObject()->tag());
  if (first == "admob") {
    if (KestrovaAds::state.FBBtnInteractableFill && is_curr_panel) SetButtonsInteractable(true);
    HideWidgets();
    RequestBigBannerOrNative();
  } else if (first == "fb") {
    StartCoroutine(ReadyToNative(), "ReadyToNative");
  }
}

void NativeAdTest::RequestBigBannerOrNative() {
  if (!KestrovaAds::state.AdmobBigBanner) {
    StartCoroutine(ReadyToNative(), "ReadyToNative");
    return;
  }
  AdsManagerMainMenu& admob = *AdsManagerMainMenu::state.instance;
  const std::optional<BigBannerRow> banner = BigBannerOf(nativetype);
  if (!banner) return;
  if (!banner->enabled) {
    StartCoroutine(ReadyToNative(), "ReadyToNative");
    return;
  }
  if (banner->line != nullptr) engine::Debug::Log(banner->line);
  admob.request_Big_banner(Id(*banner->unit));
}

engine::Routine NativeAdTest::ReadyToNative() {
  // May run on another object's schedule: the area is checked again after the wait.
  engine::Ref<NativeAdTest> self = this;
  engine::Debug::Log("ReadyToNative");
  co_await engine::WaitForSecondsRealtime{2.0f};
  engine::Debug::Log("WaitForSeconds complete");
  if (!self || !state.IsPanelShowing) co_return;
  if (FullInster_ImageController::state.HomeadIsShowing) {
    state.nativeShowing = true;
    co_return;
  }
  engine::Debug::Log("showfbNative");
  self->showfbNative();
}

void NativeAdTest::showfbNative() {
  adsdk::GuardAdStep("showfbNative", [&] {
    const auto& config = KestrovaAds::state;
    AdsManagerMainMenu::state.IsBigBannerShowing = false;
    const std::string& tag = gameObject()->tag();
    if (tag == "Loading") {
      temp_clickrate = IntegerOf(config.FBClickFillAdjustLoading);
    } else if (tag == "Splash") {
      temp_clickrate = IntegerOf(config.FBClickFillAdjustSplash);
    } else if (tag == "Panal") {
      temp_clickrate = IntegerOf(config.FBClickFillAdjustPanal);
    }
    engine::Debug::Log(" +++++++++++++++++++  temp_clickrate " + std::to_string(temp_clickrate));
    const int r = OrvAdSdk::ReaderRandom::Below(11);
    if (temp_clickrate > 0) KestrovaAds::state.FBClickFill = temp_clickrate >= 10 * r;
    if (IsDialogPlace(Adplace)) {
      is_curr_panel = true;
      AdCallingHelper::state.PanelActivate = true;
    }
    if (config.FBBtnInteractableFill && is_curr_panel) LockButtons();
    HideWidgets();

    const auto ladder = [&] {
      check1 = check2 = false;
      LoadNative();
    };
    const auto single = [&] {
      check1 = check2 = true;
      LoadNative();
    };
    switch (nativetype) {
      case NativeAdtype::Simple:
      case NativeAdtype::FullScreen:
        single();
        return;
      case NativeAdtype::Splashloading:
        if (config.FBloadingFill) {
          if (OnSplash() && Adplace == Adplacementtype::SplashRight) ExtendSplashTimer(5.0f);
          if (GifChild() != nullptr) {
            HideWidgets();
            GifChild()->SetActive(true);
          }
          return;
        }
        break;
      case NativeAdtype::Panel:
        if (!config.FBpanelFill) {
          HideWidgets();
          if (engine::GameObject* gif = GifChild()) gif->SetActive(true);
          return;
        }
        ladder();
        return;
      case NativeAdtype::StartSplash:
        if (config.FBSplashFill) return ladder();
        break;
      case NativeAdtype::Levelloading:
        if (config.FBLevelFill) return ladder();
        break;
      case NativeAdtype::Exit:
        if (config.FBExitFill) return ladder();
        break;
      case NativeAdtype::Pause:
        if (config.FBPauseFill) return ladder();
        break;
      case NativeAdtype::Fail:
        if (config.FBFailFill) return ladder();
        break;
      case NativeAdtype::Success:
        if (config.FBSucessFill) return ladder();
        break;
    }
    check1 = check2 = true;
    event_failnativeAD("GAMEOBjEctFAlse");
  });
}

void NativeAdTest::ChooseNativeId() {
  const auto& ids = AdIDs::state;
  struct Ladder {
    const OrvAdSdk::AdIDs::Text *custom, *standard, *all;
  };
  Ladder ladder{};
  switch (nativetype) {
    case NativeAdtype::Simple:
    case NativeAdtype::Splashloading:
    case NativeAdtype::StartSplash:
      ladder = {&ids.FBNativeID_Custom, &ids.FBNativeID, &ids.FBNativeID_All};
      break;
    case NativeAdtype::Panel:
    case NativeAdtype::Exit:
      ladder = {&ids.FBNativeExitID_Custom, &ids.FBNativeExitID, &ids.FBNativeExitID_All};
      break;
    case NativeAdtype::Levelloading:
      ladder = {&ids.FBNativeLoadingID_Custom, &ids.FBNativeLoadingID, &ids.FBNativeLoadingID_All};
      break;
    case NativeAdtype::Success:
      ladder = {&ids.FBNativeSucessID_Custom, &ids.FBNativeSucessID, &ids.FBNativeSucessID_All};
      break;
    case NativeAdtype::Fail:
      ladder = {&ids.FBNativeFailID_Custom, &ids.FBNativeFailID, &ids.FBNativeFailID_All};
      break;
    case NativeAdtype::Pause:
      ladder = {&ids.FBNativePauseID_Custom, &ids.FBNativePauseID, &ids.FBNativePauseID_All};
      break;
    case NativeAdtype::FullScreen:
      if (check1 && check2) nativeID = Id(ids.FBNativeFullScreenID);
      return;
  }
  nativeID = Id(!check1 ? *ladder.custom : !check2 ? *ladder.standard : *ladder.all);
}

void NativeAdTest::LoadNative() {
  ChooseNativeId();
  engine::Debug::Log("FBID +++++++++++++++++++  nativeID " + nativeID);
  DisposeAd();
  fbAd_isload = false;
  nativeAd = std::make_unique<sdk::audience::NativeAd>(nativeID);
  nativeAd->Register(gameObject());
  engine::Ref<NativeAdTest> self = this;
  nativeAd->NativeAdDidLoad = [self] {
    if (NativeAdTest* area = self.Get()) {
      adsdk::GuardAdStep("NativeAdDidLoad", [area] { area->OnNativeLoaded(); });
    }
  };
  nativeAd->NativeAdDidFailWithError = [self](const std::string& error) {
    if (NativeAdTest* area = self.Get()) {
      engine::Debug::Log("Native ad failed to load with error: " + error);
      adsdk::GuardAdStep("NativeAdDidFailWithError",
                         [area, error] { area->event_failnativeAD(error); });
    }
  };
  nativeAd->NativeAdWillLogImpression = [] {};
  nativeAd->NativeAdDidClick = [] {};
  mediation::ApplyConsent();
  nativeAd->LoadAd();
}

void NativeAdTest::OnNativeLoaded() {
  engine::GameObject* cta = callToActionButton ? callToActionButton->gameObject() : nullptr;
  if (KestrovaAds::state.FBClickFill) {
    nativeAd->RegisterGameObjectForInteraction(mediaView.Get(), cta, iconImage.Get());
  } else {
    engine::Debug::Log("call to action takes no clicks");
    nativeAd->RegisterGameObjectForInteraction(mediaView.Get(), iconImage.Get(), nullptr);
  }
  state.NativeLoaded = true;
  fbAd_isload = true;
  engine::Debug::Log("---Images loaded.");
  count_coverdelaytime = 0;
  if (OnSplash() && Adplace == Adplacementtype::SplashLeft) ExtendSplashTimer(8.0f);
  ShowWidgets();
  if (engine::GameObject* choices = adChoices.Get()) {
    if (auto* picture = choices->GetComponent<engine::RawImage>()) {
      picture->texture = nativeAd->AdChoicesImage;
    }
  }
  if (advertiserName) advertiserName->text = nativeAd->AdvertiserName;
  if (socialContext) socialContext->text = nativeAd->SocialContext;
  if (body) body->text = nativeAd->Body;
  if (sponsored) sponsored->text = nativeAd->SponsoredTranslation;
  if (callToActionButton) {
    if (auto* label = callToActionButton->gameObject()->GetComponentInChildren<engine::Text>()) {
      label->text = nativeAd->CallToAction;
    }
  }
  is_nativeadload();
}

void NativeAdTest::is_nativeadload() {
  const auto& config = KestrovaAds::state;
  const bool delayed = (Adplace == Adplacementtype::SplashLeft && config.FBDelayFill) ||
                       (config.FBDelayPanelFill && is_curr_panel) ||
                       (config.FBDelayLoadingFill && Adplace == Adplacementtype::LoadingLeft);
  if (delayed) {
    if (count_coverdelaytime < kDelayedChecks) {
      ++count_coverdelaytime;
      StartCoroutine(CheckAgainAfter(kCheckSeconds), "is_nativeadload");
    } else {
      event_sucessnativeAD();
    }
    return;
  }
  if (fbAd_isload) {
    event_sucessnativeAD();
  } else if (count_coverdelaytime < kPlainChecks) {
    ++count_coverdelaytime;
    StartCoroutine(CheckAgainAfter(kCheckSeconds), "is_nativeadload");
  } else {
    event_sucessnativeAD();
  }
}

engine::Routine NativeAdTest::CheckAgainAfter(float seconds) {
  co_await engine::WaitForSecondsRealtime{seconds};
  adsdk::GuardAdStep("is_nativeadload", [&] { is_nativeadload(); });
}

void NativeAdTest::event_sucessnativeAD() {
  if (!OnSplash() || Adplace != Adplacementtype::SplashLeft) {
    AdsMainManagerController& manager = *AdsMainManagerController::state.instance;
    manager.is_nativebanercheck = true;
    manager.hide_Banner();
    manager.hide_Banner();
  } else {
    ExtendSplashTimer(8.0f);
  }
  ShowWidgets();
  if (is_curr_panel) {
    StartCoroutine(UnlockAfter(KestrovaAds::state.FBDelayPanelFill ? 4.0f : 2.0f), "Unlock");
  }
}

void NativeAdTest::event_failnativeAD(const std::string& error) {
  if (!check1) {
    check1 = true;
    LoadNative();
    return;
  }
  if (!check2) {
    check2 = true;
    LoadNative();
    return;
  }
  const auto& config = KestrovaAds::state;
  if (config.FBBtnInteractableFill && is_curr_panel) SetButtonsInteractable(true);
  HideWidgets();
  fbFail = true;
  if (!admobFail && config.AdmobBigBanner) {
    const std::optional<BigBannerRow> banner = BigBannerOf(nativetype);
    if (!banner) return;  // no fallback for the other types
    if (banner->enabled) {
      AdsManagerMainMenu::state.instance->request_Big_banner(Id(*banner->unit));
      return;
    }
  }
  showGif();
}

void NativeAdTest::showGif() {
  adsdk::GuardAdStep("showGif", [&] {
    AdsManagerMainMenu::state.IsBigBannerShowing = false;
    if (AdsMainManagerController* manager = AdsMainManagerController::state.instance.Get()) {
      manager->is_nativebanercheck = false;
    }
    if (engine::GameObject* gif = GifChild()) {
      engine::Debug::Log("**** showGif ***");
      gif->SetActive(true);
    }
  });
}

void NativeAdTest::LockButtons() {
  btn_Array.clear();
  for (engine::Button* button : engine::Object::FindObjectsOfType<engine::Button>(true)) {
    btn_Array.emplace_back(button);
  }
  SetButtonsInteractable(false);
  StartCoroutine(UnlockAfter(kButtonLockSeconds), "Unlock");
}

void NativeAdTest::SetButtonsInteractable(bool interactable) {
  for (const auto& button : btn_Array) {
    if (engine::Button* b = button.Get()) b->interactable = interactable;
  }
}

engine::Routine NativeAdTest::UnlockAfter(float seconds) {
  co_await engine::WaitForSecondsRealtime{seconds};
  if (KestrovaAds::state.FBBtnInteractableFill && is_curr_panel) SetButtonsInteractable(true);
}

void NativeAdTest::HideWidgets() {
  SetActive(adChoices, false);
  SetActive(sponsored, false);
  SetActive(advertiserName, false);
  SetActive(body, false);
  SetActive(socialContext, false);
  SetActive(callToActionButton, false);
  if (auto* background = GetComponent<engine::Image>()) background->color = {0, 0, 0, 0};
}

void NativeAdTest::ShowWidgets() {
  SetActive(adChoices, true);
  SetActive(sponsored, true);
  SetActive(advertiserName, true);
  SetActive(body, true);
  SetActive(socialContext, true);
  SetActive(callToActionButton, true);
  if (auto* background = GetComponent<engine::Image>()) {
    const float alpha = Adplace == Adplacementtype::FullScreen ? 250.f : 150.f;
    background->color = {50.f / 255.f, 50.f / 255.f, 50.f / 255.f, alpha / 255.f};
  }
}

engine::GameObject* NativeAdTest::GifChild() const {
  for (int i = 0; i < transform()->childCount(); ++i) {
    engine::GameObject* child = transform()->GetChild(i)->gameObject();
    if (child->name() == kGifChild) return child;
  }
  return nullptr;
}

void NativeAdTest::ExtendSplashTimer(float seconds) const {
  houseads::Splash().extendTimer(seconds);
}

void NativeAdTest::openAdchoicelink() {
  adsdk::GuardAdStep("openAdchoicelink", [&] {
    engine::Application::OpenURL(nativeAd ? nativeAd->AdChoicesLinkURL : "");
  });
}

void NativeAdTest::on_smartbanner() {
  adsdk::GuardAdStep("on_smartbanner",
                     [] { AdsManagerMainMenu::state.instance->request_smart_banner(); });
}

void NativeAdTest::on_actionbt_interactable() {
  adsdk::GuardAdStep("on_actionbt_interactable", [&] { callToActionButton->interactable = true; });
}

void NativeAdTest::off_actionbt_interactable() {
  adsdk::GuardAdStep("off_actionbt_interactable",
                     [&] { callToActionButton->interactable = false; });
}

void NativeAdTest::NextScene() {
  adsdk::GuardAdStep("NextScene", [] { engine::SceneManager::LoadScene("RewardedVideoAdScene"); });
}
