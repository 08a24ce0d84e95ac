// Stand-in for the Facebook Audience Network SDK, simulated from the ad profile. Offers
// interstitials, rewarded videos and banner views for a placement identifier (register with an
// object, set the callbacks, load, show, dispose), native ads (the same, plus the ad's texts and
// pictures and the views that take its clicks) and the size-conversion utility. Callbacks arrive
// at the start of a later frame, and none reaches an ad that was disposed or whose registered
// object is gone.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/images/texture.hpp"
#include "sdk/ads/ad_kinds.hpp"

namespace sdk::audience {

// The SDK's settings that every later load reads: whether ads may be personalised (the player's
// consent; personalised until told otherwise).
class AdSettings {
 public:
  struct State {
    bool personalised = true;
  };
  static State state;

  static void SetPersonalisedAds(bool personalised) { state.personalised = personalised; }
  [[nodiscard]] static bool personalisedAds() { return state.personalised; }
};

inline AdSettings::State AdSettings::state;

// What the ad objects share: the placement, the registered object, the load state.
class AudienceAd {
 public:
  AudienceAd(ads::Format format, std::string placementId);
  virtual ~AudienceAd();
  AudienceAd(const AudienceAd&) = delete;
  AudienceAd& operator=(const AudienceAd&) = delete;

  // Callbacks reach the ad only while this object lives.
  void Register(engine::GameObject* owner);
  // A load while one is on its way is ignored.
  void LoadAd();
  // Loaded and not yet shown.
  [[nodiscard]] bool IsValid() const;
  void Dispose();
  [[nodiscard]] bool disposed() const;
  [[nodiscard]] const std::string& placementId() const;

  struct Core;

 protected:
  virtual void OnLoaded() = 0;
  virtual void OnFailed(const std::string& error) = 0;
  // Opens the ad full screen; false when it is not loaded or another ad is up. `closing` is
  // called as the ad leaves the screen and returns what its close delivers, after `rewarded`
  // for a rewarded video watched to its end.
  bool ShowFullScreen(std::function<void()> impression, std::function<void()> click,
                      std::function<std::function<void()>(bool finished)> closing,
                      std::function<void()> rewarded = nullptr);
  // Queues `call` for the next frame start, while the ad and its object live.
  void Soon(std::function<void()> call);

  std::shared_ptr<Core> core_;
};

class InterstitialAd : public AudienceAd {
 public:
  explicit InterstitialAd(std::string placementId);

  std::function<void()> InterstitialAdDidLoad;
  std::function<void(const std::string& error)> InterstitialAdDidFailWithError;
  std::function<void()> InterstitialAdWillLogImpression;
  std::function<void()> InterstitialAdDidClick;
  std::function<void()> InterstitialAdDidClose;
  std::function<void()> InterstitialAdActivityDestroyed;

  // False (nothing opens) unless an ad is loaded.
  bool Show();

 protected:
  void OnLoaded() override;
  void OnFailed(const std::string& error) override;
};

class RewardedVideoAd : public AudienceAd {
 public:
  explicit RewardedVideoAd(std::string placementId);

  std::function<void()> RewardedVideoAdDidLoad;
  std::function<void(const std::string& error)> RewardedVideoAdDidFailWithError;
  std::function<void()> RewardedVideoAdWillLogImpression;
  std::function<void()> RewardedVideoAdDidClick;
  std::function<void()> RewardedVideoAdComplete;
  std::function<void()> RewardedVideoAdDidClose;
  std::function<void()> RewardedVideoAdActivityDestroyed;

  bool Show();

 protected:
  void OnLoaded() override;
  void OnFailed(const std::string& error) override;
};

enum class AdSize { BANNER_HEIGHT_50, BANNER_HEIGHT_90, RECTANGLE_HEIGHT_250 };

class AdView : public AudienceAd {
 public:
  AdView(std::string placementId, AdSize size);

  std::function<void()> AdViewDidLoad;
  std::function<void(const std::string& error)> AdViewDidFailWithError;
  std::function<void()> AdViewWillLogImpression;
  std::function<void()> AdViewDidClick;

  // Places the loaded banner at (x, y) in points from the top-left corner; false when not loaded.
  bool Show(double x, double y);
  [[nodiscard]] bool IsOnScreen() const;

 protected:
  void OnLoaded() override;
  void OnFailed(const std::string& error) override;
};

class NativeAd : public AudienceAd {
 public:
  explicit NativeAd(std::string placementId);

  std::function<void()> NativeAdDidLoad;
  std::function<void(const std::string& error)> NativeAdDidFailWithError;
  std::function<void()> NativeAdWillLogImpression;
  std::function<void()> NativeAdDidClick;

  // The ad's content, filled when it loads.
  std::string AdvertiserName;
  std::string Body;
  std::string SocialContext;
  std::string SponsoredTranslation;
  std::string CallToAction;
  std::string AdChoicesLinkURL;
  std::shared_ptr<engine::Texture2D> IconImage;
  std::shared_ptr<engine::Texture2D> CoverImage;
  std::shared_ptr<engine::Texture2D> AdChoicesImage;

  // The views that take the ad's clicks (each optional); the ad counts an impression once they
  // are registered and the viewer may click them.
  void RegisterGameObjectForInteraction(engine::GameObject* mediaView,
                                        engine::GameObject* callToActionView,
                                        engine::GameObject* iconView = nullptr);
  // A touch on `view`: a click when it is one of the registered views.
  bool Click(const engine::GameObject* view);

 protected:
  void OnLoaded() override;
  void OnFailed(const std::string& error) override;

 private:
  engine::Ref<engine::GameObject> mediaView_;
  engine::Ref<engine::GameObject> callToActionView_;
  engine::Ref<engine::GameObject> iconView_;
  bool impressionLogged_ = false;
};

class AdUtility {
 public:
  // Screen pixels to the points that Show takes.
  [[nodiscard]] static double Convert(double pixels);
  [[nodiscard]] static double Width();
  [[nodiscard]] static double Height();
};

}  // namespace sdk::audience
