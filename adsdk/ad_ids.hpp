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

  // AdMob.
  inline static Text AdmobBannerID;
  inline static Text AdmobNormalBannerID;
  inline static Text AdmobBigBannerID;
  inline static Text AdmobPanalBigBannerID;
  inline static Text AdmobLoadingBigBannerID;
  inline static Text AdmobInterID;
  inline static Text AdmobInter_CustomID;
  inline static Text AdmobInter_HighID;
  inline static Text AdmobVideoID;
  inline static Text AdmobNative;

  // Audience Network video and banner.
  inline static Text FBAnalyticID;
  inline static Text FBVideoID;
  inline static Text FBVideoID_Custom;
  inline static Text FBVideoID_All;
  inline static Text FBBannerID;

  // Audience Network native, one per placement, with their custom and all-traffic variants.
  inline static Text FBNativeID;
  inline static Text FBNativeLoadingID;
  inline static Text FBNativeExitID;
  inline static Text FBNativePauseID;
  inline static Text FBNativeSucessID;
  inline static Text FBNativeFailID;
  inline static Text FBNativeFullScreenID;
  inline static Text FBNativeID_Custom;
  inline static Text FBNativeLoadingID_Custom;
  inline static Text FBNativeExitID_Custom;
  inline static Text FBNativePauseID_Custom;
  inline static Text FBNativeSucessID_Custom;
  inline static Text FBNativeFailID_Custom;
  inline static Text FBNativeID_All;
  inline static Text FBNativeLoadingID_All;
  inline static Text FBNativeExitID_All;
  inline static Text FBNativePauseID_All;
  inline static Text FBNativeSucessID_All;
  inline static Text FBNativeFailID_All;

  // Audience Network interstitial.
  inline static Text FBInterID;
  inline static Text FBInter_CustomID;
  inline static Text FBInter_AllID;
  inline static Text FBInterPanelID;
  inline static Text FBInterPanel_CustomID;
  inline static Text FBInterPanel_AllID;
  inline static Text FBInterExitID;
  inline static Text FBInterExit_CustomID;
  inline static Text FBInterExit_AllID;

  // Other networks and services.
  inline static Text LeadboltAppTrackerID;
  inline static Text HeyZapPublisherKey;
  inline static Text FlurryID;
  inline static Text GoogleAnalyticsID;
  inline static Text UnityAdID;
  inline static Text StartAppID;
  inline static Text ChartAppID;
  inline static Text ChartSignID;
  inline static Text IronSourceId;
  inline static Text AppLovinId;

  // Application.
  inline static Text PackageName;
  inline static Text AppName;
  inline static Text AppBundleID;

  // Native popup.
  inline static int NativePopupCount = 0;
  inline static int LocalNativePopupCount = 0;
  inline static Text NativeTitle;
  inline static Text NativeBodyText;
  inline static Text NativeGameName;
  inline static Text NativeURL;
  inline static Text LocalNativeGameName;
  inline static Text LocalNativeURL;

  // Ad pacing, in seconds as written.
  inline static Text AdDelayValue = "1";

  // Every text field under its own name, in declaration order (for reset and inspection).
  struct TextField {
    const char* name;
    Text* field;
  };
  [[nodiscard]] static std::span<const TextField> TextFields();

  // Back to the start-of-process values, for tests and the operator's inspector.
  static void Reset();
};

}  // namespace OrvAdSdk
