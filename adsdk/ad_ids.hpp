// AdIDs: the class-wide record of ad unit identifiers, popup texts and ad pacing filled by the
// configuration documents. Identifiers start without a value until a document sets them.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace OrvAdSdk {

class AdIDs {
 public:
  using Text = std::optional<std::string>;

  struct State {
    // AdMob.
    Text AdmobBannerID;
    Text AdmobNormalBannerID;
    Text AdmobBigBannerID;
    Text AdmobPanalBigBannerID;
    Text AdmobLoadingBigBannerID;
    Text AdmobInterID;
    Text AdmobInter_CustomID;
    Text AdmobInter_HighID;
    Text AdmobVideoID;
    Text AdmobNative;

    // Audience Network video and banner.
    Text FBAnalyticID;
    Text FBVideoID;
    Text FBVideoID_Custom;
    Text FBVideoID_All;
    Text FBBannerID;

    // Audience Network native, one per placement, with their custom and all-traffic variants.
    Text FBNativeID;
    Text FBNativeLoadingID;
    Text FBNativeExitID;
    Text FBNativePauseID;
    Text FBNativeSucessID;
    Text FBNativeFailID;
    Text FBNativeFullScreenID;
    Text FBNativeID_Custom;
    Text FBNativeLoadingID_Custom;
    Text FBNativeExitID_Custom;
    Text FBNativePauseID_Custom;
    Text FBNativeSucessID_Custom;
    Text FBNativeFailID_Custom;
    Text FBNativeID_All;
    Text FBNativeLoadingID_All;
    Text FBNativeExitID_All;
    Text FBNativePauseID_All;
    Text FBNativeSucessID_All;
    Text FBNativeFailID_All;

    // Audience Network interstitial.
    Text FBInterID;
    Text FBInter_CustomID;
    Text FBInter_AllID;
    Text FBInterPanelID;
    Text FBInterPanel_CustomID;
    Text FBInterPanel_AllID;
    Text FBInterExitID;
    Text FBInterExit_CustomID;
    Text FBInterExit_AllID;

    // Other networks and services.
    Text LeadboltAppTrackerID;
    Text HeyZapPublisherKey;
    Text FlurryID;
    Text GoogleAnalyticsID;
    Text UnityAdID;
    Text StartAppID;
    Text ChartAppID;
    Text ChartSignID;
    Text IronSourceId;
    Text AppLovinId;

    // Application.
    Text PackageName;
    Text AppName;
    Text AppBundleID;

    // Native popup.
    int NativePopupCount = 0;
    int LocalNativePopupCount = 0;
    Text NativeTitle;
    Text NativeBodyText;
    Text NativeGameName;
    Text NativeURL;
    Text LocalNativeGameName;
    Text LocalNativeURL;

    // Ad pacing, in seconds as written.
    Text AdDelayValue = "1";
    // Full-screen pacing (interstitials and house ads; rewarded videos are never paced): the
    // least seconds between two shows, the seconds from the launch before the first one, and the
    // most shows per launch. 0 is no limit, as when a document leaves them out.
    double FullScreenIntervalSeconds = 0.0;
    double FullScreenFirstDelaySeconds = 0.0;
    int FullScreenSessionCap = 0;
  };
  static State state;

  // Every text field under its own name, in declaration order (for inspection).
  struct TextField {
    const char* name;
    Text* field;
  };
  [[nodiscard]] static std::span<const TextField> TextFields();
};

inline AdIDs::State AdIDs::state;

}  // namespace OrvAdSdk
