// Stand-in for the Unity Ads SDK, simulated from the ad profile. Offers the supported check,
// initialisation with a game identifier and a test flag, placement readiness (the "video",
// "rewardedVideo" and "banner" placements fill over time once initialised, and again after each
// show), placement content that shows with a finish callback (failed, skipped, finished), and the
// banner's load, show and hide with their callbacks. Callbacks arrive at the start of a later
// frame.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "sdk/ads/ad_unit.hpp"
#include "sdk/ads/banner_board.hpp"

namespace sdk::unityads {

enum class ShowResult { Failed, Skipped, Finished };
enum class PlacementState { NotAvailable, Waiting, Ready, NoFill };

class PlacementContent {
 public:
  explicit PlacementContent(std::string placementId) : placementId_(std::move(placementId)) {}
  virtual ~PlacementContent() = default;
  [[nodiscard]] const std::string& placementId() const { return placementId_; }
  [[nodiscard]] bool ready() const;

 private:
  std::string placementId_;
};

// Content that is a full-screen ad.
class ShowAdPlacementContent : public PlacementContent {
 public:
  using PlacementContent::PlacementContent;
  // Shows the ad; a placement that is not ready (any more) finishes as failed.
  void Show(std::function<void(ShowResult)> finishCallback);
};

struct BannerLoadOptions {
  std::function<void()> loadCallback;
  std::function<void(const std::string& message)> errorCallback;
};
struct BannerOptions {
  std::function<void()> showCallback;
  std::function<void()> hideCallback;
};

// Settings handed to the SDK by category, as key and value texts; the "gdpr" category's
// "consent" ("true" or "false") says whether its ads may be personalised.
class MetaData {
 public:
  explicit MetaData(std::string category) : category_(std::move(category)) {}
  void Set(const std::string& key, const std::string& value) { values_[key] = value; }
  [[nodiscard]] const std::string& category() const { return category_; }
  [[nodiscard]] const std::map<std::string, std::string>& values() const { return values_; }

 private:
  std::string category_;
  std::map<std::string, std::string> values_;
};

class Advertisement {
 public:
  // The placements the game uses.
  static constexpr const char* kVideo = "video";
  static constexpr const char* kRewardedVideo = "rewardedVideo";
  static constexpr const char* kBanner = "banner";

  [[nodiscard]] static bool isSupported();
  // Every later request of every placement reads it (also the SDK's own refills).
  static void SetMetaData(const MetaData& metaData);
  // "gdpr.consent" is not "false" (personalised until told otherwise).
  [[nodiscard]] static bool personalisedAds();
  [[nodiscard]] static bool isInitialized();
  // Once per run; the placements start filling. An empty game identifier fails them all.
  static void Initialize(const std::string& gameId, bool testMode);
  [[nodiscard]] static bool IsReady(const std::string& placementId);
  [[nodiscard]] static PlacementState GetPlacementState(const std::string& placementId);
  // Null when the placement is unknown or not ready.
  [[nodiscard]] static std::shared_ptr<PlacementContent> GetPlacementContent(
      const std::string& placementId);

  class Banner {
   public:
    static void Load(const std::string& placementId, BannerLoadOptions options);
    // Shows the loaded banner at the default position (bottom centre), loading it first if need be.
    static void Show(const std::string& placementId, BannerOptions options);
    static void Hide(bool destroy = false);
    [[nodiscard]] static bool isLoaded();
    [[nodiscard]] static bool isOnScreen();
  };

  // Class-wide state: one value, fresh at the start of the process and after the sdk's reset.
  // Never destroyed: its ads hold the game's callbacks, which end first at exit.
  struct State {
    bool initialized = false;
    std::string gameId;
    std::map<std::string, PlacementState> placements;
    // The ads of the placements and the banner; queued fills and callbacks belong to this run of
    // the SDK.
    std::map<std::string, std::shared_ptr<ads::AdUnit>> ads;
    std::shared_ptr<ads::AdUnit> bannerAd;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    std::map<std::string, std::string> metaData;  // "category.key" -> value
    std::shared_ptr<ads::BannerState> banner;
    BannerOptions bannerOptions;
    bool bannerShowPending = false;
  };
  static State& state;
};

}  // namespace sdk::unityads
