// ElementAttributes: the attributes of one "IDs" element, filed one by one as the document is
// read, each value straight into the row of its name, so the reader's couple of hundred lookups
// are array reads. While filing it refuses a repeated attribute name, which a conforming XML
// reader refuses.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace OrvAdSdk {

// Every attribute name the document reader reads, identifiers first, in the order the format
// lists them. The popup entries ("NativeGameName0", "NativeURL0", ...) are numbered and have
// rows of their own (ElementAttributes::PopupName, PopupLink).
inline constexpr std::string_view kDocumentAttributes[] = {"IronSource",
                                                           "AppLovin",
                                                           "AdmobBanner",
                                                           "AdmobBigBanner",
                                                           "AdmobPanalBigBanner",
                                                           "AdmobLoadingBigBanner",
                                                           "AdmobNormalBanner",
                                                           "AdmobInter",
                                                           "LeadboltAppTrackerID",
                                                           "HeyZapPublisherKey",
                                                           "FlurryID",
                                                           "GoogleAnalyticsID",
                                                           "UnityAdID",
                                                           "StartApp",
                                                           "FBAnalyticID",
                                                           "FBNativeID",
                                                           "FBInterestialID",
                                                           "FBBannerID",
                                                           "ADmobnative",
                                                           "AdmobVideo",
                                                           "CBAppID",
                                                           "CBSignatureID",
                                                           "FBVideoID",
                                                           "FBVideoID_AllID",
                                                           "FBVideoID_CustomID",
                                                           "FBNativeLoadingID",
                                                           "FBNativeExitID",
                                                           "FBNativeFailID",
                                                           "FBNativePauseID",
                                                           "FBNativeSuccessID",
                                                           "FBNativeFullScreenID",
                                                           "FBNative_AllID",
                                                           "FBNative_Loading_AllID",
                                                           "FBNative_Exit_AllID",
                                                           "FBNative_Fail_AllID",
                                                           "FBNative_Pause_AllID",
                                                           "FBNative_Success_AllID",
                                                           "FBNative_CustomID",
                                                           "FBNative_Loading_CustomID",
                                                           "FBNative_Exit_CustomID",
                                                           "FBNative_Fail_CustomID",
                                                           "FBNative_Pause_CustomID",
                                                           "FBNative_Success_CustomID",
                                                           "FBInterestial_CustomID",
                                                           "FBInterestial_AllID",
                                                           "FBInterestial_ExitID",
                                                           "FBInterestial_Exit_AllID",
                                                           "FBInterestial_Exit_CustomID",
                                                           "FBInterestial_PanelID",
                                                           "FBInterestial_Panel_AllID",
                                                           "FBInterestial_Panel_CustomID",
                                                           "AdmobInter_Custom",
                                                           "AdmobInter_High",
                                                           "FBLoadingFill",
                                                           "FBPanelFill",
                                                           "FBSplashFill",
                                                           "AD_RoundRobin",
                                                           "AD_BigBanner",
                                                           "AD_BigBannerSplash",
                                                           "AD_BigBannerLoading",
                                                           "AD_BigBannerPanel",
                                                           "AD_BannerRoundRobin",
                                                           "AD_DailyReward",
                                                           "AD_FullScreenHome",
                                                           "AD_WelComeReward",
                                                           "DisableStartApp",
                                                           "LocalNativePopup",
                                                           "NativePopupCount",
                                                           "NativeTitle",
                                                           "NativeBodyText",
                                                           "AD_NativePopup",
                                                           "adDelay",
                                                           "AD_FullScreenInterval",
                                                           "AD_FullScreenFirstDelay",
                                                           "AD_FullScreenSessionCap",
                                                           "AD_VideoRoundRobin",
                                                           "RatePanelMainD",
                                                           "FBLevelFill",
                                                           "FBPauseFill",
                                                           "FBSucessFill",
                                                           "FBFailFill",
                                                           "FBExitFill",
                                                           "FBClickFill",
                                                           "FBClickFillAdjust",
                                                           "FBClickFillAdjustPanal",
                                                           "FBClickFillAdjustLoading",
                                                           "SelectionAdOrder",
                                                           "GpAdOrder",
                                                           "ExitAdOrder",
                                                           "BannerAdOrder",
                                                           "RewardVideoAdOrder",
                                                           "NativeAdOrderLoading",
                                                           "NativeAdOrder",
                                                           "NativeAdOrderPanal",
                                                           "SplashAdOrder",
                                                           "FBClickLoadingFill",
                                                           "FBClickPanelFill",
                                                           "FBDelayFill",
                                                           "FBDelayLoadingFill",
                                                           "FBDelayPanelFill",
                                                           "FB_BtnInterActableFill",
                                                           "OverrideFlag",
                                                           "ADMobFill",
                                                           "BackFillEnabled",
                                                           "PackageA",
                                                           "PackageB",
                                                           "PackageC",
                                                           "PackageD",
                                                           "PackageE",
                                                           "PackageF",
                                                           "PackageG",
                                                           "PackageH",
                                                           "PackageI",
                                                           "PackageJ",
                                                           "GICONUR",
                                                           "GICONUR_A",
                                                           "GICONUR_B",
                                                           "GICONUR_C",
                                                           "GICONUR_D",
                                                           "GICONUR_E",
                                                           "GICONUR_F",
                                                           "GICONUR_G",
                                                           "GICONUR_H",
                                                           "GICONUR_I",
                                                           "FullInsterUR_A",
                                                           "FullInsterUR_B",
                                                           "FullInsterUR_C",
                                                           "FullInsterUR_D",
                                                           "FullInsterUR_E",
                                                           "FullInsterUR_F",
                                                           "FullInsterUR_G",
                                                           "FullInsterUR_H",
                                                           "FullInsterUR_I",
                                                           "FullInsterUR_J",
                                                           "DN",
                                                           "UR",
                                                           "AUR"};

// Whether the document reader takes the attribute as an on/off switch (its "t"s make it true).
// Defined beside the reader's table of settings.
[[nodiscard]] bool IsSwitchAttribute(std::string_view name);
inline constexpr std::size_t kDocumentAttributeCount = std::size(kDocumentAttributes);

// Attribute names are short and share long prefixes ("FBNative_..."), so the length and the
// first and last eight bytes tell them apart.
constexpr std::uint64_t HashAttributeName(std::string_view name) {
  const std::size_t n = name.size() < 8 ? name.size() : 8;
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  if (n == 8 && !std::is_constant_evaluated() && std::endian::native == std::endian::little) {
    // The same little-endian words as the loop below, in two fixed-size loads (a copy of
    // variable length into the words would stall the loads that follow it).
    std::memcpy(&head, name.data(), 8);
    std::memcpy(&tail, name.data() + name.size() - 8, 8);
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      head |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
      tail |= std::uint64_t{static_cast<unsigned char>(name[name.size() - n + i])} << (8 * i);
    }
  }
  // The finaliser of MurmurHash3, so every input bit reaches the low bits the table uses.
  std::uint64_t hash = head ^ (tail * 0x9E3779B97F4A7C15ull) ^ name.size();
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDull;
  hash ^= hash >> 33;
  hash *= 0xC4CEB9FE1A85EC53ull;
  return hash ^ (hash >> 33);
}

namespace detail {

// Name to row, made at compile time: open addressing over three times as many slots as names,
// so a lookup settles in one or two probes, almost always on the stored hash alone.
struct AttributeTable {
  static constexpr std::size_t kSlots = 512;
  static constexpr std::uint16_t kEmpty = 0xFFFF;
  std::array<std::uint16_t, kSlots> row{};
  std::array<std::uint64_t, kSlots> hash{};

  static constexpr AttributeTable Make() {
    AttributeTable table;
    table.row.fill(kEmpty);
    for (std::size_t r = 0; r < kDocumentAttributeCount; ++r) {
      const std::uint64_t h = HashAttributeName(kDocumentAttributes[r]);
      std::size_t slot = h & (kSlots - 1);
      while (table.row[slot] != kEmpty) slot = (slot + 1) & (kSlots - 1);
      table.row[slot] = static_cast<std::uint16_t>(r);
      table.hash[slot] = h;
    }
    return table;
  }

  // The row of a name, or kDocumentAttributeCount for a name the reader never reads.
  [[nodiscard]] constexpr std::size_t RowOf(std::string_view name) const {
    const std::uint64_t h = HashAttributeName(name);
    for (std::size_t slot = h & (kSlots - 1); row[slot] != kEmpty;
         slot = (slot + 1) & (kSlots - 1)) {
      if (hash[slot] == h && SameName(kDocumentAttributes[row[slot]], name)) return row[slot];
    }
    return kDocumentAttributeCount;
  }

  // Names are short: compared eight bytes at a time in line, without a library call.
  static constexpr bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (std::is_constant_evaluated() || a.size() < 8) return a == b;
    std::size_t i = 0;
    for (; i + 8 <= a.size(); i += 8) {
      std::uint64_t x, y;
      std::memcpy(&x, a.data() + i, 8);
      std::memcpy(&y, b.data() + i, 8);
      if (x != y) return false;
    }
    std::uint64_t x, y;
    std::memcpy(&x, a.data() + a.size() - 8, 8);
    std::memcpy(&y, b.data() + b.size() - 8, 8);
    return x == y;
  }
};
static_assert(kDocumentAttributeCount * 3 <= AttributeTable::kSlots);

inline constexpr AttributeTable kAttributeTable = AttributeTable::Make();

// The row of a name the reader reads; the empty name (rows that read no attribute) has the
// always-empty row kDocumentAttributeCount.
consteval std::size_t RequireRow(std::string_view name) {
  const std::size_t row = kAttributeTable.RowOf(name);
  if (name.empty()) return kDocumentAttributeCount;
  // Not a constant expression, so a name missing from kDocumentAttributes fails to compile.
  if (row == kDocumentAttributeCount) throw "attribute name not in kDocumentAttributes";
  return row;
}

}  // namespace detail

// A name the reader reads, with its row found at compile time.
struct AttributeName {
  consteval AttributeName(const char* name) : text(name), row(detail::RequireRow(name)) {}

  std::string_view text;
  std::size_t row;
};

class ElementAttributes {
 public:
  // Popup entries are read up to this number ("NativePopupCount" is at most 1000).
  static constexpr std::size_t kMaxPopupEntries = 1000;

  // The attributes as given, in document order.
  using Given = std::vector<std::pair<std::string_view, std::string_view>>;

  // Starts a new element, keeping the storage of the last one. With `given`, every attribute
  // filed is also appended there as given.
  void Clear(Given* given = nullptr);
  // Files one attribute as written in the document. Throws DocumentError for a name the element
  // has given before (naming the first repetition in document order).
  void Add(std::string_view name, std::string_view value);
  // The name the element is most likely to give next, as documents list their attributes in the
  // format's order ("" past the last one); AddExpected files its value.
  [[nodiscard]] std::string_view ExpectedName() const {
    return expected_ < kDocumentAttributeCount ? kDocumentAttributes[expected_]
                                               : std::string_view();
  }
  void AddExpected(std::string_view value);
  // Throws DocumentError for the attribute `name`, whose value holds a control character, or
  // for an earlier repetition of a name.
  [[noreturn]] void RefuseControl(std::string_view name) const;
  // Ends the element: throws DocumentError for any repeated name not reported yet.
  void Finish() const;

  // The value as written, or none when the attribute is absent.
  [[nodiscard]] std::optional<std::string_view> Find(const AttributeName& name) const {
    const std::string_view value = values_[name.row];
    if (value.data() == nullptr) return std::nullopt;
    return value;
  }
  // The value as written; throws DocumentError naming the attribute when it is absent.
  [[nodiscard]] std::string_view Required(const AttributeName& name) const;
  // "NativeGameName<index>" and "NativeURL<index>", or none when absent.
  [[nodiscard]] std::optional<std::string_view> PopupName(std::size_t index) const;
  [[nodiscard]] std::optional<std::string_view> PopupLink(std::size_t index) const;

  // Whether two elements hold the same attributes with the same values.
  friend bool operator==(const ElementAttributes& a, const ElementAttributes& b);

 private:
  // The slot for a numbered popup entry, or nullptr when the name is not one.
  std::string_view* PopupSlot(std::string_view name);
  // Throws for the first name that the element repeats among those the reader never reads, up
  // to `count` of them.
  void CheckOtherNames(std::size_t count) const;

  // A value whose data is null is absent; the last row stays absent.
  std::array<std::string_view, kDocumentAttributeCount + 1> values_{};
  std::vector<std::string_view> popupNames_;
  std::vector<std::string_view> popupLinks_;
  std::vector<std::string_view> others_;  // names the reader never reads, for the repeat check
  mutable std::vector<std::string_view> sorted_;
  std::size_t expected_ = 0;  // the row after the last one filed
  Given* given_ = nullptr;
};

}  // namespace OrvAdSdk
