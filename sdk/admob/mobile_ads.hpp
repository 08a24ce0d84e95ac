// Stand-in for the AdMob SDK, simulated from the ad profile. Offers banner views (standard, smart
// or medium-rectangle size at a screen edge or corner: load, show, hide, destroy; loaded,
// failed-to-load, opening, closed and leaving-application events), interstitials (one per unit:
// load, show once, destroy; loaded, failed, opening, closed) and the one shared rewarded-video
// object (load with a unit, is-loaded, show; loaded, failed, opening, rewarded, closed).
// Events arrive at the start of a later frame; none reaches an ad that was destroyed.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "sdk/ads/ad_event.hpp"

namespace sdk::admob {

enum class AdSize { Banner, SmartBanner, MediumRectangle };
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// An ad request: no keywords, no test devices; its extras carry the player's consent, "npa" =
// "1" asking for a non-personalised ad.
struct AdRequest {
  std::map<std::string, std::string> extras;

  [[nodiscard]] bool personalised() const;
};

struct Reward {
  std::string Type;
  double Amount = 0.0;
};

class BannerView {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  // A second load while one is on its way is ignored.
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();

  [[nodiscard]] bool IsLoaded() const;
  [[nodiscard]] bool IsOnScreen() const;
  [[nodiscard]] const std::string& adUnitId() const;

  ads::AdEvent<>& OnAdLoaded();
  ads::AdEvent<const std::string&>& OnAdFailedToLoad();
  ads::AdEvent<>& OnAdOpening();
  ads::AdEvent<>& OnAdClosed();
  ads::AdEvent<>& OnAdLeavingApplication();

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

class InterstitialAd {
 public:
  explicit InterstitialAd(std::string adUnitId);
  ~InterstitialAd();
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  // A second load while one is on its way, or of an object already shown, is refused (the latter
  // through the failed event).
  void LoadAd(const AdRequest& request);
  [[nodiscard]] bool IsLoaded() const;
  // Shows the loaded ad once; without one nothing opens.
  void Show();
  void Destroy();

  ads::AdEvent<>& OnAdLoaded();
  ads::AdEvent<const std::string&>& OnAdFailedToLoad();
  ads::AdEvent<>& OnAdOpening();
  ads::AdEvent<>& OnAdClosed();
  ads::AdEvent<>& OnAdLeavingApplication();

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

// The SDK hands out one rewarded-video object for the whole app, so subscriptions on it add up.
class RewardBasedVideoAd {
 public:
  [[nodiscard]] static RewardBasedVideoAd& Instance();

  void LoadAd(const AdRequest& request, const std::string& adUnitId);
  [[nodiscard]] bool IsLoaded() const;
  void Show();

  ads::AdEvent<>& OnAdLoaded();
  ads::AdEvent<const std::string&>& OnAdFailedToLoad();
  ads::AdEvent<>& OnAdOpening();
  ads::AdEvent<const Reward&>& OnAdRewarded();
  ads::AdEvent<>& OnAdClosed();

  struct Core;

  // Class-wide state: one value, fresh at the start of the process and after the sdk's reset.
  // A fresh state has no object yet, so the next Instance() has no subscriptions. Never destroyed:
  // the object's subscribers are the game's, which ends first at exit.
  struct State {
    std::unique_ptr<RewardBasedVideoAd> video;
  };
  static State& state;

 private:
  RewardBasedVideoAd();
  std::shared_ptr<Core> core_;
};

}  // namespace sdk::admob
