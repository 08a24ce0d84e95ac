/*
 * Drives interstitial, rewarded, banner and native test ads through one life cycle: construct,
 * load, show or register views, dispose. The AudienceAd base keeps the loading state in a shared
 * Core and passes load results to the virtual OnLoaded and OnFailed, where each kind fires its own
 * public callbacks. Full-screen kinds share ShowFullScreen, banners publish their state on the
 * BannerBoard, and native ads fill in texts and pictures for the game to lay out. Delayed work
 * goes through the Core, which can tell whether the ad is still there to receive it.
 */
#include "sdk/audience/audience_network.hpp"

#include "engine/platform/application.hpp"
#include "sdk/ads/ad_journal.hpp"
#include "sdk/ads/ad_networks.hpp"
#include "sdk/ads/ad_unit.hpp"
#include "sdk/ads/banner_board.hpp"
#include "sdk/ads/full_screen_ad.hpp"

namespace sdk::audience {

using ads::AdJournal;
using ads::AdNetworks;
using ads::Format;
using ads::Network;

namespace {

constexpr Network kAudience = Network::Audience;

// Runs an ad's callback from a copy: the callback may dispose or delete the ad that holds it.
template <class F, class... Args>
void Fire(const F& callback, Args&&... args) {
  if (!callback) return;
  F copy = callback;
  copy(std::forward<Args>(args)...);
}

// A picture of the given colour, standing in for the ad's downloaded images.
std::shared_ptr<engine::Texture2D> Picture(int width, int height, engine::Color32 colour) {
  auto texture = std::make_shared<engine::Texture2D>(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) texture->SetPixel(x, y, colour);
  }
  return texture;
}

}  // namespace

// The part of an ad held by shared pointer, so that it can outlive the ad object. Its owner
// pointer is set by the ad's constructor and cleared by the destructor.
struct AudienceAd::Core : ads::AdUnit {
  using AdUnit::AdUnit;

  AudienceAd* owner = nullptr;
  engine::Ref<engine::GameObject> registered;
  std::shared_ptr<ads::BannerState> banner;

  // The ad and the object it was registered with are both still there.
  [[nodiscard]] bool Deliverable() const override {
    // WasSet separates an ad never registered, which needs only its owner, from one whose
    // registered object has since been destroyed, which no longer gets callbacks.
    return owner != nullptr && !gone && (!registered.WasSet() || registered);
  }
};

AudienceAd::AudienceAd(Format format, std::string placementId)
    : core_(std::make_shared<Core>(kAudience, format, std::move(placementId))) {
  // The core keeps this address, so the ad must stay where it was constructed.
  core_->owner = this;
}

// Going out of scope drops the ad without a journal entry (see Dispose for the journalled way):
// owners held class-wide go at process exit, when the journal and the engine may be gone already.
AudienceAd::~AudienceAd() {
  if (core_) core_->owner = nullptr;
}

void AudienceAd::Register(engine::GameObject* owner) {
  core_->registered = owner;
}

void AudienceAd::LoadAd() {
  Core& c = *core_;
  // A disposed ad ignores the load silently; neither callback follows.
  if (c.gone) return;
  // While a load is on its way nothing is loaded or shown, so this changes nothing when the load
  // is ignored.
  c.loaded = false;
  c.shown = false;
  // The handlers use c.owner without a check, so they may run only while Deliverable holds.
  c.Load(c.unit, AdSettings::personalisedAds(),
         {.loaded = [&c] { c.owner->OnLoaded(); },
          .failed = [&c](const std::string& error) { c.owner->OnFailed(error); }});
}

// One load is good for one full-screen show: shown stays set until the next LoadAd clears it.
bool AudienceAd::IsValid() const {
  return !core_->gone && core_->loaded && !core_->shown;
}

void AudienceAd::Dispose() {
  // What was queued for the old core is dropped with it.
  ads::Retire(core_, "dispose");
}

bool AudienceAd::disposed() const {
  return core_->gone;
}

const std::string& AudienceAd::placementId() const {
  return core_->unit;
}

void AudienceAd::Soon(std::function<void()> call) {
  core_->Later(0.0, std::move(call));
}

// Opens a loaded full-screen ad once per load. The closing argument works in two steps: it is
// called with whether the viewer finished, and returns the function that reports the close. This
// lets the caller copy its close callback out of the ad beforehand.
bool AudienceAd::ShowFullScreen(std::function<void()> impression, std::function<void()> click,
                                std::function<std::function<void()>(bool finished)> closing,
                                std::function<void()> rewarded) {
  Core& c = *core_;
  if (c.gone || !c.loaded || c.shown) {
    // A disposed ad that was never shown is also journalled as "not loaded".
    c.Record("show_failed", c.shown ? "already shown" : "not loaded");
    return false;
  }
  if (!c.OpenFullScreen({.opened = std::move(impression),
                         .clicked = std::move(click),
                         .rewarded = std::move(rewarded),
                         .closing = [closing = std::move(closing)](ads::FullScreenEnd end) {
                           return closing(end == ads::FullScreenEnd::Finished);
                         }})) {
    // shown is still false here, so a refused opening does not use up the loaded ad.
    return false;
  }
  c.shown = true;
  return true;
}

// ---- interstitial

InterstitialAd::InterstitialAd(std::string placementId)
    : AudienceAd(Format::Interstitial, std::move(placementId)) {}

void InterstitialAd::OnLoaded() {
  Fire(InterstitialAdDidLoad);
}
void InterstitialAd::OnFailed(const std::string& error) {
  Fire(InterstitialAdDidFailWithError, error);
}

// The inner function holds a copy of the close callback and not the ad, so it can run after the ad
// has been deleted.
bool InterstitialAd::Show() {
  return ShowFullScreen([this] { Fire(InterstitialAdWillLogImpression); },
                        [this] { Fire(InterstitialAdDidClick); },
                        [this](bool) { return [close = InterstitialAdDidClose] { Fire(close); }; });
}

// ---- rewarded video

RewardedVideoAd::RewardedVideoAd(std::string placementId)
    : AudienceAd(Format::Rewarded, std::move(placementId)) {}

void RewardedVideoAd::OnLoaded() {
  Fire(RewardedVideoAdDidLoad);
}
void RewardedVideoAd::OnFailed(const std::string& error) {
  Fire(RewardedVideoAdDidFailWithError, error);
}

// The finished flag is ignored, so the close is reported alike for both endings; completion
// arrives through the separate rewarded handler.
bool RewardedVideoAd::Show() {
  // The close callback is taken before the completion handler runs: that may dispose or delete
  // this ad.
  return ShowFullScreen([this] { Fire(RewardedVideoAdWillLogImpression); },
                        [this] { Fire(RewardedVideoAdDidClick); },
                        [this](bool) { return [close = RewardedVideoAdDidClose] { Fire(close); }; },
                        [this] { Fire(RewardedVideoAdComplete); });
}

// ---- banner view

namespace {
const char* SizeName(AdSize size) {
  switch (size) {
    case AdSize::BANNER_HEIGHT_50:
      return "height_50";
    case AdSize::BANNER_HEIGHT_90:
      return "height_90";
    case AdSize::RECTANGLE_HEIGHT_250:
      return "rectangle_250";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "?";
}
}  // namespace

AdView::AdView(std::string placementId, AdSize size)
    : AudienceAd(Format::Banner, std::move(placementId)) {
  core_->banner = std::make_shared<ads::BannerState>();
  core_->banner->network = kAudience;
  // Read back from the core because placementId has already been moved into the base.
  core_->banner->unit = core_->unit;
  core_->banner->size = SizeName(size);
  ads::BannerBoard::Add(core_->banner);
}

void AdView::OnLoaded() {
  // Updated before the callback, so a handler that looks at the banner sees the new state.
  if (core_->banner) core_->banner->loaded = true;
  Fire(AdViewDidLoad);
}

void AdView::OnFailed(const std::string& error) {
  if (core_->banner) core_->banner->loaded = false;
  Fire(AdViewDidFailWithError, error);
}

// Shows the banner or, when it is already shown, only moves it. The impression and the simulated
// click are set up on the first show alone.
bool AdView::Show(double x, double y) {
  Core& c = *core_;
  if (c.gone || !c.loaded || !c.banner) {
    c.Record("show_failed", "not loaded");
    return false;
  }
  // The casts cut toward zero: 12.9 and -3.5 become "12,-3".
  c.banner->position =
      std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
  // Must be read before the flag is set on the next line, or no show would count as the first.
  const bool first = !c.banner->shown;
  c.banner->shown = true;
  c.Record("show", c.banner->position);
  if (!first) return true;
  Soon([this] {
    AdJournal::Record(kAudience, Format::Banner, placementId(), "impression");
    Fire(AdViewWillLogImpression);
  });
  const auto b = AdNetworks::Behaviour(kAudience, Format::Banner, c.unit);
  if (b.viewer == ads::ViewerAction::Click) {
    c.Later(b.after, [this] {
      // The banner may have left the screen during the delay, and then no click is journalled or
      // reported.
      if (!IsOnScreen()) return;
      AdJournal::Record(kAudience, Format::Banner, placementId(), "click");
      Fire(AdViewDidClick);
    });
  }
  return true;
}

bool AdView::IsOnScreen() const {
  return !core_->gone && core_->banner && core_->banner->onScreen();
}

// ---- native ad

NativeAd::NativeAd(std::string placementId) : AudienceAd(Format::Native, std::move(placementId)) {}

// Fills every field before firing the callback, so the handler can lay out the ad straight away.
// Each load makes new pictures; the cover alone sets 1200 x 628 = 753,600 pixels one by one.
void NativeAd::OnLoaded() {
  const std::string& id = placementId();
  AdvertiserName = "Test Ad: " + id;
  Body = "Your ad integration works. Woohoo!";
  SocialContext = "Installed by 1M people";
  SponsoredTranslation = "Sponsored";
  CallToAction = "Install Now";
  AdChoicesLinkURL = "https://m.facebook.com/ads/ad_choices";
  IconImage = Picture(128, 128, {66, 103, 178, 255});
  CoverImage = Picture(1200, 628, {59, 89, 152, 255});
  AdChoicesImage = Picture(32, 32, {200, 200, 200, 255});
  Fire(NativeAdDidLoad);
}

void NativeAd::OnFailed(const std::string& error) {
  Fire(NativeAdDidFailWithError, error);
}

// Needs a loaded ad, otherwise it leaves the views as they were. It does not mark the ad as shown,
// so it can be called again to swap the views, but the impression and simulated click are not
// queued a second time.
void NativeAd::RegisterGameObjectForInteraction(engine::GameObject* mediaView,
                                                engine::GameObject* callToActionView,
                                                engine::GameObject* iconView) {
  if (!IsValid()) return;
  mediaView_ = mediaView;
  callToActionView_ = callToActionView;
  iconView_ = iconView;
  if (impressionLogged_) return;
  impressionLogged_ = true;
  Soon([this] {
    AdJournal::Record(kAudience, Format::Native, placementId(), "impression");
    Fire(NativeAdWillLogImpression);
  });
  const auto b = AdNetworks::Behaviour(kAudience, Format::Native, placementId());
  if (b.viewer == ads::ViewerAction::Click) {
    core_->Later(b.after, [this] {
      // Chosen when the click is due, not at registration. The media view stands in for a missing
      // call-to-action view, and Click turns down null if both are gone.
      engine::GameObject* target = callToActionView_ ? callToActionView_.Get() : mediaView_.Get();
      Click(target);
    });
  }
}

bool NativeAd::Click(const engine::GameObject* view) {
  // Null has to be refused first: a view that was never registered also reads as null and would
  // match in the comparison below.
  if (view == nullptr || disposed()) return false;
  if (view != mediaView_.Get() && view != callToActionView_.Get() && view != iconView_.Get()) {
    return false;
  }
  // The click is journalled at once, while the callback is queued and so runs outside the caller's
  // click handling.
  AdJournal::Record(kAudience, Format::Native, placementId(), "click", view->name());
  Soon([this] { Fire(NativeAdDidClick); });
  return true;
}

// ---- size conversion

double AdUtility::Convert(double pixels) {
  // Converts pixels to Android's density-independent units, where 160 dpi is one to one. At 480
  // dpi the divisor is 3, so 1080 pixels become 360.
  return pixels / (static_cast<double>(engine::Screen::dpi) / 160.0);
}

double AdUtility::Width() {
  return Convert(engine::Screen::width);
}

double AdUtility::Height() {
  return Convert(engine::Screen::height);
}

}  // namespace sdk::audience
