#include "sdk/audience/audience_network.hpp"

#include "engine/platform/application.hpp"
#include "sdk/ads/ad_journal.hpp"
#include "sdk/ads/ad_networks.hpp"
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

bool& PersonalisedSetting() {
  static bool personalised = true;
  return personalised;
}

}  // namespace

void AdSettings::SetPersonalisedAds(bool personalised) {
  PersonalisedSetting() = personalised;
}

bool AdSettings::personalisedAds() {
  return PersonalisedSetting();
}

void AdSettings::Reset() {
  PersonalisedSetting() = true;
}

struct AudienceAd::Core {
  Format format;
  std::string placement;
  AudienceAd* owner = nullptr;
  engine::Ref<engine::GameObject> registered;
  bool loading = false;
  bool loaded = false;
  bool shown = false;
  bool disposed = false;
  std::shared_ptr<ads::BannerState> banner;

  // The ad and the object it was registered with are both still there.
  [[nodiscard]] bool Deliverable() const {
    return owner != nullptr && !disposed && (!registered.WasSet() || registered);
  }
};

AudienceAd::AudienceAd(Format format, std::string placementId) : core_(std::make_shared<Core>()) {
  core_->format = format;
  core_->placement = std::move(placementId);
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
  if (c.disposed) return;
  if (c.loading) {
    AdJournal::Record(kAudience, c.format, c.placement, "ignored", "a load is in progress");
    return;
  }
  c.loading = true;
  c.loaded = false;
  c.shown = false;
  std::weak_ptr<Core> weak = core_;
  AdNetworks::Load(
      kAudience, c.format, c.placement, AdSettings::personalisedAds(), core_,
      [weak] {
        auto core = weak.lock();
        core->loading = false;
        core->loaded = true;
        if (core->Deliverable()) core->owner->OnLoaded();
      },
      [weak](const std::string& error) {
        auto core = weak.lock();
        core->loading = false;
        if (core->Deliverable()) core->owner->OnFailed(error);
      });
}

bool AudienceAd::IsValid() const {
  return !core_->disposed && core_->loaded && !core_->shown;
}

void AudienceAd::Dispose() {
  if (!core_ || core_->disposed) return;
  AdJournal::Record(kAudience, core_->format, core_->placement, "dispose");
  // A fresh, dead core: what was queued for the old one is dropped with it.
  auto dead = std::make_shared<Core>();
  dead->format = core_->format;
  dead->placement = core_->placement;
  dead->disposed = true;
  core_ = std::move(dead);
}

bool AudienceAd::disposed() const {
  return core_->disposed;
}

const std::string& AudienceAd::placementId() const {
  return core_->placement;
}

void AudienceAd::Soon(std::function<void()> call) {
  std::weak_ptr<Core> weak = core_;
  AdNetworks::Later(0.0, core_, [weak, call = std::move(call)] {
    if (weak.lock()->Deliverable()) call();
  });
}

bool AudienceAd::ShowFullScreen(std::function<void()> impression, std::function<void()> click,
                                std::function<void(bool)> closed) {
  Core& c = *core_;
  if (c.disposed || !c.loaded || c.shown) {
    AdJournal::Record(kAudience, c.format, c.placement, "show_failed",
                      c.shown ? "already shown" : "not loaded");
    return false;
  }
  std::weak_ptr<Core> weak = core_;
  auto live = [weak] {
    auto core = weak.lock();
    return core && core->Deliverable();
  };
  ads::FullScreenHooks hooks;
  hooks.opened = [live, impression] {
    if (live()) impression();
  };
  hooks.clicked = [live, click] {
    if (live()) click();
  };
  hooks.closed = [live, closed](ads::FullScreenEnd end) {
    if (live()) closed(end == ads::FullScreenEnd::Finished);
  };
  const auto behaviour = AdNetworks::Behaviour(kAudience, c.format, c.placement);
  if (!ads::FullScreenAd::Open(kAudience, c.format, c.placement, behaviour, std::move(hooks))) {
    AdJournal::Record(kAudience, c.format, c.placement, "show_failed", "another ad is on screen");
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

bool InterstitialAd::Show() {
  return ShowFullScreen([this] { Fire(InterstitialAdWillLogImpression); },
                        [this] { Fire(InterstitialAdDidClick); },
                        [this](bool) { Fire(InterstitialAdDidClose); });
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

bool RewardedVideoAd::Show() {
  return ShowFullScreen([this] { Fire(RewardedVideoAdWillLogImpression); },
                        [this] { Fire(RewardedVideoAdDidClick); },
                        [this](bool finished) {
                          // The close callback comes from a copy too: the completion handler may
                          // dispose this ad.
                          auto close = RewardedVideoAdDidClose;
                          if (finished) {
                            AdJournal::Record(kAudience, Format::Rewarded, placementId(), "reward");
                            Fire(RewardedVideoAdComplete);
                          }
                          Fire(close);
                        });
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
  return "?";
}
}  // namespace

AdView::AdView(std::string placementId, AdSize size)
    : AudienceAd(Format::Banner, std::move(placementId)) {
  core_->banner = std::make_shared<ads::BannerState>();
  core_->banner->network = kAudience;
  core_->banner->unit = core_->placement;
  core_->banner->size = SizeName(size);
  ads::BannerBoard::Add(core_->banner);
}

void AdView::OnLoaded() {
  if (core_->banner) core_->banner->loaded = true;
  Fire(AdViewDidLoad);
}

void AdView::OnFailed(const std::string& error) {
  if (core_->banner) core_->banner->loaded = false;
  Fire(AdViewDidFailWithError, error);
}

bool AdView::Show(double x, double y) {
  Core& c = *core_;
  if (c.disposed || !c.loaded || !c.banner) {
    AdJournal::Record(kAudience, Format::Banner, c.placement, "show_failed", "not loaded");
    return false;
  }
  c.banner->position =
      std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
  const bool first = !c.banner->shown;
  c.banner->shown = true;
  AdJournal::Record(kAudience, Format::Banner, c.placement, "show", c.banner->position);
  if (!first) return true;
  Soon([this] {
    AdJournal::Record(kAudience, Format::Banner, placementId(), "impression");
    Fire(AdViewWillLogImpression);
  });
  const auto b = AdNetworks::Behaviour(kAudience, Format::Banner, c.placement);
  if (b.viewer == ads::ViewerAction::Click) {
    std::weak_ptr<Core> weak = core_;
    AdNetworks::Later(b.after, core_, [weak, this] {
      if (!weak.lock()->Deliverable() || !IsOnScreen()) return;
      AdJournal::Record(kAudience, Format::Banner, placementId(), "click");
      Fire(AdViewDidClick);
    });
  }
  return true;
}

bool AdView::IsOnScreen() const {
  return !core_->disposed && core_->banner && core_->banner->onScreen();
}

// ---- native ad

NativeAd::NativeAd(std::string placementId) : AudienceAd(Format::Native, std::move(placementId)) {}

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
    std::weak_ptr<Core> weak = core_;
    AdNetworks::Later(b.after, core_, [weak, this] {
      if (!weak.lock()->Deliverable()) return;
      engine::GameObject* target = callToActionView_ ? callToActionView_.Get() : mediaView_.Get();
      Click(target);
    });
  }
}

bool NativeAd::Click(const engine::GameObject* view) {
  if (view == nullptr || disposed()) return false;
  if (view != mediaView_.Get() && view != callToActionView_.Get() && view != iconView_.Get()) {
    return false;
  }
  AdJournal::Record(kAudience, Format::Native, placementId(), "click", view->name());
  Soon([this] { Fire(NativeAdDidClick); });
  return true;
}

// ---- size conversion

double AdUtility::Convert(double pixels) {
  return pixels / (static_cast<double>(engine::Screen::dpi) / 160.0);
}

double AdUtility::Width() {
  return Convert(engine::Screen::width);
}

double AdUtility::Height() {
  return Convert(engine::Screen::height);
}

}  // namespace sdk::audience
