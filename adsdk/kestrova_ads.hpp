// KestrovaAds: the ad SDK's class-wide configuration state (flags, placement orders, links,
// promotion lists, stage counters) and the reader that fills it from the shipped, account and
// global configuration documents.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "adsdk/iuser_in_icentivized_callback.hpp"
#include "adsdk/native_inster_ad_order.hpp"

namespace OrvAdSdk {

class NetworkHandler;

class KestrovaAds {
 public:
  using Text = std::optional<std::string>;

  // Lifecycle.
  inline static std::string ORV_SDK_Version = "Version 3.4 Updated on 30/9/2015";
  inline static Text dataObj;
  inline static bool isDataRead = false;
  inline static Text packageName;
  inline static std::string DN = "";
  inline static std::string UR = "";
  inline static std::string AUR = "";
  inline static std::string GUR = "";
  inline static bool HaltEverything = false;
  inline static int ScreenOrientation_Landscape = 1;
  inline static int ScreenOrientation_Portrait = 2;
  inline static int Current_ScreenOrientation = 1;
  inline static int isadIDS_loadcounter = 0;
  inline static bool kestrovaAdsSdk_initialized = false;
  inline static pugi::xml_node xmlObj;
  // Not owned: the rewarded screen that registers itself keeps it alive while registered.
  inline static IuserInIcentivizedCallback* callbackObj = nullptr;

  // Package links as written.
  inline static Text PackageA;
  inline static Text PackageB;
  inline static Text PackageC;
  inline static Text PackageD;
  inline static Text PackageE;
  inline static Text PackageF;
  inline static Text PackageG;
  inline static Text PackageH;
  inline static Text PackageI;
  inline static Text PackageJ;

  // Switches.
  inline static bool AdmobBigBanner = false;
  inline static bool AdmobBigBannerSplash = false;
  inline static bool AdmobBigBannerLoading = false;
  inline static bool AdmobBigBannerPanel = false;
  inline static bool Ad_RoundRobin = false;
  inline static bool BannerAd_RoundRobin = false;
  inline static bool VideoAd_RoundRobin = false;
  inline static bool AdmobFill = false;
  inline static bool FBloadingFill = false;
  inline static bool FBpanelFill = false;
  inline static bool FBSplashFill = false;
  inline static bool FBLevelFill = false;
  inline static bool FBPauseFill = false;
  inline static bool FBSucessFill = false;
  inline static bool FBFailFill = false;
  inline static bool FBExitFill = false;
  inline static bool FBClickFill = false;
  inline static bool FBClickLoadingFill = false;
  inline static bool FBClickPanelFill = false;
  inline static bool FBDelayFill = false;
  inline static bool FBDelayLoadingFill = false;
  inline static bool FBDelayPanelFill = false;
  inline static bool FBBtnInteractableFill = false;
  inline static bool AD_DailyRewardFlag = false;
  inline static bool RatePanelMainD = false;
  inline static bool AD_FullScreenHomeFlag = false;
  inline static bool AD_NativePopupFlag = false;
  inline static bool AD_WellcomeRewardFlag = false;
  inline static bool AD_DisableStartApp = false;
  inline static bool AD_DisableMopub = false;
  inline static bool NativeLocalFlag = false;
  inline static bool isBackFilledEnabled = false;
  inline static bool OverrideFlag = false;

  // Click-fill texts and the cross-promotion text.
  inline static Text FBClickFillAdjustLoading;
  inline static Text FBClickFillAdjustSplash;
  inline static Text FBClickFillAdjustPanal;
  inline static Text FBBannerClickFillAdjust = "";
  inline static Text CrossPromoPackages;

  // Promotion lists.
  inline static std::array<Text, 10> arrpackages;
  inline static std::vector<std::string> arlist;
  inline static std::vector<std::string> arlistgif;
  inline static std::vector<std::string> arlistfullinster;
  inline static std::vector<Text> NativeGameNamePopupList;
  inline static std::vector<Text> NativeGameLinkPopupList;
  inline static std::vector<Text> LocalNativeGameNamePopupList;
  inline static std::vector<Text> LocalNativeGameLinkPopupList;

  // Placement orders.
  inline static NativeInsterAdOrder ni;

  // Banner position codes.
  inline static int BannerTopLeftPosition = 1;
  inline static int BannerTopRightPosition = 2;
  inline static int BannerBottomLeftPosition = 3;
  inline static int BannerBottomRightPosition = 4;

  // Android bridge handles and legacy settings that no operation of this game assigns.
  inline static std::shared_ptr<void> exitClass;
  inline static std::shared_ptr<void> exitClassObject;
  inline static std::shared_ptr<void> orvPluginUtils;
  inline static std::shared_ptr<void> activityContext;
  inline static std::shared_ptr<void> androidJC;
  inline static std::shared_ptr<void> crossPromo_activity;
  inline static std::shared_ptr<void> crossPromoClass;
  inline static Text mAdData;
  inline static bool bannerInitialized = false;
  inline static bool mLoadBannersbyDefault = false;
  inline static Text mFirstAdPlace;
  inline static Text mFirstInterAdPlace;
  inline static bool callInterAfterDataRead = false;
  inline static bool areAnalyticsInitialized = false;

  // Largest plain document accepted; a real one is a few kilobytes.
  static constexpr std::size_t kMaxDocumentBytes = 2 * 1024 * 1024;
  // Largest "NativePopupCount" accepted: each entry costs two lookups and two array slots.
  static constexpr int kMaxNativePopupCount = 1000;

  // Applies the shipped document (plain text), whatever HaltEverything and isDataRead say.
  static void temp_parsingxml(std::string obj);
  // Starts the download of the current stage through networkHandObj.
  static void setConfig(bool debugMode, std::string mpackageName, std::string AppName,
                        std::string AppBundleVersion,
                        const std::shared_ptr<NetworkHandler>& networkHandObj,
                        int screen_Orientation);
  // Records a download outcome (no data: no document) and applies the decoded document.
  static void init(std::optional<std::string> data);
  // Accepts one downloaded document per stage (always in the global stage) and parses it.
  static void setDataObj(std::string obj);
  // Parses dataObj into xmlObj and applies it. Throws DocumentError on refused text.
  static void ParseJson();
  // Applies every "IDs" element of xmlObj. Throws DocumentError where a document stops.
  static void getIDs();
  static void InitializeAllAdNetworks();
  [[nodiscard]] static std::string getUniqueID();
  static void VideoAdRewardedEvent(int amount);
  // Restores an identifier stored with its inner character pairs swapped; "" when too short.
  [[nodiscard]] static std::string decryptID(std::string_view val);
  // Replaces the order of one placement by the comma-separated network names given.
  static void setdata_orderstring(int mp_id, std::string_view settempadorderstring);
  // The package name in a promotion link ("…/com.example.game.png" gives com.example.game);
  // none when the link has no "/" or no ".", or when the name is not a safe cache file name.
  // Throws DocumentError when the last segment has no ".".
  [[nodiscard]] static std::optional<std::string> GetProductName(std::string_view getstringname);
  [[nodiscard]] static bool isapppresent(std::string_view appname);
  // A random one of the first nine package links (none on Android, where they stay unset).
  [[nodiscard]] static Text getaddsurlpackage();

  // Makes the random picks repeatable, for tests.
  static void SeedRandom(std::uint32_t seed);
  // Back to the start-of-process state, for tests and the operator's inspector.
  static void Reset();

 private:
  inline static std::unique_ptr<pugi::xml_document> document_;
  // False while ParseJson applies a text that holds no character references.
  inline static bool valuesMayHoldControls_ = true;
};

}  // namespace OrvAdSdk
