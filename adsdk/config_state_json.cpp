/*
 * Renders the class-wide state of the ad layer and of AGameUtils as ordered JSON objects, and maps
 * document stages to and from their names. Tables pair each printed name with the address of a
 * live state field; a walk over a table lets a visitor choose the JSON form from the pointer's
 * type. The tables hold addresses and not values, so each call shows the state as it stands at
 * that moment. The state is read and not changed, and the calls need no particular order between
 * them.
 */
#include "adsdk/config_state_json.hpp"

#include <variant>

#include "adsdk/ad_ids.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "services/a_game_utils.hpp"

namespace adsdk {
namespace {

using OrvAdSdk::AdIDs;
using K = OrvAdSdk::KestrovaAds;
using Json = nlohmann::ordered_json;
using Text = K::Text;

using FieldRef = std::variant<const std::string*, const Text*, const bool*, const int*,
                              const std::vector<std::string>*, const std::vector<Text>*,
                              const std::array<Text, 10>*, const std::shared_ptr<void>*,
                              const OrvAdSdk::NativeInsterAdOrder*, const OrvAdSdk::XmlRoot*,
                              OrvAdSdk::IuserInIcentivizedCallback* const*>;

// One row of a table: the key to print and where the value lives. Resetting the state by assigning
// {} to it keeps these addresses valid, because the members are overwritten in place.
struct Field {
  const char* name;
  FieldRef ref;
};

// An unset text becomes null while a text set to nothing stays "", so a reader of the output can
// tell the two apart.
Json TextJson(const Text& text) {
  return text ? Json(*text) : Json(nullptr);
}

// Takes both the vectors and the fixed arrays of texts. An unset entry is written as null and not
// dropped, so index 3 in the JSON is index 3 in the list, and an array of ten gives ten entries
// even when none is set.
template <typename List>
Json TextsJson(const List& list) {
  Json out = Json::array();
  for (const Text& text : list) out.push_back(TextJson(text));
  return out;
}

// std::visit needs an overload for each alternative of FieldRef, all with the same return type. A
// field of a new type therefore needs a new alternative there and an overload here, or the code
// does not compile.
struct ToJson {
  Json operator()(const std::string* v) const { return *v; }
  Json operator()(const Text* v) const { return TextJson(*v); }
  Json operator()(const bool* v) const { return *v; }
  Json operator()(const int* v) const { return *v; }
  Json operator()(const std::vector<std::string>* v) const { return *v; }
  Json operator()(const std::vector<Text>* v) const { return TextsJson(*v); }
  Json operator()(const std::array<Text, 10>* v) const { return TextsJson(*v); }
  // Platform handles: only whether one is held.
  Json operator()(const std::shared_ptr<void>* v) const { return *v ? Json("set") : Json(); }
  // The nested holders are flattened to one array of objects in stored order, which keeps the
  // sequence of the networks visible.
  Json operator()(const OrvAdSdk::NativeInsterAdOrder* v) const {
    // Starting from an array makes an empty order print as [] and not as null.
    Json out = Json::array();
    for (const auto& entry : v->idnetowrk.adnetwork) {
      out.push_back({{"mp_id", entry.mp_id},
                     {"network_adname", entry.network_adname},
                     {"netowrk_adorder", entry.netowrk_adorder}});
    }
    return out;
  }
  // The root element of the last parsed document, by name.
  Json operator()(const OrvAdSdk::XmlRoot* v) const { return *v ? Json(v->name()) : Json(); }
  // The row points at the pointer itself, so a callback assigned later is still seen. The callback
  // object is not touched, and its address, which would differ from run to run, stays out of the
  // output.
  Json operator()(OrvAdSdk::IuserInIcentivizedCallback* const* v) const {
    return *v != nullptr ? Json("set") : Json();
  }
};

// Row order is output order. Keep names unique: a second row with the same name would overwrite
// the first one's value. Initialising the table takes addresses without reading the fields.
const Field kKestrovaAdsFields[] = {
    {"ORV_SDK_Version", &K::state.ORV_SDK_Version},
    {"dataObj", &K::state.dataObj},
    {"isDataRead", &K::state.isDataRead},
    {"packageName", &K::state.packageName},
    {"DN", &K::state.DN},
    {"UR", &K::state.UR},
    {"AUR", &K::state.AUR},
    {"GUR", &K::state.GUR},
    {"HaltEverything", &K::state.HaltEverything},
    {"ScreenOrientation_Landscape", &K::state.ScreenOrientation_Landscape},
    {"ScreenOrientation_Portrait", &K::state.ScreenOrientation_Portrait},
    {"Current_ScreenOrientation", &K::state.Current_ScreenOrientation},
    {"isadIDS_loadcounter", &K::state.isadIDS_loadcounter},
    {"kestrovaAdsSdk_initialized", &K::state.kestrovaAdsSdk_initialized},
    {"xmlObj", &K::state.xmlObj},
    {"callbackObj", &K::state.callbackObj},
    {"PackageA", &K::state.PackageA},
    {"PackageB", &K::state.PackageB},
    {"PackageC", &K::state.PackageC},
    {"PackageD", &K::state.PackageD},
    {"PackageE", &K::state.PackageE},
    {"PackageF", &K::state.PackageF},
    {"PackageG", &K::state.PackageG},
    {"PackageH", &K::state.PackageH},
    {"PackageI", &K::state.PackageI},
    {"PackageJ", &K::state.PackageJ},
    {"AdmobBigBanner", &K::state.AdmobBigBanner},
    {"AdmobBigBannerSplash", &K::state.AdmobBigBannerSplash},
    {"AdmobBigBannerLoading", &K::state.AdmobBigBannerLoading},
    {"AdmobBigBannerPanel", &K::state.AdmobBigBannerPanel},
    {"Ad_RoundRobin", &K::state.Ad_RoundRobin},
    {"BannerAd_RoundRobin", &K::state.BannerAd_RoundRobin},
    {"VideoAd_RoundRobin", &K::state.VideoAd_RoundRobin},
    {"AdmobFill", &K::state.AdmobFill},
    {"FBloadingFill", &K::state.FBloadingFill},
    {"FBpanelFill", &K::state.FBpanelFill},
    {"FBSplashFill", &K::state.FBSplashFill},
    {"FBLevelFill", &K::state.FBLevelFill},
    {"FBPauseFill", &K::state.FBPauseFill},
    {"FBSucessFill", &K::state.FBSucessFill},
    {"FBFailFill", &K::state.FBFailFill},
    {"FBExitFill", &K::state.FBExitFill},
    {"FBClickFill", &K::state.FBClickFill},
    {"FBClickLoadingFill", &K::state.FBClickLoadingFill},
    {"FBClickPanelFill", &K::state.FBClickPanelFill},
    {"FBDelayFill", &K::state.FBDelayFill},
    {"FBDelayLoadingFill", &K::state.FBDelayLoadingFill},
    {"FBDelayPanelFill", &K::state.FBDelayPanelFill},
    {"FBBtnInteractableFill", &K::state.FBBtnInteractableFill},
    {"AD_DailyRewardFlag", &K::state.AD_DailyRewardFlag},
    {"RatePanelMainD", &K::state.RatePanelMainD},
    {"AD_FullScreenHomeFlag", &K::state.AD_FullScreenHomeFlag},
    {"AD_NativePopupFlag", &K::state.AD_NativePopupFlag},
    {"AD_WellcomeRewardFlag", &K::state.AD_WellcomeRewardFlag},
    {"AD_DisableStartApp", &K::state.AD_DisableStartApp},
    {"AD_DisableMopub", &K::state.AD_DisableMopub},
    {"NativeLocalFlag", &K::state.NativeLocalFlag},
    {"isBackFilledEnabled", &K::state.isBackFilledEnabled},
    {"OverrideFlag", &K::state.OverrideFlag},
    {"FBClickFillAdjustLoading", &K::state.FBClickFillAdjustLoading},
    {"FBClickFillAdjustSplash", &K::state.FBClickFillAdjustSplash},
    {"FBClickFillAdjustPanal", &K::state.FBClickFillAdjustPanal},
    {"FBBannerClickFillAdjust", &K::state.FBBannerClickFillAdjust},
    {"CrossPromoPackages", &K::state.CrossPromoPackages},
    {"arrpackages", &K::state.arrpackages},
    {"arlist", &K::state.arlist},
    {"arlistgif", &K::state.arlistgif},
    {"arlistfullinster", &K::state.arlistfullinster},
    {"NativeGameNamePopupList", &K::state.NativeGameNamePopupList},
    {"NativeGameLinkPopupList", &K::state.NativeGameLinkPopupList},
    {"LocalNativeGameNamePopupList", &K::state.LocalNativeGameNamePopupList},
    {"LocalNativeGameLinkPopupList", &K::state.LocalNativeGameLinkPopupList},
    {"ni", &K::state.ni},
    {"BannerTopLeftPosition", &K::state.BannerTopLeftPosition},
    {"BannerTopRightPosition", &K::state.BannerTopRightPosition},
    {"BannerBottomLeftPosition", &K::state.BannerBottomLeftPosition},
    {"BannerBottomRightPosition", &K::state.BannerBottomRightPosition},
    {"exitClass", &K::state.exitClass},
    {"exitClassObject", &K::state.exitClassObject},
    {"orvPluginUtils", &K::state.orvPluginUtils},
    {"activityContext", &K::state.activityContext},
    {"androidJC", &K::state.androidJC},
    {"crossPromo_activity", &K::state.crossPromo_activity},
    {"crossPromoClass", &K::state.crossPromoClass},
    {"mAdData", &K::state.mAdData},
    {"bannerInitialized", &K::state.bannerInitialized},
    {"mLoadBannersbyDefault", &K::state.mLoadBannersbyDefault},
    {"mFirstAdPlace", &K::state.mFirstAdPlace},
    {"mFirstInterAdPlace", &K::state.mFirstInterAdPlace},
    {"callInterAfterDataRead", &K::state.callInterAfterDataRead},
    {"areAnalyticsInitialized", &K::state.areAnalyticsInitialized},
};

// Cipher_Passwords has no row here on purpose of the output's form: a row would print its value,
// so AGameUtilsJson adds that key itself.
const Field kAGameUtilsFields[] = {
    {"PRODUCT_NAME", &AGameUtils::state.PRODUCT_NAME},
    {"PACKAGE_NAME", &AGameUtils::state.PACKAGE_NAME},
    {"EMAIL_VERSION", &AGameUtils::state.EMAIL_VERSION},
    {"EMAIL_ID", &AGameUtils::state.EMAIL_ID},
    {"MORE_APPS_DN", &AGameUtils::state.MORE_APPS_DN},
    {"FLURRY_ID", &AGameUtils::state.FLURRY_ID},
    {"rateUsPrefix", &AGameUtils::state.rateUsPrefix},
    {"moreAppsPrefix", &AGameUtils::state.moreAppsPrefix},
    {"emailPluginClass", &AGameUtils::state.emailPluginClass},
};

// A template so that tables of different lengths pass by reference with their size intact. Keys
// keep the order in which they are inserted.
template <typename Fields>
Json FieldsJson(const Fields& fields) {
  Json out = Json::object();
  for (const Field& field : fields) out[field.name] = std::visit(ToJson{}, field.ref);
  return out;
}

}  // namespace

Json KestrovaAdsJson() {
  return FieldsJson(kKestrovaAdsFields);
}

// The text fields come from the class's own list, so they need no table here. A number added to
// AdIDs::State shows up only once it gets a line of its own below.
Json AdIDsJson() {
  Json out = Json::object();
  for (const auto& field : AdIDs::TextFields()) out[field.name] = TextJson(*field.field);
  // Numbers have no unset form: a count or limit that no document gave prints as 0, the same as
  // one given as 0. AdDelayValue is a text, so its default prints as the string "1".
  out["NativePopupCount"] = AdIDs::state.NativePopupCount;
  out["LocalNativePopupCount"] = AdIDs::state.LocalNativePopupCount;
  out["FullScreenIntervalSeconds"] = AdIDs::state.FullScreenIntervalSeconds;
  out["FullScreenFirstDelaySeconds"] = AdIDs::state.FullScreenFirstDelaySeconds;
  out["FullScreenSessionCap"] = AdIDs::state.FullScreenSessionCap;
  return out;
}

Json AGameUtilsJson() {
  Json out = FieldsJson(kAGameUtilsFields);
  // Only whether a value is present reaches the output: "" when empty, otherwise the fixed marker.
  out["Cipher_Passwords"] = AGameUtils::state.Cipher_Passwords.empty() ? "" : "(set, not shown)";
  return out;
}

namespace {

struct StageRow {
  XML stage;
  const char* name;
};
// Both lookups below read this one table, so a name from StageName converts back to the same
// stage. A new stage needs just one row.
constexpr StageRow kStages[] = {
    {XML::Local, "Local"}, {XML::AGlobal, "AGlobal"}, {XML::Global, "Global"}};

}  // namespace

// Returns a string literal, valid for the whole run and not to be freed; a stage without a row
// gives "".
const char* StageName(XML stage) {
  for (const StageRow& row : kStages) {
    if (row.stage == stage) return row.name;
  }
  return "";
}

// The whole name must match, case included: "Global" gives XML::Global, while "global" and "Glob"
// give none. The "" that StageName returns for an unknown stage also gives none.
std::optional<XML> StageFromName(std::string_view name) {
  for (const StageRow& row : kStages) {
    if (name == row.name) return row.stage;
  }
  return std::nullopt;
}

}  // namespace adsdk
