/*
 * Renders the game's static configuration state as JSON for the tools' reports. Tables pair each
 * output name with the address of a static member, and a visitor picks the conversion from the
 * member's type, so the values are read at the moment of the dump. Unset texts and handles become
 * null, and ordered objects keep the table order in the output. The stage names used on the
 * command line and in messages are also mapped here, in both directions.
 */
#include "tools/orvcfg/config_state_json.hpp"

#include <variant>

#include "adsdk/ad_ids.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "services/a_game_utils.hpp"
#include "startup/kestronelocal.hpp"

namespace orvcfg {
namespace {

using OrvAdSdk::AdIDs;
using K = OrvAdSdk::KestrovaAds;
using Json = nlohmann::ordered_json;
using Text = K::Text;

using FieldRef = std::variant<const std::string*, const Text*, const bool*, const int*,
                              const std::vector<std::string>*, const std::vector<Text>*,
                              const std::array<Text, 10>*, const std::shared_ptr<void>*,
                              const OrvAdSdk::NativeInsterAdOrder*, const pugi::xml_node*,
                              OrvAdSdk::IuserInIcentivizedCallback* const*>;

// Holds an address and not a copy, so one constant table serves every dump however often the state
// changes.
struct Field {
  const char* name;
  FieldRef ref;
};

// Keeps an unset text apart from an empty one: the first prints as null, the second as "".
Json TextJson(const Text& text) {
  return text ? Json(*text) : Json(nullptr);
}

// Unset entries stay in place as null, so positions in the output match the indexes in the list.
// An empty list gives [] and not null.
template <typename List>
Json TextsJson(const List& list) {
  Json out = Json::array();
  for (const Text& text : list) out.push_back(TextJson(text));
  return out;
}

// Needs an overload for every pointer type in FieldRef: std::visit does not compile if one is left
// without a match, so a new field type has to be added in both places.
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
  // Entries keep their list order. Each inner braced list of name and value pairs becomes a JSON
  // object, because every pair starts with a string.
  Json operator()(const OrvAdSdk::NativeInsterAdOrder* v) const {
    Json out = Json::array();
    for (const auto& entry : v->idnetowrk.adnetwork) {
      out.push_back({{"mp_id", entry.mp_id},
                     {"network_adname", entry.network_adname},
                     {"netowrk_adorder", entry.netowrk_adorder}});
    }
    return out;
  }
  // The root element of the last parsed document, by name.
  Json operator()(const pugi::xml_node* v) const { return *v ? Json(v->name()) : Json(); }
  // The table stores the address of the pointer variable, hence the double indirection: *v is the
  // callback held at dump time, and only its presence is shown.
  Json operator()(OrvAdSdk::IuserInIcentivizedCallback* const* v) const {
    return *v != nullptr ? Json("set") : Json();
  }
};

// Row order is output order. The names are written by hand, so a renamed or added member needs its
// row changed here as well; the member's type alone selects the conversion.
const Field kKestrovaAdsFields[] = {
    {"ORV_SDK_Version", &K::ORV_SDK_Version},
    {"dataObj", &K::dataObj},
    {"isDataRead", &K::isDataRead},
    {"packageName", &K::packageName},
    {"DN", &K::DN},
    {"UR", &K::UR},
    {"AUR", &K::AUR},
    {"GUR", &K::GUR},
    {"HaltEverything", &K::HaltEverything},
    {"ScreenOrientation_Landscape", &K::ScreenOrientation_Landscape},
    {"ScreenOrientation_Portrait", &K::ScreenOrientation_Portrait},
    {"Current_ScreenOrientation", &K::Current_ScreenOrientation},
    {"isadIDS_loadcounter", &K::isadIDS_loadcounter},
    {"kestrovaAdsSdk_initialized", &K::kestrovaAdsSdk_initialized},
    {"xmlObj", &K::xmlObj},
    {"callbackObj", &K::callbackObj},
    {"PackageA", &K::PackageA},
    {"PackageB", &K::PackageB},
    {"PackageC", &K::PackageC},
    {"PackageD", &K::PackageD},
    {"PackageE", &K::PackageE},
    {"PackageF", &K::PackageF},
    {"PackageG", &K::PackageG},
    {"PackageH", &K::PackageH},
    {"PackageI", &K::PackageI},
    {"PackageJ", &K::PackageJ},
    {"AdmobBigBanner", &K::AdmobBigBanner},
    {"AdmobBigBannerSplash", &K::AdmobBigBannerSplash},
    {"AdmobBigBannerLoading", &K::AdmobBigBannerLoading},
    {"AdmobBigBannerPanel", &K::AdmobBigBannerPanel},
    {"Ad_RoundRobin", &K::Ad_RoundRobin},
    {"BannerAd_RoundRobin", &K::BannerAd_RoundRobin},
    {"VideoAd_RoundRobin", &K::VideoAd_RoundRobin},
    {"AdmobFill", &K::AdmobFill},
    {"FBloadingFill", &K::FBloadingFill},
    {"FBpanelFill", &K::FBpanelFill},
    {"FBSplashFill", &K::FBSplashFill},
    {"FBLevelFill", &K::FBLevelFill},
    {"FBPauseFill", &K::FBPauseFill},
    {"FBSucessFill", &K::FBSucessFill},
    {"FBFailFill", &K::FBFailFill},
    {"FBExitFill", &K::FBExitFill},
    {"FBClickFill", &K::FBClickFill},
    {"FBClickLoadingFill", &K::FBClickLoadingFill},
    {"FBClickPanelFill", &K::FBClickPanelFill},
    {"FBDelayFill", &K::FBDelayFill},
    {"FBDelayLoadingFill", &K::FBDelayLoadingFill},
    {"FBDelayPanelFill", &K::FBDelayPanelFill},
    {"FBBtnInteractableFill", &K::FBBtnInteractableFill},
    {"AD_DailyRewardFlag", &K::AD_DailyRewardFlag},
    {"RatePanelMainD", &K::RatePanelMainD},
    {"AD_FullScreenHomeFlag", &K::AD_FullScreenHomeFlag},
    {"AD_NativePopupFlag", &K::AD_NativePopupFlag},
    {"AD_WellcomeRewardFlag", &K::AD_WellcomeRewardFlag},
    {"AD_DisableStartApp", &K::AD_DisableStartApp},
    {"AD_DisableMopub", &K::AD_DisableMopub},
    {"NativeLocalFlag", &K::NativeLocalFlag},
    {"isBackFilledEnabled", &K::isBackFilledEnabled},
    {"OverrideFlag", &K::OverrideFlag},
    {"FBClickFillAdjustLoading", &K::FBClickFillAdjustLoading},
    {"FBClickFillAdjustSplash", &K::FBClickFillAdjustSplash},
    {"FBClickFillAdjustPanal", &K::FBClickFillAdjustPanal},
    {"FBBannerClickFillAdjust", &K::FBBannerClickFillAdjust},
    {"CrossPromoPackages", &K::CrossPromoPackages},
    {"arrpackages", &K::arrpackages},
    {"arlist", &K::arlist},
    {"arlistgif", &K::arlistgif},
    {"arlistfullinster", &K::arlistfullinster},
    {"NativeGameNamePopupList", &K::NativeGameNamePopupList},
    {"NativeGameLinkPopupList", &K::NativeGameLinkPopupList},
    {"LocalNativeGameNamePopupList", &K::LocalNativeGameNamePopupList},
    {"LocalNativeGameLinkPopupList", &K::LocalNativeGameLinkPopupList},
    {"ni", &K::ni},
    {"BannerTopLeftPosition", &K::BannerTopLeftPosition},
    {"BannerTopRightPosition", &K::BannerTopRightPosition},
    {"BannerBottomLeftPosition", &K::BannerBottomLeftPosition},
    {"BannerBottomRightPosition", &K::BannerBottomRightPosition},
    {"exitClass", &K::exitClass},
    {"exitClassObject", &K::exitClassObject},
    {"orvPluginUtils", &K::orvPluginUtils},
    {"activityContext", &K::activityContext},
    {"androidJC", &K::androidJC},
    {"crossPromo_activity", &K::crossPromo_activity},
    {"crossPromoClass", &K::crossPromoClass},
    {"mAdData", &K::mAdData},
    {"bannerInitialized", &K::bannerInitialized},
    {"mLoadBannersbyDefault", &K::mLoadBannersbyDefault},
    {"mFirstAdPlace", &K::mFirstAdPlace},
    {"mFirstInterAdPlace", &K::mFirstInterAdPlace},
    {"callInterAfterDataRead", &K::callInterAfterDataRead},
    {"areAnalyticsInitialized", &K::areAnalyticsInitialized},
};

// Cipher_Passwords is deliberately absent: a row here would print its value, while AGameUtilsJson
// reports only whether it is set.
const Field kAGameUtilsFields[] = {
    {"PRODUCT_NAME", &AGameUtils::PRODUCT_NAME},
    {"PACKAGE_NAME", &AGameUtils::PACKAGE_NAME},
    {"EMAIL_VERSION", &AGameUtils::EMAIL_VERSION},
    {"EMAIL_ID", &AGameUtils::EMAIL_ID},
    {"MORE_APPS_DN", &AGameUtils::MORE_APPS_DN},
    {"FLURRY_ID", &AGameUtils::FLURRY_ID},
    {"rateUsPrefix", &AGameUtils::rateUsPrefix},
    {"moreAppsPrefix", &AGameUtils::moreAppsPrefix},
    {"emailPluginClass", &AGameUtils::emailPluginClass},
};

// Names must be unique within a table, since a repeated one would overwrite the earlier value
// instead of adding a second entry.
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

// The texts come from the list that AdIDs itself provides, so a text added there appears without a
// change here. The two counts are not part of that loop and are appended by hand.
Json AdIDsJson() {
  Json out = Json::object();
  for (const auto& field : AdIDs::TextFields()) out[field.name] = TextJson(*field.field);
  out["NativePopupCount"] = AdIDs::NativePopupCount;
  out["LocalNativePopupCount"] = AdIDs::LocalNativePopupCount;
  return out;
}

Json AGameUtilsJson() {
  Json out = FieldsJson(kAGameUtilsFields);
  // Added after the table rows so that the report can tell whether a passphrase was in place
  // without revealing it: empty gives "", anything else the fixed marker.
  out["Cipher_Passwords"] = AGameUtils::Cipher_Passwords.empty() ? "" : "(set, not shown)";
  return out;
}

namespace {

struct StageRow {
  XML stage;
  const char* name;
};
// Both lookups below walk this one table, so a name printed by StageName is accepted by
// StageFromName, and a new stage needs only one row.
constexpr StageRow kStages[] = {
    {XML::Local, "Local"}, {XML::AGlobal, "AGlobal"}, {XML::Global, "Global"}};

}  // namespace

// A stage without a row gives an empty string and not a null pointer, so callers can append the
// result to a std::string unchecked.
const char* StageName(XML stage) {
  for (const StageRow& row : kStages) {
    if (row.stage == stage) return row.name;
  }
  return "";
}

// The match is exact, including case: "Global" is found, while "global" gives nothing, which the
// check subcommand turns into a usage error.
std::optional<XML> StageFromName(std::string_view name) {
  for (const StageRow& row : kStages) {
    if (name == row.name) return row.stage;
  }
  return std::nullopt;
}

}  // namespace orvcfg
