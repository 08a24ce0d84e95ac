// KestrovaAds: the ad SDK's class-wide configuration state (flags, placement orders, links,
// promotion lists, stage counters) and the reader that fills it from the shipped, account and
// global configuration documents.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adsdk/iuser_in_icentivized_callback.hpp"
#include "adsdk/native_inster_ad_order.hpp"
#include "adsdk/xml_root.hpp"

// Configuration stage: the shipped, global and account documents.
enum class XML : std::int32_t { Local = 0, Global = 1, AGlobal = 2 };

namespace OrvAdSdk {

class ConfigDocument;
class NetworkHandler;

class KestrovaAds {
 public:
  using Text = std::optional<std::string>;

  // Class-wide state is one value. Every class above the engine that keeps class-wide state has
  // the same shape: a nested plain `State` struct whose default member initialisers are the
  // start-of-process values, and one `static State state`. Call sites name a field through its
  // class (`KestrovaAds::state.AdmobFill`, `AdIDs::state.FBNativeID`); a reset assigns a fresh
  // value (`state = {}`), and each layer has one reset that covers all of its classes
  // (`adsdk::ResetClassState()` in adsdk/class_state.hpp), which the whole game's reset walks. A
  // State that owns objects whose end reaches other class-wide state (the ads an adapter holds) is
  // never destroyed, so nothing runs at exit in an order no one chose: `static State& state;` with
  // `inline X::State& X::state = *new X::State();`.
  struct State {
    // The stage whose document is read next.
    XML xmltype = XML::Local;

    // Lifecycle.
    std::string ORV_SDK_Version = "Version 3.4 Updated on 30/9/2015";
    Text dataObj;
    bool isDataRead = false;
    Text packageName;
    std::string DN = "";
    std::string UR = "";
    std::string AUR = "";
    std::string GUR = "";
    bool HaltEverything = false;
    int ScreenOrientation_Landscape = 1;
    int ScreenOrientation_Portrait = 2;
    int Current_ScreenOrientation = 1;
    int isadIDS_loadcounter = 0;
    bool kestrovaAdsSdk_initialized = false;
    XmlRoot xmlObj;
    // Not owned: the rewarded screen that registers itself keeps it alive while registered.
    IuserInIcentivizedCallback* callbackObj = nullptr;

    // Package links as written.
    Text PackageA;
    Text PackageB;
    Text PackageC;
    Text PackageD;
    Text PackageE;
    Text PackageF;
    Text PackageG;
    Text PackageH;
    Text PackageI;
    Text PackageJ;

    // Switches.
    bool AdmobBigBanner = false;
    bool AdmobBigBannerSplash = false;
    bool AdmobBigBannerLoading = false;
    bool AdmobBigBannerPanel = false;
    bool Ad_RoundRobin = false;
    bool BannerAd_RoundRobin = false;
    bool VideoAd_RoundRobin = false;
    bool AdmobFill = false;
    bool FBloadingFill = false;
    bool FBpanelFill = false;
    bool FBSplashFill = false;
    bool FBLevelFill = false;
    bool FBPauseFill = false;
    bool FBSucessFill = false;
    bool FBFailFill = false;
    bool FBExitFill = false;
    bool FBClickFill = false;
    bool FBClickLoadingFill = false;
    bool FBClickPanelFill = false;
    bool FBDelayFill = false;
    bool FBDelayLoadingFill = false;
    bool FBDelayPanelFill = false;
    bool FBBtnInteractableFill = false;
    bool AD_DailyRewardFlag = false;
    bool RatePanelMainD = false;
    bool AD_FullScreenHomeFlag = false;
    bool AD_NativePopupFlag = false;
    bool AD_WellcomeRewardFlag = false;
    bool AD_DisableStartApp = false;
    bool AD_DisableMopub = false;
    bool NativeLocalFlag = false;
    bool isBackFilledEnabled = false;
    bool OverrideFlag = false;

    // Click-fill texts and the cross-promotion text.
    Text FBClickFillAdjustLoading;
    Text FBClickFillAdjustSplash;
    Text FBClickFillAdjustPanal;
    Text FBBannerClickFillAdjust = "";
    Text CrossPromoPackages;

    // Promotion lists.
    std::array<Text, 10> arrpackages;
    std::vector<std::string> arlist;
    std::vector<std::string> arlistgif;
    std::vector<std::string> arlistfullinster;
    std::vector<Text> NativeGameNamePopupList;
    std::vector<Text> NativeGameLinkPopupList;
    std::vector<Text> LocalNativeGameNamePopupList;
    std::vector<Text> LocalNativeGameLinkPopupList;

    // Placement orders.
    NativeInsterAdOrder ni;

    // Banner position codes.
    int BannerTopLeftPosition = 1;
    int BannerTopRightPosition = 2;
    int BannerBottomLeftPosition = 3;
    int BannerBottomRightPosition = 4;

    // Android bridge handles and legacy settings that no operation of this game assigns.
    std::shared_ptr<void> exitClass;
    std::shared_ptr<void> exitClassObject;
    std::shared_ptr<void> orvPluginUtils;
    std::shared_ptr<void> activityContext;
    std::shared_ptr<void> androidJC;
    std::shared_ptr<void> crossPromo_activity;
    std::shared_ptr<void> crossPromoClass;
    Text mAdData;
    bool bannerInitialized = false;
    bool mLoadBannersbyDefault = false;
    Text mFirstAdPlace;
    Text mFirstInterAdPlace;
    bool callInterAfterDataRead = false;
    bool areAnalyticsInitialized = false;

    // The read document xmlObj points into, and the one the next read fills: they trade places
    // when a read succeeds, so a refused text leaves the last document as it was and reading
    // allocates nothing once both have held a document.
    std::shared_ptr<ConfigDocument> xmlDocument;
    std::shared_ptr<ConfigDocument> nextDocument;
    // The "StartAppID" setting as this process last found or wrote it; none before the first.
    Text storedStartAppID;
    // Stage events waiting for the next frame start (the reader's event queue).
    std::vector<const char*> pendingStageEvents;
  };
  static State state;

  // Largest plain document accepted; a real one is a few kilobytes.
  static constexpr std::size_t kMaxDocumentBytes = 2 * 1024 * 1024;
  // Encrypted form of the largest plain document (Base64 of salt, iv and the padded text), with
  // room for the line breaks the codec skips; also the body limit of the document downloads.
  static constexpr std::size_t kMaxEncodedBytes = 2 * kMaxDocumentBytes;
  // Largest "NativePopupCount" accepted: each entry costs two lookups and two array slots.
  static constexpr int kMaxNativePopupCount = 1000;

  // Applies the shipped document (plain text), whatever HaltEverything and isDataRead say.
  static void temp_parsingxml(std::string obj);
  // Starts the download of the current stage through networkHandObj. Without a connection
  // nothing is downloaded and onOffline runs (the splash hides its home-ad panel there).
  static void setConfig(bool debugMode, std::string mpackageName, std::string AppName,
                        std::string AppBundleVersion,
                        const std::shared_ptr<NetworkHandler>& networkHandObj,
                        int screen_Orientation, const std::function<void()>& onOffline = {});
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
};

inline KestrovaAds::State KestrovaAds::state;

}  // namespace OrvAdSdk
