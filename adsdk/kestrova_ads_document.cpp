// The document reader: the attribute groups of one "IDs" element, each a table of rows in the
// order the document format lists them, walked by one loop per group.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "adsdk/ad_ids.hpp"
#include "adsdk/config_document.hpp"
#include "adsdk/document_error.hpp"
#include "adsdk/element_attributes.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "adsdk/product_name.hpp"
#include "adsdk/reader_random.hpp"
#include "adsdk/utils_orv_sdk.hpp"
#include "engine/core/frame_hooks.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"
#include "services/a_game_utils.hpp"
#include "services/report_event.hpp"

namespace OrvAdSdk {

namespace {

using Text = KestrovaAds::Text;
using K = KestrovaAds;

// Stages in which a row runs.
enum Stages : unsigned { kLocal = 1u << 0, kGlobal = 1u << 1, kAGlobal = 1u << 2 };
constexpr unsigned kShippedAndGlobal = kLocal | kGlobal;

unsigned StageBit(XML stage) {
  switch (stage) {
    case XML::Local:
      return kLocal;
    case XML::Global:
      return kGlobal;
    case XML::AGlobal:
      return kAGlobal;
  }
  return 0;
}

// Whether text holds either case of a letter (every caller asks for one letter in both cases).
// A plain loop: the library's search for a set calls a search function per character.
bool ContainsAny(std::string_view text, std::string_view letters) {
  for (char c : text) {
    for (char letter : letters) {
      if (c == letter) return true;
    }
  }
  return false;
}

// The flag rule: true exactly when the value holds a "t" or "T" anywhere.
bool FlagValue(std::string_view text) {
  for (char c : text) {
    if (c == 't' || c == 'T') return true;
  }
  return false;
}

// Copies a value over a text. Values lie in the read document, never in the text they replace,
// so where the text's storage holds the value it is a plain copy, without the aliasing checks
// of the library's assign.
void CopyText(std::string& text, std::string_view value) {
  if (value.size() > text.capacity()) {
    text.assign(value);
    return;
  }
  text.resize(value.size());
  char* to = text.data();
  const char* from = value.data();
  const std::size_t n = value.size();
  // Values are short: copied in line, sixteen bytes a step with the last step overlapping the
  // one before, instead of a library call per value.
  if (n >= 16) {
    for (std::size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

// Assigns in place, reusing the field's storage when it already holds a text.
void SetText(Text& field, std::string_view value) {
  if (field) {
    CopyText(*field, value);
  } else {
    field.emplace(value);
  }
}

// ---- Identifiers ---------------------------------------------------------------------------

enum class IdKind { Required, Default, Keep, Fallback };

struct IdentifierRow {
  AttributeName attribute;
  Text* field;
  IdKind kind;
  AttributeName other;              // default value, or the fallback attribute
  const char* absentLog = nullptr;  // line written when the attribute is absent
  bool rearranged = false;          // stored with its pairs swapped (decryptID)
};

constexpr IdentifierRow Required(AttributeName attribute, Text* field, bool rearranged = false) {
  return {attribute, field, IdKind::Required, "", nullptr, rearranged};
}
constexpr IdentifierRow Default(AttributeName attribute, Text* field, AttributeName value,
                                const char* absentLog = nullptr) {
  return {attribute, field, IdKind::Default, value, absentLog};
}
constexpr IdentifierRow Keep(AttributeName attribute, Text* field) {
  return {attribute, field, IdKind::Keep, ""};
}
constexpr IdentifierRow Fallback(AttributeName attribute, AttributeName otherwise, Text* field) {
  return {attribute, field, IdKind::Fallback, otherwise};
}

const IdentifierRow kIdentifierRows[] = {
    Default("IronSource", &AdIDs::state.IronSourceId, "", "!!!!!!!!  Here We Go !!!!!!!"),
    Default("AppLovin", &AdIDs::state.AppLovinId, ""),
    Required("AdmobBanner", &AdIDs::state.AdmobBannerID),
    Default("AdmobBigBanner", &AdIDs::state.AdmobBigBannerID, ""),
    Default("AdmobPanalBigBanner", &AdIDs::state.AdmobPanalBigBannerID, ""),
    Default("AdmobLoadingBigBanner", &AdIDs::state.AdmobLoadingBigBannerID, ""),
    Default("AdmobNormalBanner", &AdIDs::state.AdmobNormalBannerID, ""),
    Required("AdmobInter", &AdIDs::state.AdmobInterID),
    Required("LeadboltAppTrackerID", &AdIDs::state.LeadboltAppTrackerID, true),
    Required("HeyZapPublisherKey", &AdIDs::state.HeyZapPublisherKey),
    Required("FlurryID", &AdIDs::state.FlurryID),
    Required("GoogleAnalyticsID", &AdIDs::state.GoogleAnalyticsID),
    Required("UnityAdID", &AdIDs::state.UnityAdID),
    Required("StartApp", &AdIDs::state.StartAppID),
    Required("FBAnalyticID", &AdIDs::state.FBAnalyticID),
    Required("FBNativeID", &AdIDs::state.FBNativeID),
    Required("FBInterestialID", &AdIDs::state.FBInterID),
    Required("FBBannerID", &AdIDs::state.FBBannerID),
    Required("ADmobnative", &AdIDs::state.AdmobNative),
    Keep("AdmobVideo", &AdIDs::state.AdmobVideoID),
    Default("CBAppID", &AdIDs::state.ChartAppID, ""),
    Default("CBSignatureID", &AdIDs::state.ChartSignID, ""),
    Keep("FBVideoID", &AdIDs::state.FBVideoID),
    Keep("FBVideoID_AllID", &AdIDs::state.FBVideoID_All),
    Keep("FBVideoID_CustomID", &AdIDs::state.FBVideoID_Custom),
    Keep("FBNativeLoadingID", &AdIDs::state.FBNativeLoadingID),
    Keep("FBNativeExitID", &AdIDs::state.FBNativeExitID),
    Keep("FBNativeFailID", &AdIDs::state.FBNativeFailID),
    Keep("FBNativePauseID", &AdIDs::state.FBNativePauseID),
    Keep("FBNativeSuccessID", &AdIDs::state.FBNativeSucessID),
    Keep("FBNativeFullScreenID", &AdIDs::state.FBNativeFullScreenID),
    Fallback("FBNative_AllID", "FBNativeID", &AdIDs::state.FBNativeID_All),
    Fallback("FBNative_Loading_AllID", "FBNativeLoadingID", &AdIDs::state.FBNativeLoadingID_All),
    Fallback("FBNative_Exit_AllID", "FBNativeExitID", &AdIDs::state.FBNativeExitID_All),
    Fallback("FBNative_Fail_AllID", "FBNativeFailID", &AdIDs::state.FBNativeFailID_All),
    Fallback("FBNative_Pause_AllID", "FBNativePauseID", &AdIDs::state.FBNativePauseID_All),
    Fallback("FBNative_Success_AllID", "FBNativeSuccessID", &AdIDs::state.FBNativeSucessID_All),
    Fallback("FBNative_CustomID", "FBNativeID", &AdIDs::state.FBNativeID_Custom),
    Fallback("FBNative_Loading_CustomID", "FBNativeLoadingID",
             &AdIDs::state.FBNativeLoadingID_Custom),
    Fallback("FBNative_Exit_CustomID", "FBNativeExitID", &AdIDs::state.FBNativeExitID_Custom),
    Fallback("FBNative_Fail_CustomID", "FBNativeFailID", &AdIDs::state.FBNativeFailID_Custom),
    Fallback("FBNative_Pause_CustomID", "FBNativePauseID", &AdIDs::state.FBNativePauseID_Custom),
    Fallback("FBNative_Success_CustomID", "FBNativeSuccessID",
             &AdIDs::state.FBNativeSucessID_Custom),
    Fallback("FBInterestial_CustomID", "FBInterestialID", &AdIDs::state.FBInter_CustomID),
    Fallback("FBInterestial_AllID", "FBInterestialID", &AdIDs::state.FBInter_AllID),
    Fallback("FBInterestial_ExitID", "FBInterestialID", &AdIDs::state.FBInterExitID),
    Fallback("FBInterestial_Exit_AllID", "FBInterestialID", &AdIDs::state.FBInterExit_AllID),
    Fallback("FBInterestial_Exit_CustomID", "FBInterestialID", &AdIDs::state.FBInterExit_CustomID),
    Fallback("FBInterestial_PanelID", "FBInterestialID", &AdIDs::state.FBInterPanelID),
    Fallback("FBInterestial_Panel_AllID", "FBInterestialID", &AdIDs::state.FBInterPanel_AllID),
    Fallback("FBInterestial_Panel_CustomID", "FBInterestialID",
             &AdIDs::state.FBInterPanel_CustomID),
    Fallback("AdmobInter_Custom", "AdmobInter", &AdIDs::state.AdmobInter_CustomID),
    Fallback("AdmobInter_High", "AdmobInter", &AdIDs::state.AdmobInter_HighID),
};

void ApplyIdentifiers(const ElementAttributes& attributes) {
  for (const IdentifierRow& row : kIdentifierRows) {
    const std::optional<std::string_view> value = attributes.Find(row.attribute);
    switch (row.kind) {
      case IdKind::Required: {
        const std::string_view text = value ? *value : attributes.Required(row.attribute);
        if (row.rearranged) {
          *row.field = KestrovaAds::decryptID(text);
        } else {
          SetText(*row.field, text);
        }
        break;
      }
      case IdKind::Default:
        if (!value && row.absentLog != nullptr) engine::Debug::Log(row.absentLog);
        SetText(*row.field, value.value_or(row.other.text));
        break;
      case IdKind::Keep:
        if (value) SetText(*row.field, *value);
        break;
      case IdKind::Fallback:
        SetText(*row.field, value ? *value : attributes.Required(row.other));
        break;
    }
  }
}

// ---- Popup lists ---------------------------------------------------------------------------

// One kind of native popup list: the local kind (step 3) or the back-fill kind (step 11).
struct PopupList {
  int* count;
  std::vector<Text>* names;
  std::vector<Text>* links;
  const char* countLog;
  Text* pickedURL;
  Text* pickedName;
  bool logPick;
};

const PopupList kLocalPopupList{&AdIDs::state.LocalNativePopupCount,
                                &K::state.LocalNativeGameNamePopupList,
                                &K::state.LocalNativeGameLinkPopupList,
                                "AdIDs.LocalNativePopupCount = ",
                                &AdIDs::state.LocalNativeURL,
                                &AdIDs::state.LocalNativeGameName,
                                true};
const PopupList kBackFillPopupList{&AdIDs::state.NativePopupCount,
                                   &K::state.NativeGameNamePopupList,
                                   &K::state.NativeGameLinkPopupList,
                                   "AdIDs.NativePopupCount = ",
                                   &AdIDs::state.NativeURL,
                                   &AdIDs::state.NativeGameName,
                                   false};

// "NativePopupCount": a decimal integer from 0 to the cap, 0 when absent. Blanks around it and
// a sign are part of the decimal integer form.
int PopupCount(const ElementAttributes& attributes) {
  constexpr AttributeName kAttribute{"NativePopupCount"};
  const std::optional<std::string_view> value = attributes.Find(kAttribute);
  if (!value) return 0;
  const std::string_view text = *value;
  const auto Refuse = [&](const char* what) {
    throw DocumentError(
        std::string(kAttribute.text),
        std::string("attribute \"NativePopupCount\" ") + what + ": \"" + std::string(text) + "\"");
  };
  const auto first = text.find_first_not_of(" \t\r\n");
  const auto last = text.find_last_not_of(" \t\r\n");
  std::string_view digits =
      first == std::string_view::npos ? std::string_view() : text.substr(first, last - first + 1);
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    Refuse("is not a decimal integer");
  }
  long long count = 0;
  for (char c : digits) {
    count = count * 10 + (c - '0');
    if (count > KestrovaAds::kMaxNativePopupCount) break;
  }
  if (negative && count != 0) Refuse("is negative");
  if (count > KestrovaAds::kMaxNativePopupCount) {
    Refuse(("is larger than " + std::to_string(KestrovaAds::kMaxNativePopupCount)).c_str());
  }
  return static_cast<int>(count);
}

void ApplyPopupList(const PopupList& kind, const ElementAttributes& attributes) {
  const int count = PopupCount(attributes);
  *kind.count = count;
  const bool logged = engine::Debug::listened();
  if (logged) engine::Debug::Log(kind.countLog + std::to_string(count));
  // New arrays of that many entries, each empty unless the document gives it, written over
  // the old ones so that the texts of the last document lend their storage.
  kind.names->resize(static_cast<std::size_t>(count));
  kind.links->resize(static_cast<std::size_t>(count));
  std::string line;  // one buffer for every entry's log line
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    Text& nameEntry = (*kind.names)[at];
    Text& linkEntry = (*kind.links)[at];
    if (const std::optional<std::string_view> name = attributes.PopupName(at)) {
      SetText(nameEntry, *name);
      if (logged) {
        line.assign("NativeGameNamePopupList[").append(std::to_string(i)).append("] = ");
        engine::Debug::Log(line.append(*name));
      }
    } else {
      nameEntry.reset();
    }
    if (const std::optional<std::string_view> link = attributes.PopupLink(at)) {
      SetText(linkEntry, *link);
      if (logged) {
        line.assign("NativeGameLinkPopupList[").append(std::to_string(i)).append("] = ");
        engine::Debug::Log(line.append(*link));
      }
    } else {
      linkEntry.reset();
    }
  }
  if (count > 0) {
    const auto r = static_cast<std::size_t>(ReaderRandom::Below(count));
    *kind.pickedURL = (*kind.links)[r];
    *kind.pickedName = (*kind.names)[r];
    if (kind.logPick && logged) {
      engine::Debug::Log("TTTTTTTTTTTTTTTTTTTT   " + kind.pickedName->value_or(""));
    }
  }
}

// ---- Full-screen pacing -------------------------------------------------------------------

// A pacing value: a plain non-negative decimal number ("90", "2.5"), whole for a count; 0 when
// the attribute is absent. Anything else refuses the document, naming the attribute.
double PacingNumber(const ElementAttributes& attributes, AttributeName attribute, bool whole,
                    double largest) {
  const std::optional<std::string_view> value = attributes.Find(attribute);
  if (!value) return 0.0;
  const std::string_view text = *value;
  const auto Refuse = [&](const std::string& what) {
    throw DocumentError(std::string(attribute.text), "attribute \"" + std::string(attribute.text) +
                                                         "\" " + what + ": \"" + std::string(text) +
                                                         "\"");
  };
  std::size_t i = 0;
  double number = 0.0;
  bool digits = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    number = number * 10.0 + (text[i] - '0');
    digits = true;
  }
  if (!whole && i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10.0) {
      number += (text[i] - '0') * scale;
      digits = true;
    }
  }
  if (!digits || i != text.size()) {
    Refuse(whole ? "is not a whole number" : "is not a number of seconds");
  }
  if (number > largest) Refuse("is larger than " + std::to_string(static_cast<long long>(largest)));
  return number;
}

constexpr double kMaxPacingSeconds = 24.0 * 60 * 60;
constexpr double kMaxSessionCap = 100000;

void ApplyPacing(const ElementAttributes& attributes) {
  AdIDs::State& ids = AdIDs::state;
  ids.FullScreenIntervalSeconds =
      PacingNumber(attributes, "AD_FullScreenInterval", false, kMaxPacingSeconds);
  ids.FullScreenFirstDelaySeconds =
      PacingNumber(attributes, "AD_FullScreenFirstDelay", false, kMaxPacingSeconds);
  ids.FullScreenSessionCap =
      static_cast<int>(PacingNumber(attributes, "AD_FullScreenSessionCap", true, kMaxSessionCap));
}

// ---- Flags, texts, orders ------------------------------------------------------------------

enum class SettingKind { Flag, Text, OverrideFlag, RequiredFlag, Action };

struct SettingRow {
  SettingKind kind;
  AttributeName attribute;  // "" for actions
  bool* flag = nullptr;
  Text* text = nullptr;
  const char* defaultText = nullptr;
  bool defaultFlag = false;
  unsigned stages = kShippedAndGlobal;
  void (*action)(const ElementAttributes&) = nullptr;
};

constexpr SettingRow Flag(AttributeName attribute, bool* field, bool byDefault,
                          unsigned stages = kShippedAndGlobal) {
  return {SettingKind::Flag, attribute, field, nullptr, nullptr, byDefault, stages};
}
constexpr SettingRow TextRow(AttributeName attribute, Text* field, const char* byDefault,
                             unsigned stages = kShippedAndGlobal) {
  return {SettingKind::Text, attribute, nullptr, field, byDefault, false, stages};
}
constexpr SettingRow Action(void (*action)(const ElementAttributes&)) {
  return {SettingKind::Action, "", nullptr, nullptr, nullptr, false, kShippedAndGlobal, action};
}

void LogNativeLocalFlag(const ElementAttributes&) {
  if (!engine::Debug::listened()) return;
  engine::Debug::Log(std::string(" - - - - - -  -NativeLocalFlag    - - - -- - - - - -    ") +
                     (K::state.NativeLocalFlag ? "True" : "False"));
}

void ApplyLocalPopupList(const ElementAttributes& attributes) {
  if (K::state.NativeLocalFlag) ApplyPopupList(kLocalPopupList, attributes);
}

struct OrderRow {
  int mpId;
  AttributeName attribute;
  const char* byDefault;
};

constexpr OrderRow kOrderRows[] = {
    {0, "SelectionAdOrder", "fb,admob,unityad,chartboost,ironsource,applovin"},
    {1, "GpAdOrder", "fb,admob,unityad,chartboost,ironsource,applovin"},
    {2, "ExitAdOrder", "fb,unityad,chartboost,ironsource,applovin"},
    {3, "BannerAdOrder", "admob,fb,applovin,unity"},
    {4, "RewardVideoAdOrder", "admob,fb,unityad,chartboost,ironsource,applovin"},
    {5, "NativeAdOrderLoading", "fb,admob"},
    {6, "NativeAdOrder", "fb,admob"},
    {7, "NativeAdOrderPanal", "fb,admob"},
    {8, "SplashAdOrder", "startapp,fb,admob,unityad,chartboost,ironsource,applovin"},
};

// The placements the rows re-set, as bits.
constexpr unsigned kOrderPlacements = [] {
  unsigned bits = 0;
  for (const OrderRow& row : kOrderRows) bits |= 1u << row.mpId;
  return bits;
}();

// The same as setdata_orderstring for each row in turn: every entry of a re-set placement
// leaves its place, and the new entries follow the others in row order. Done as one pass that
// writes the new entries over the old ones, so a document that keeps its orders allocates
// nothing and the table is walked once instead of once per placement.
void ApplyOrders(const ElementAttributes& attributes) {
  auto& entries = K::state.ni.idnetowrk.adnetwork;
  const auto next = std::remove_if(entries.begin(), entries.end(), [](const ADNetwork& entry) {
    return entry.mp_id >= 0 && entry.mp_id < 32 && ((kOrderPlacements >> entry.mp_id) & 1u) != 0;
  });
  auto at = static_cast<std::size_t>(next - entries.begin());
  for (const OrderRow& row : kOrderRows) {
    const std::string_view text = attributes.Find(row.attribute).value_or(row.byDefault);
    int position = 0;
    std::size_t start = 0;
    while (true) {
      const std::size_t comma = text.find(',', start);
      const std::string_view piece = text.substr(
          start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
      if (at < entries.size()) {
        ADNetwork& entry = entries[at];
        entry.mp_id = row.mpId;
        CopyText(entry.network_adname, piece);
        entry.netowrk_adorder = position;
      } else {
        K::state.ni.addata(row.mpId, std::string(piece), position);
      }
      ++at;
      ++position;
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  }
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at), entries.end());
}

const SettingRow kSettingRows[] = {
    // Switches.
    Flag("FBLoadingFill", &K::state.FBloadingFill, false),
    Flag("FBPanelFill", &K::state.FBpanelFill, false),
    Flag("FBSplashFill", &K::state.FBSplashFill, false),
    Flag("AD_RoundRobin", &K::state.Ad_RoundRobin, false),
    Flag("AD_BigBanner", &K::state.AdmobBigBanner, false),
    Flag("AD_BigBannerSplash", &K::state.AdmobBigBannerSplash, true),
    Flag("AD_BigBannerLoading", &K::state.AdmobBigBannerLoading, true),
    Flag("AD_BigBannerPanel", &K::state.AdmobBigBannerPanel, true),
    Flag("AD_BannerRoundRobin", &K::state.BannerAd_RoundRobin, false),
    Flag("AD_DailyReward", &K::state.AD_DailyRewardFlag, false),
    Flag("AD_FullScreenHome", &K::state.AD_FullScreenHomeFlag, false),
    Flag("AD_WelComeReward", &K::state.AD_WellcomeRewardFlag, false),
    Flag("DisableStartApp", &K::state.AD_DisableStartApp, false),
    // Local popup switch (global document only), then the local popup list.
    Flag("LocalNativePopup", &K::state.NativeLocalFlag, true, kGlobal),
    Action(LogNativeLocalFlag),
    Action(ApplyLocalPopupList),
    // Popup texts.
    TextRow("NativeTitle", &AdIDs::state.NativeTitle, "New Game Available"),
    TextRow("NativeBodyText", &AdIDs::state.NativeBodyText,
            "Do you want to download a new version ?"),
    // Home popup and pacing (global document only).
    Flag("AD_NativePopup", &K::state.AD_NativePopupFlag, false, kGlobal),
    TextRow("adDelay", &AdIDs::state.AdDelayValue, "1", kGlobal),
    // Full-screen pacing (shipped and global documents; absent is no limit).
    Action(ApplyPacing),
    // More switches.
    Flag("AD_VideoRoundRobin", &K::state.VideoAd_RoundRobin, false),
    Flag("RatePanelMainD", &K::state.RatePanelMainD, false),
    Flag("FBLevelFill", &K::state.FBLevelFill, false),
    Flag("FBPauseFill", &K::state.FBPauseFill, false),
    Flag("FBSucessFill", &K::state.FBSucessFill, false),
    Flag("FBFailFill", &K::state.FBFailFill, false),
    Flag("FBExitFill", &K::state.FBExitFill, false),
    Flag("FBClickFill", &K::state.FBClickFill, false),
    // Click-fill texts.
    TextRow("FBClickFillAdjust", &K::state.FBClickFillAdjustSplash, "-1"),
    TextRow("FBClickFillAdjustPanal", &K::state.FBClickFillAdjustPanal, "-1"),
    TextRow("FBClickFillAdjustLoading", &K::state.FBClickFillAdjustLoading, "-1"),
    // Placement orders.
    Action(ApplyOrders),
    // Remaining switches.
    Flag("FBClickLoadingFill", &K::state.FBClickLoadingFill, false),
    Flag("FBClickPanelFill", &K::state.FBClickPanelFill, false),
    Flag("FBDelayFill", &K::state.FBDelayFill, true),
    Flag("FBDelayLoadingFill", &K::state.FBDelayLoadingFill, true),
    Flag("FBDelayPanelFill", &K::state.FBDelayPanelFill, true),
    Flag("FB_BtnInterActableFill", &K::state.FBBtnInteractableFill, true),
    {SettingKind::OverrideFlag, "OverrideFlag", &K::state.OverrideFlag},
    {SettingKind::RequiredFlag, "ADMobFill", &K::state.AdmobFill},
};

void ApplyOverrideFlag(std::optional<std::string_view> value, bool& field) {
  if (!value) {
    engine::Debug::Log("OverrideFlag attribute not found");
    field = false;
  } else if (value->empty()) {
    engine::Debug::Log("OverrideFlag attribute have no value");
    field = false;
  } else if (ContainsAny(*value, "tT")) {
    field = true;
  } else if (ContainsAny(*value, "fF")) {
    field = false;
  }
}

void ApplySettings(const ElementAttributes& attributes, unsigned stage) {
  for (const SettingRow& row : kSettingRows) {
    if ((row.stages & stage) == 0) continue;
    const std::optional<std::string_view> value =
        row.attribute.text.empty() ? std::nullopt : attributes.Find(row.attribute);
    switch (row.kind) {
      case SettingKind::Flag:
        *row.flag = value ? FlagValue(*value) : row.defaultFlag;
        break;
      case SettingKind::Text:
        SetText(*row.text, value.value_or(row.defaultText));
        break;
      case SettingKind::OverrideFlag:
        ApplyOverrideFlag(value, *row.flag);
        break;
      case SettingKind::RequiredFlag:
        *row.flag = FlagValue(attributes.Required(row.attribute));
        break;
      case SettingKind::Action:
        row.action(attributes);
        break;
    }
  }
}

// ---- Back-fill switch and cross-promotion text ---------------------------------------------

struct PackageRow {
  AttributeName attribute;
  Text* field;
};

const PackageRow kPackageRows[] = {
    {"PackageA", &K::state.PackageA}, {"PackageB", &K::state.PackageB},
    {"PackageC", &K::state.PackageC}, {"PackageD", &K::state.PackageD},
    {"PackageE", &K::state.PackageE}, {"PackageF", &K::state.PackageF},
    {"PackageG", &K::state.PackageG}, {"PackageH", &K::state.PackageH},
    {"PackageI", &K::state.PackageI}, {"PackageJ", &K::state.PackageJ},
};
constexpr std::size_t kCrossPromoPackages = 5;

// Returns the "BackFillEnabled" text, which decides whether the promotion block runs.
std::string_view ApplyBackFill(const ElementAttributes& attributes, XML stage) {
  const std::string_view value = attributes.Required("BackFillEnabled");
  if (ContainsAny(value, "tT")) {
    K::state.isBackFilledEnabled = true;
  } else if (ContainsAny(value, "nN")) {
    K::state.isBackFilledEnabled = false;
  } else {
    // A global document's unclear value keeps what the account document switched on.
    K::state.isBackFilledEnabled = stage == XML::Global && K::state.isBackFilledEnabled;
  }
  // Every part is fetched first, so a missing one leaves the text as it was.
  std::string_view parts[kCrossPromoPackages];
  for (std::size_t i = 0; i < kCrossPromoPackages; ++i) {
    parts[i] = attributes.Required(kPackageRows[i].attribute);
  }
  std::string& joined = K::state.CrossPromoPackages ? *K::state.CrossPromoPackages
                                                    : K::state.CrossPromoPackages.emplace();
  joined.assign(parts[0]);
  for (std::size_t i = 1; i < kCrossPromoPackages; ++i) joined.append(1, '*').append(parts[i]);
  return value;
}

// ---- Promotion block -----------------------------------------------------------------------

struct LinkList {
  std::vector<std::string>* list;
  AttributeName attributes[10];
};

const LinkList kGifLinks{&K::state.arlistgif,
                         {"GICONUR", "GICONUR_A", "GICONUR_B", "GICONUR_C", "GICONUR_D",
                          "GICONUR_E", "GICONUR_F", "GICONUR_G", "GICONUR_H", "GICONUR_I"}};
const LinkList kFullScreenLinks{
    &K::state.arlistfullinster,
    {"FullInsterUR_A", "FullInsterUR_B", "FullInsterUR_C", "FullInsterUR_D", "FullInsterUR_E",
     "FullInsterUR_F", "FullInsterUR_G", "FullInsterUR_H", "FullInsterUR_I", "FullInsterUR_J"}};
const LinkList kIconLinks{&K::state.arlist,
                          {"PackageA", "PackageB", "PackageC", "PackageD", "PackageE", "PackageF",
                           "PackageG", "PackageH", "PackageI", "PackageJ"}};

// Keeps the links of promoted games that are not installed (every link off Android, where no
// game counts as installed). The list is cleared and refilled in place, so the strings of the
// last document are reused; GUR ends holding the last link examined.
void ApplyLinkList(const LinkList& links, const ElementAttributes& attributes) {
  std::vector<std::string>& list = *links.list;
  const bool android = engine::Application::platform() == engine::RuntimePlatform::Android;
  std::size_t kept = 0;
  std::optional<std::string_view> examined;
  for (const AttributeName& attribute : links.attributes) {
    const std::optional<std::string_view> found = attributes.Find(attribute);
    if (!found) continue;
    examined = found;
    const std::string_view value = *found;
    std::optional<std::string_view> name;
    try {
      name = ProductNameOf(value);
    } catch (const DocumentError& error) {
      K::state.GUR.assign(value);
      list.resize(kept);
      const std::string attributeName(attribute.text);
      throw DocumentError(attributeName, "attribute \"" + attributeName + "\": " + error.what());
    }
    if (!name || (android && KestrovaAds::isapppresent(*name))) continue;
    if (kept < list.size()) {
      CopyText(list[kept], value);
    } else {
      list.emplace_back(value);
    }
    ++kept;
  }
  if (examined) CopyText(K::state.GUR, *examined);
  list.resize(kept);
}

void ApplyPromotions(const ElementAttributes& attributes) {
  engine::Debug::Log("NativeGameLinkPopupList    - - - - -XML AGlobal - - - - - - ");
  ApplyPopupList(kBackFillPopupList, attributes);
  for (const PackageRow& row : kPackageRows) {
    SetText(*row.field, attributes.Required(row.attribute));
  }
  ApplyLinkList(kGifLinks, attributes);
  ApplyLinkList(kFullScreenLinks, attributes);
  if (engine::Application::platform() == engine::RuntimePlatform::Android) {
    ApplyLinkList(kIconLinks, attributes);
  } else {
    for (std::size_t i = 0; i < K::state.arrpackages.size(); ++i) {
      K::state.arrpackages[i] = *kPackageRows[i].field;
    }
  }
}

// ---- Links and analytics key ---------------------------------------------------------------

struct LinkRow {
  AttributeName attribute;
  std::string* field;
};

const LinkRow kLinkRows[] = {
    {"DN", &AGameUtils::state.MORE_APPS_DN},
    {"FlurryID", &AGameUtils::state.FLURRY_ID},
    {"UR", &K::state.UR},
    {"AUR", &K::state.AUR},
};

void ApplyLinks(const ElementAttributes& attributes) {
  for (const LinkRow& row : kLinkRows) CopyText(*row.field, attributes.Required(row.attribute));
}

// ---- Stage epilogue ------------------------------------------------------------------------

// Stage events reach the analytics services at the start of the next frame, the way their SDKs
// queue events, so reading a document writes no analytics journal.
void QueueStageEvent(const char* name) {
  std::vector<const char*>& pending = K::state.pendingStageEvents;
  if (pending.empty()) {
    auto id = std::make_shared<int>(0);
    *id = engine::FrameHooks::Add([id](bool) {
      engine::FrameHooks::Remove(*id);
      std::vector<const char*> due;
      due.swap(K::state.pendingStageEvents);
      for (const char* event : due) services::ReportEvent(event);
    });
  }
  pending.push_back(name);
}

void FinishStage() {
  if (K::state.xmltype == XML::Global) {
    engine::Debug::Log("Globalxml type complete");
    QueueStageEvent("OnlineGame XML Available");
  }
  if (K::state.xmltype == XML::Local) {
    K::state.xmltype = XML::AGlobal;
    engine::Debug::Log("localadscomplete");
    QueueStageEvent("InGame XML Available");
  } else if (K::state.xmltype == XML::AGlobal && K::state.isadIDS_loadcounter != 0) {
    K::state.xmltype = XML::Global;
    K::state.isadIDS_loadcounter = 0;
    K::state.kestrovaAdsSdk_initialized = false;
    engine::Debug::Log("Acount type complete");
    QueueStageEvent("Account XML Available");
  }
  if (UtilsOrvSdk::state.isDebugOn) UtilsOrvSdk::Log(K::state.CrossPromoPackages.value_or(""));
}

const char* StageBanner(XML stage) {
  switch (stage) {
    case XML::Local:
      return "- - - - - - - - - - Reading local XML - - - - - - - - - -";
    case XML::AGlobal:
      return "- - - - - - - - - - Reading account XML - - - - - - - - - -";
    case XML::Global:
      return "- - - - - - - - - - Reading global XML - - - - - - - - - -";
  }
  return "";
}

}  // namespace

bool IsSwitchAttribute(std::string_view name) {
  // The back-fill switch is read apart from the table, as it decides the promotions block.
  if (name == "BackFillEnabled") return true;
  return std::any_of(
      std::begin(kSettingRows), std::end(kSettingRows), [name](const SettingRow& row) {
        return (row.kind == SettingKind::Flag || row.kind == SettingKind::OverrideFlag ||
                row.kind == SettingKind::RequiredFlag) &&
               row.attribute.text == name;
      });
}

void KestrovaAds::getIDs() {
  engine::Debug::Log(StageBanner(K::state.xmltype));
  for (std::size_t i = 0; i < state.xmlObj.count(); ++i) {
    const ElementAttributes& attributes = state.xmlObj.element(i);
    const XML stage = K::state.xmltype;
    const unsigned bit = StageBit(stage);
    if ((bit & kShippedAndGlobal) != 0) {
      ApplyIdentifiers(attributes);
      ApplySettings(attributes, bit);
    }
    const std::string_view backFill = ApplyBackFill(attributes, stage);
    if ((bit & (kAGlobal | kGlobal)) != 0 && ContainsAny(backFill, "tT")) {
      ApplyPromotions(attributes);
    }
    if ((bit & kShippedAndGlobal) != 0) ApplyLinks(attributes);
    FinishStage();
  }
  InitializeAllAdNetworks();
}

}  // namespace OrvAdSdk
