#include "sdk/admob/mobile_ads.hpp"

#include "sdk/ads/ad_journal.hpp"
#include "sdk/ads/ad_networks.hpp"
#include "sdk/ads/ad_unit.hpp"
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

// The names are what the banner state stores for its size; "?" is reached only by a value outside
// the enumerators.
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

}  // namespace

bool AdRequest::personalised() const {
  auto npa = extras.find("npa");
  return npa == extras.end() || npa->second != "1";
}

// ---- banner views

struct BannerView::Core : ads::AdUnit {
  using AdUnit::AdUnit;

  std::shared_ptr<ads::BannerState> state = std::make_shared<ads::BannerState>();
  bool impressionDue = false;  // the next time it is on screen counts as an impression
  ads::AdEvent<> loaded_, opening, closed, leaving;
  ads::AdEvent<const std::string&> failed;

  void Impression() {
    if (!impressionDue || !state->onScreen()) return;
    impressionDue = false;
    Record("impression");
    const ads::UnitBehaviour b = AdNetworks::Behaviour(kAdMob, Format::Banner, unit);
    if (b.viewer != ads::ViewerAction::Click) return;
    // The viewer taps the banner: the ad opens over the app, which it leaves, and comes back.
    Later(b.after, [this, b] {
      if (!state->onScreen()) return;
      Record("click");
      opening.Invoke();
      leaving.Invoke();
      Later(b.duration, [this] {
        Record("close");
        closed.Invoke();
      });
    });
  }
};

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : core_(std::make_shared<Core>(kAdMob, Format::Banner, std::move(adUnitId))) {
  core_->state->network = kAdMob;
  core_->state->unit = core_->unit;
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
  if (c.gone) return;
  c.Load(c.unit, request.personalised(),
         {.loaded =
              [&c] {
                c.state->loaded = true;
                c.impressionDue = true;
                c.loaded_.Invoke();
                c.Impression();
              },
          .failed =
              [&c](const std::string& error) {
                c.state->loaded = false;
                c.failed.Invoke(error);
              }});
}

void BannerView::Show() {
  Core& c = *core_;
  if (c.gone || c.state->shown) return;
  c.state->shown = true;
  c.Record("show");
  c.Impression();
}

void BannerView::Hide() {
  Core& c = *core_;
  if (c.gone || !c.state->shown) return;
  c.state->shown = false;
  c.Record("hide");
  if (c.state->loaded) c.impressionDue = true;
}

void BannerView::Destroy() {
  // The old core goes with every event still queued for it, and its banner leaves the board.
  ads::Retire(core_, "destroy");
}

bool BannerView::IsLoaded() const {
  return !core_->gone && core_->state->loaded;
}
bool BannerView::IsOnScreen() const {
  return !core_->gone && core_->state->onScreen();
}
const std::string& BannerView::adUnitId() const {
  return core_->unit;
}

ads::AdEvent<>& BannerView::OnAdLoaded() {
  return core_->loaded_;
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

struct InterstitialAd::Core : ads::AdUnit {
  using AdUnit::AdUnit;

  ads::AdEvent<> loaded_, opening, closed, leaving;
  ads::AdEvent<const std::string&> failed;
};

InterstitialAd::InterstitialAd(std::string adUnitId)
    : core_(std::make_shared<Core>(kAdMob, Format::Interstitial, std::move(adUnitId))) {}

InterstitialAd::~InterstitialAd() = default;

void InterstitialAd::LoadAd(const AdRequest& request) {
  Core& c = *core_;
  if (c.gone) return;
  if (c.loaded) {
    c.Record("ignored", "already loaded");
    return;
  }
  if (c.shown) {
    // One object, one show: a reload is an error of the caller.
    c.Record("failure", "an interstitial object shows once");
    c.Later(0.0, [&c] { c.failed.Invoke("Internal error"); });
    return;
  }
  c.Load(c.unit, request.personalised(),
         {.loaded = [&c] { c.loaded_.Invoke(); },
          .failed = [&c](const std::string& error) { c.failed.Invoke(error); }});
}

bool InterstitialAd::IsLoaded() const {
  return !core_->gone && core_->loaded;
}

void InterstitialAd::Show() {
  Core& c = *core_;
  if (c.gone) return;
  if (!c.loaded) {
    c.Record("show_failed", c.shown ? "already shown" : "not loaded");
    return;
  }
  if (!c.OpenFullScreen({.opened = [&c] { c.opening.Invoke(); },
                         .clicked = [&c] { c.leaving.Invoke(); },
                         .closing = [&c](FullScreenEnd) { return [&c] { c.closed.Invoke(); }; }})) {
    return;
  }
  c.loaded = false;
  c.shown = true;
}

void InterstitialAd::Destroy() {
  // Whatever was queued for the old core is dropped with it.
  ads::Retire(core_, "destroy");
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

struct RewardBasedVideoAd::Core : ads::AdUnit {
  using AdUnit::AdUnit;

  ads::AdEvent<> loaded_, opening, closed;
  ads::AdEvent<const std::string&> failed;
  ads::AdEvent<const Reward&> rewarded;
};

namespace {

// What a video watched to its end gives.
const Reward kReward{"coins", 10.0};

}  // namespace

RewardBasedVideoAd::State& RewardBasedVideoAd::state = *new RewardBasedVideoAd::State();

RewardBasedVideoAd::RewardBasedVideoAd()
    : core_(std::make_shared<Core>(kAdMob, Format::Rewarded, std::string())) {}

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
  auto& video = state.video;
  if (!video) video.reset(new RewardBasedVideoAd());
  return *video;
}

void RewardBasedVideoAd::LoadAd(const AdRequest& request, const std::string& adUnitId) {
  Core& c = *core_;
  // Nothing is loaded while a load is on its way, so this changes nothing when it is ignored.
  c.loaded = false;
  c.Load(adUnitId, request.personalised(),
         {.loaded = [&c] { c.loaded_.Invoke(); },
          .failed = [&c](const std::string& error) { c.failed.Invoke(error); }});
}

bool RewardBasedVideoAd::IsLoaded() const {
  return core_->loaded;
}

void RewardBasedVideoAd::Show() {
  Core& c = *core_;
  if (!c.loaded) {
    c.Record("show_failed", "not loaded");
    return;
  }
  // The reward comes with a video watched to its end, before the close.
  if (!c.OpenFullScreen({.opened = [&c] { c.opening.Invoke(); },
                         .rewarded = [&c] { c.rewarded.Invoke(kReward); },
                         .closing = [&c](FullScreenEnd) { return [&c] { c.closed.Invoke(); }; }},
                        {{"type", kReward.Type}, {"amount", kReward.Amount}})) {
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
