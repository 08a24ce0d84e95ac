#include "sdk/admob/mobile_ads.hpp"

#include "sdk/ads/ad_journal.hpp"
#include "sdk/ads/ad_networks.hpp"
#include "sdk/ads/banner_board.hpp"
#include "sdk/ads/full_screen_ad.hpp"

namespace sdk::admob {

using ads::AdJournal;
using ads::AdNetworks;
using ads::Format;
using ads::FullScreenAd;
using ads::FullScreenEnd;
using ads::Network;

namespace {

constexpr Network kAdMob = Network::AdMob;

const char* SizeName(AdSize size) {
  switch (size) {
    case AdSize::Banner:
      return "banner";
    case AdSize::SmartBanner:
      return "smart";
    case AdSize::MediumRectangle:
      return "medium_rectangle";
  }
  return "?";
}

const char* PositionName(AdPosition position) {
  switch (position) {
    case AdPosition::Top:
      return "top";
    case AdPosition::Bottom:
      return "bottom";
    case AdPosition::TopLeft:
      return "top_left";
    case AdPosition::TopRight:
      return "top_right";
    case AdPosition::BottomLeft:
      return "bottom_left";
    case AdPosition::BottomRight:
      return "bottom_right";
    case AdPosition::Center:
      return "center";
  }
  return "?";
}

// Queues an event of `core` for the next frame start; dropped once the ad is gone.
template <class CorePtr, class F>
void Soon(const CorePtr& core, F&& call) {
  AdNetworks::Later(0.0, core, std::forward<F>(call));
}

}  // namespace

bool AdRequest::personalised() const {
  auto npa = extras.find("npa");
  return npa == extras.end() || npa->second != "1";
}

// ---- banner views

struct BannerView::Core : std::enable_shared_from_this<BannerView::Core> {
  std::shared_ptr<ads::BannerState> state = std::make_shared<ads::BannerState>();
  bool loading = false;
  bool destroyed = false;
  bool impressionDue = false;  // the next time it is on screen counts as an impression
  ads::AdEvent<> loaded, opening, closed, leaving;
  ads::AdEvent<const std::string&> failed;

  void Impression() {
    if (!impressionDue || !state->onScreen()) return;
    impressionDue = false;
    AdJournal::Record(kAdMob, Format::Banner, state->unit, "impression");
    const ads::UnitBehaviour b = AdNetworks::Behaviour(kAdMob, Format::Banner, state->unit);
    if (b.viewer != ads::ViewerAction::Click) return;
    // The viewer taps the banner: the ad opens over the app, which it leaves, and comes back.
    AdNetworks::Later(b.after, shared_from_this(), [this, b] {
      if (!state->onScreen()) return;
      AdJournal::Record(kAdMob, Format::Banner, state->unit, "click");
      opening.Invoke();
      leaving.Invoke();
      AdNetworks::Later(b.duration, shared_from_this(), [this] {
        AdJournal::Record(kAdMob, Format::Banner, state->unit, "close");
        closed.Invoke();
      });
    });
  }
};

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : core_(std::make_shared<Core>()) {
  core_->state->network = kAdMob;
  core_->state->unit = std::move(adUnitId);
  core_->state->size = SizeName(size);
  core_->state->position = PositionName(position);
  // A new view is shown as soon as it has an ad, unless it is hidden first.
  core_->state->shown = true;
  ads::BannerBoard::Add(core_->state);
}

// Going out of scope drops the ad without a journal entry: owners held class-wide go at process
// exit, when the journal and the engine may be gone already.
BannerView::~BannerView() = default;

void BannerView::LoadAd(const AdRequest& request) {
  Core& c = *core_;
  if (c.destroyed) return;
  if (c.loading) {
    AdJournal::Record(kAdMob, Format::Banner, c.state->unit, "ignored", "a load is in progress");
    return;
  }
  c.loading = true;
  std::weak_ptr<Core> weak = core_;
  AdNetworks::Load(
      kAdMob, Format::Banner, c.state->unit, request.personalised(), core_,
      [weak] {
        auto core = weak.lock();
        core->loading = false;
        core->state->loaded = true;
        core->impressionDue = true;
        core->loaded.Invoke();
        core->Impression();
      },
      [weak](const std::string& error) {
        auto core = weak.lock();
        core->loading = false;
        core->state->loaded = false;
        core->failed.Invoke(error);
      });
}

void BannerView::Show() {
  Core& c = *core_;
  if (c.destroyed || c.state->shown) return;
  c.state->shown = true;
  AdJournal::Record(kAdMob, Format::Banner, c.state->unit, "show");
  c.Impression();
}

void BannerView::Hide() {
  Core& c = *core_;
  if (c.destroyed || !c.state->shown) return;
  c.state->shown = false;
  AdJournal::Record(kAdMob, Format::Banner, c.state->unit, "hide");
  if (c.state->loaded) c.impressionDue = true;
}

void BannerView::Destroy() {
  if (!core_ || core_->destroyed) return;
  AdJournal::Record(kAdMob, Format::Banner, core_->state->unit, "destroy");
  // A fresh, dead core: the old one goes, with every event still queued for it, and its banner
  // leaves the board.
  auto dead = std::make_shared<Core>();
  dead->state->unit = core_->state->unit;
  dead->destroyed = true;
  core_ = std::move(dead);
}

bool BannerView::IsLoaded() const {
  return !core_->destroyed && core_->state->loaded;
}
bool BannerView::IsOnScreen() const {
  return !core_->destroyed && core_->state->onScreen();
}
const std::string& BannerView::adUnitId() const {
  return core_->state->unit;
}

ads::AdEvent<>& BannerView::OnAdLoaded() {
  return core_->loaded;
}
ads::AdEvent<const std::string&>& BannerView::OnAdFailedToLoad() {
  return core_->failed;
}
ads::AdEvent<>& BannerView::OnAdOpening() {
  return core_->opening;
}
ads::AdEvent<>& BannerView::OnAdClosed() {
  return core_->closed;
}
ads::AdEvent<>& BannerView::OnAdLeavingApplication() {
  return core_->leaving;
}

// ---- interstitials

struct InterstitialAd::Core {
  std::string unit;
  bool loading = false;
  bool loaded = false;
  bool shown = false;
  bool destroyed = false;
  ads::AdEvent<> loaded_, opening, closed, leaving;
  ads::AdEvent<const std::string&> failed;
};

InterstitialAd::InterstitialAd(std::string adUnitId) : core_(std::make_shared<Core>()) {
  core_->unit = std::move(adUnitId);
}

InterstitialAd::~InterstitialAd() = default;

void InterstitialAd::LoadAd(const AdRequest& request) {
  Core& c = *core_;
  if (c.destroyed) return;
  if (c.loading || c.loaded) {
    AdJournal::Record(kAdMob, Format::Interstitial, c.unit, "ignored",
                      c.loading ? "a load is in progress" : "already loaded");
    return;
  }
  std::weak_ptr<Core> weak = core_;
  if (c.shown) {
    // One object, one show: a reload is an error of the caller.
    AdJournal::Record(kAdMob, Format::Interstitial, c.unit, "failure",
                      "an interstitial object shows once");
    Soon(core_, [weak] { weak.lock()->failed.Invoke("Internal error"); });
    return;
  }
  c.loading = true;
  AdNetworks::Load(
      kAdMob, Format::Interstitial, c.unit, request.personalised(), core_,
      [weak] {
        auto core = weak.lock();
        core->loading = false;
        core->loaded = true;
        core->loaded_.Invoke();
      },
      [weak](const std::string& error) {
        auto core = weak.lock();
        core->loading = false;
        core->failed.Invoke(error);
      });
}

bool InterstitialAd::IsLoaded() const {
  return !core_->destroyed && core_->loaded;
}

void InterstitialAd::Show() {
  Core& c = *core_;
  if (c.destroyed) return;
  if (!c.loaded) {
    AdJournal::Record(kAdMob, Format::Interstitial, c.unit, "show_failed",
                      c.shown ? "already shown" : "not loaded");
    return;
  }
  std::weak_ptr<Core> weak = core_;
  ads::FullScreenHooks hooks;
  hooks.opened = [weak] {
    if (auto core = weak.lock()) core->opening.Invoke();
  };
  hooks.clicked = [weak] {
    if (auto core = weak.lock()) core->leaving.Invoke();
  };
  hooks.closed = [weak](FullScreenEnd) {
    if (auto core = weak.lock()) core->closed.Invoke();
  };
  const auto behaviour = AdNetworks::Behaviour(kAdMob, Format::Interstitial, c.unit);
  if (!FullScreenAd::Open(kAdMob, Format::Interstitial, c.unit, behaviour, std::move(hooks))) {
    AdJournal::Record(kAdMob, Format::Interstitial, c.unit, "show_failed",
                      "another ad is on screen");
    return;
  }
  c.loaded = false;
  c.shown = true;
}

void InterstitialAd::Destroy() {
  if (!core_ || core_->destroyed) return;
  AdJournal::Record(kAdMob, Format::Interstitial, core_->unit, "destroy");
  // A fresh, dead core: whatever was queued for the old one is dropped with it.
  auto dead = std::make_shared<Core>();
  dead->unit = core_->unit;
  dead->destroyed = true;
  core_ = std::move(dead);
}

ads::AdEvent<>& InterstitialAd::OnAdLoaded() {
  return core_->loaded_;
}
ads::AdEvent<const std::string&>& InterstitialAd::OnAdFailedToLoad() {
  return core_->failed;
}
ads::AdEvent<>& InterstitialAd::OnAdOpening() {
  return core_->opening;
}
ads::AdEvent<>& InterstitialAd::OnAdClosed() {
  return core_->closed;
}
ads::AdEvent<>& InterstitialAd::OnAdLeavingApplication() {
  return core_->leaving;
}

// ---- the shared rewarded-video object

struct RewardBasedVideoAd::Core {
  std::string unit;
  bool loading = false;
  bool loaded = false;
  ads::AdEvent<> loaded_, opening, closed;
  ads::AdEvent<const std::string&> failed;
  ads::AdEvent<const Reward&> rewarded;
};

namespace {

std::unique_ptr<RewardBasedVideoAd>& SharedVideo() {
  static std::unique_ptr<RewardBasedVideoAd> video;
  return video;
}

}  // namespace

RewardBasedVideoAd::RewardBasedVideoAd() : core_(std::make_shared<Core>()) {}

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
  auto& video = SharedVideo();
  if (!video) video.reset(new RewardBasedVideoAd());
  return *video;
}

void RewardBasedVideoAd::Reset() {
  SharedVideo().reset();
}

void RewardBasedVideoAd::LoadAd(const AdRequest& request, const std::string& adUnitId) {
  Core& c = *core_;
  if (c.loading) {
    AdJournal::Record(kAdMob, Format::Rewarded, adUnitId, "ignored", "a load is in progress");
    return;
  }
  c.unit = adUnitId;
  c.loading = true;
  c.loaded = false;
  std::weak_ptr<Core> weak = core_;
  AdNetworks::Load(
      kAdMob, Format::Rewarded, c.unit, request.personalised(), core_,
      [weak] {
        auto core = weak.lock();
        core->loading = false;
        core->loaded = true;
        core->loaded_.Invoke();
      },
      [weak](const std::string& error) {
        auto core = weak.lock();
        core->loading = false;
        core->failed.Invoke(error);
      });
}

bool RewardBasedVideoAd::IsLoaded() const {
  return core_->loaded;
}

void RewardBasedVideoAd::Show() {
  Core& c = *core_;
  if (!c.loaded) {
    AdJournal::Record(kAdMob, Format::Rewarded, c.unit, "show_failed", "not loaded");
    return;
  }
  std::weak_ptr<Core> weak = core_;
  const std::string unit = c.unit;
  ads::FullScreenHooks hooks;
  hooks.opened = [weak] {
    if (auto core = weak.lock()) core->opening.Invoke();
  };
  hooks.closed = [weak, unit](FullScreenEnd end) {
    auto core = weak.lock();
    if (!core) return;
    // The reward comes with a video watched to its end, before the close.
    if (end == FullScreenEnd::Finished) {
      Reward reward{"coins", 10.0};
      AdJournal::Record(kAdMob, Format::Rewarded, unit, "reward",
                        {{"type", reward.Type}, {"amount", reward.Amount}});
      core->rewarded.Invoke(reward);
    }
    core->closed.Invoke();
  };
  const auto behaviour = AdNetworks::Behaviour(kAdMob, Format::Rewarded, c.unit);
  if (!FullScreenAd::Open(kAdMob, Format::Rewarded, c.unit, behaviour, std::move(hooks))) {
    AdJournal::Record(kAdMob, Format::Rewarded, c.unit, "show_failed", "another ad is on screen");
    return;
  }
  c.loaded = false;
}

ads::AdEvent<>& RewardBasedVideoAd::OnAdLoaded() {
  return core_->loaded_;
}
ads::AdEvent<const std::string&>& RewardBasedVideoAd::OnAdFailedToLoad() {
  return core_->failed;
}
ads::AdEvent<>& RewardBasedVideoAd::OnAdOpening() {
  return core_->opening;
}
ads::AdEvent<const Reward&>& RewardBasedVideoAd::OnAdRewarded() {
  return core_->rewarded;
}
ads::AdEvent<>& RewardBasedVideoAd::OnAdClosed() {
  return core_->closed;
}

}  // namespace sdk::admob
