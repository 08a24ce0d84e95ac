// AdsFB_BannerController: the Audience Network screen-banner adapter on the ad-manager object.
// Its loaded flag is the mediation manager's `is_facebookbaner`; the banner goes on screen only
// when the manager shows it, at the edge `AdsUtils` names.
#pragma once

#include <memory>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "sdk/audience/audience_network.hpp"

class AdsFB_BannerController : public engine::Behaviour {
 public:
  struct State {
    engine::Ref<AdsFB_BannerController> instance;
  };
  static State state;

  // The banner is on screen.
  bool is_fb_bannershow = false;
  std::unique_ptr<sdk::audience::AdView> adView;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // A new banner view, loading.
  void LoadBanner();
  // Loads unless a banner is loaded already.
  void loadbanner();
  void showBanner();
  void DestroyBanner();
};

inline AdsFB_BannerController::State AdsFB_BannerController::state;
