// Switches, texts, placement orders, the override flag and the back-fill switch.
#include <gtest/gtest.h>

#include "adsdk/document_error.hpp"
#include "tests/adsdk/config_fixture.hpp"

namespace adsdk_test {
namespace {

using OrvAdSdk::AdIDs;
using OrvAdSdk::DocumentError;
using OrvAdSdk::KestrovaAds;
using K = OrvAdSdk::KestrovaAds;

// Ties one document attribute to the field it sets. The switch test walks these rows, so a new
// switch gets the full set of checks by adding a row.
struct FlagRow {
  const char* attribute;
  // Points into the static state object. Assigning a fresh state replaces the values in place, so
  // the pointer stays valid.
  bool* field;
  // The value the field must take when the attribute is absent, whatever it held before.
  bool byDefault;
  // True when only the global document reads the attribute; the shipped document must then leave
  // the field as it is.
  bool globalOnly;
};

// Attribute and field names are matched as spelled on each side, even where they differ, as in
// "AD_WelComeReward" and AD_WellcomeRewardFlag.
const FlagRow kFlagRows[] = {
    {"FBLoadingFill", &K::state.FBloadingFill, false, false},
    {"FBPanelFill", &K::state.FBpanelFill, false, false},
    {"FBSplashFill", &K::state.FBSplashFill, false, false},
    {"AD_RoundRobin", &K::state.Ad_RoundRobin, false, false},
    {"AD_BigBanner", &K::state.AdmobBigBanner, false, false},
    {"AD_BigBannerSplash", &K::state.AdmobBigBannerSplash, true, false},
    {"AD_BigBannerLoading", &K::state.AdmobBigBannerLoading, true, false},
    {"AD_BigBannerPanel", &K::state.AdmobBigBannerPanel, true, false},
    {"AD_BannerRoundRobin", &K::state.BannerAd_RoundRobin, false, false},
    {"AD_DailyReward", &K::state.AD_DailyRewardFlag, false, false},
    {"AD_FullScreenHome", &K::state.AD_FullScreenHomeFlag, false, false},
    {"AD_WelComeReward", &K::state.AD_WellcomeRewardFlag, false, false},
    {"DisableStartApp", &K::state.AD_DisableStartApp, false, false},
    {"LocalNativePopup", &K::state.NativeLocalFlag, true, true},
    {"AD_NativePopup", &K::state.AD_NativePopupFlag, false, true},
    {"AD_VideoRoundRobin", &K::state.VideoAd_RoundRobin, false, false},
    {"RatePanelMainD", &K::state.RatePanelMainD, false, false},
    {"FBLevelFill", &K::state.FBLevelFill, false, false},
    {"FBPauseFill", &K::state.FBPauseFill, false, false},
    {"FBSucessFill", &K::state.FBSucessFill, false, false},
    {"FBFailFill", &K::state.FBFailFill, false, false},
    {"FBExitFill", &K::state.FBExitFill, false, false},
    {"FBClickFill", &K::state.FBClickFill, false, false},
    {"FBClickLoadingFill", &K::state.FBClickLoadingFill, false, false},
    {"FBClickPanelFill", &K::state.FBClickPanelFill, false, false},
    {"FBDelayFill", &K::state.FBDelayFill, true, false},
    {"FBDelayLoadingFill", &K::state.FBDelayLoadingFill, true, false},
    {"FBDelayPanelFill", &K::state.FBDelayPanelFill, true, false},
    {"FB_BtnInterActableFill", &K::state.FBBtnInteractableFill, true, false},
};

TEST_F(ConfigTest, EverySwitchFollowsTheFlagRuleAndItsDefault) {
  // What counts is a "t" in either case, anywhere in the text: "not set" turns a switch on, while
  // "1" and "yes" turn it off.
  const std::pair<const char*, bool> values[] = {{"true", true},   {"True", true},   {"TRUE", true},
                                                 {"false", false}, {"1", false},     {"yes", false},
                                                 {"", false},      {"not set", true}};
  for (const FlagRow& row : kFlagRows) {
    SCOPED_TRACE(row.attribute);
    for (const auto& [text, expected] : values) {
      SCOPED_TRACE(text);
      *row.field = !expected;
      // The field holds the opposite of the expected value at this point, so a reader that skips
      // the attribute fails the check below.
      ApplyAt(XML::Global, Document({With(RequiredElement(), {{row.attribute, text}})}));
      EXPECT_EQ(*row.field, expected);
    }
    *row.field = !row.byDefault;
    ApplyAt(XML::Global, Document({RequiredElement()}));
    EXPECT_EQ(*row.field, row.byDefault) << "absent gives the default";
    // Global-only switches are left alone by the shipped document.
    *row.field = !row.byDefault;
    // "set" contains a "t" and would turn the switch on if read. LocalNativePopup, on by default,
    // was just put to false and has to stay false, as this stage does not read it.
    ApplyAt(XML::Local, Document({With(RequiredElement(), {{row.attribute, "set"}})}));
    EXPECT_EQ(*row.field, row.globalOnly ? !row.byDefault : true);
  }
}

TEST_F(ConfigTest, AdmobFillIsRequiredAndFollowsTheFlagRule) {
  // ADMobFill is kept out of the table above because it has no default. "False" has no "t" and
  // turns it off.
  ApplyAt(XML::Local, Document({With(RequiredElement(), {{"ADMobFill", "False"}})}));
  EXPECT_FALSE(K::state.AdmobFill);
  // FBDelayFill defaults to on, so seeing it change from false to true after the error proves that
  // its row was applied before ADMobFill was found missing.
  K::state.FBDelayFill = false;
  try {
    ApplyAt(XML::Global, Document({Without(RequiredElement(), {"ADMobFill"})}));
    FAIL() << "expected an error";
  } catch (const DocumentError& error) {
    EXPECT_EQ(error.attribute(), "ADMobFill");
  }
  EXPECT_TRUE(K::state.FBDelayFill) << "rows before the missing one stay applied";
}

TEST_F(ConfigTest, OverrideFlagCases) {
  struct Case {
    // No value means the attribute is left out, which differs from an empty text: both turn the
    // flag off, but each logs its own warning.
    std::optional<const char*> value;
    bool before;
    bool after;
    // A null pointer means the log is not checked for that case.
    const char* warning;
  };
  // A text with neither "t" nor "f" keeps the flag as it was, so "yes" is tried from both starting
  // values. An ordinary switch would be turned off by it.
  const Case cases[] = {
      {std::nullopt, true, false, "OverrideFlag attribute not found"},
      {"", true, false, "OverrideFlag attribute have no value"},
      {"True", false, true, nullptr},
      {"off", true, false, nullptr},  // "f" without "t"
      {"FALSE", true, false, nullptr},
      {"yes", true, true, nullptr},  // neither letter: keeps its value
      {"yes", false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.value_or("<absent>"));
    K::state.OverrideFlag = c.before;
    // Cleared for each case, so that a warning logged by the one before cannot satisfy the check.
    log->Clear();
    Element e = RequiredElement();
    if (c.value) e = With(e, {{"OverrideFlag", *c.value}});
    ApplyAt(XML::Global, Document({e}));
    EXPECT_EQ(K::state.OverrideFlag, c.after);
    if (c.warning != nullptr) {
      EXPECT_TRUE(log->Contains(c.warning));
    }
  }
}

TEST_F(ConfigTest, TextsTakeTheirDefaultsWhenAbsent) {
  ApplyAt(XML::Global, Document({RequiredElement()}));
  EXPECT_EQ(AdIDs::state.NativeTitle, "New Game Available");
  EXPECT_EQ(AdIDs::state.NativeBodyText, "Do you want to download a new version ?");
  EXPECT_EQ(AdIDs::state.AdDelayValue, "1");
  EXPECT_EQ(K::state.FBClickFillAdjustSplash, "-1");
  EXPECT_EQ(K::state.FBClickFillAdjustPanal, "-1");
  EXPECT_EQ(K::state.FBClickFillAdjustLoading, "-1");
  // The banner adjustment defaults to an empty text, unlike the other three, which default to
  // "-1".
  EXPECT_EQ(K::state.FBBannerClickFillAdjust, "");

  ApplyAt(XML::Global, Document({With(RequiredElement(), {{"NativeTitle", "T"},
                                                          {"NativeBodyText", "B"},
                                                          {"adDelay", "2.5"},
                                                          {"FBClickFillAdjust", "3"},
                                                          {"FBClickFillAdjustPanal", "4"},
                                                          {"FBClickFillAdjustLoading", "5"}})}));
  EXPECT_EQ(AdIDs::state.NativeTitle, "T");
  EXPECT_EQ(AdIDs::state.NativeBodyText, "B");
  EXPECT_EQ(AdIDs::state.AdDelayValue, "2.5");
  // The attribute without a suffix, FBClickFillAdjust, is the one that feeds the splash field.
  EXPECT_EQ(K::state.FBClickFillAdjustSplash, "3");
  EXPECT_EQ(K::state.FBClickFillAdjustPanal, "4");
  EXPECT_EQ(K::state.FBClickFillAdjustLoading, "5");

  // Pacing is read from the global document only.
  ApplyAt(XML::Local, Document({With(RequiredElement(), {{"adDelay", "9"}})}));
  // The shipped document's "9" is ignored, and the value is not put back to its default of "1"
  // either: 2.5 stays from the global document.
  EXPECT_EQ(AdIDs::state.AdDelayValue, "2.5");
}

// The order of one placement as (name, position) pairs, and the placement ids in list order.
std::vector<std::pair<std::string, int>> OrderOf(int mpId) {
  std::vector<std::pair<std::string, int>> out;
  for (const auto& entry : K::state.ni.idnetowrk.adnetwork) {
    // Takes the position stored in the entry, not its index in the list, so a wrong stored
    // position shows up even when the names are in the right order.
    if (entry.mp_id == mpId) out.emplace_back(entry.network_adname, entry.netowrk_adorder);
  }
  return out;
}

std::vector<int> PlacementSequence() {
  std::vector<int> ids;
  for (const auto& entry : K::state.ni.idnetowrk.adnetwork) {
    // Only neighbours with the same id are merged: entries with ids 0, 0, 1, 0 give 0, 1, 0. A
    // placement whose entries are scattered therefore appears more than once and fails the
    // comparison.
    if (ids.empty() || ids.back() != entry.mp_id) ids.push_back(entry.mp_id);
  }
  return ids;
}

TEST_F(ConfigTest, PlacementOrdersTakeTheirDefaultTexts) {
  ApplyAt(XML::Local, Document({RequiredElement()}));
  // Names are compared letter by letter, so placement 3 needs "unity" where the others have
  // "unityad". Placement 2 has no "admob" at all.
  const std::pair<int, std::vector<std::string>> defaults[] = {
      {0, {"fb", "admob", "unityad", "chartboost", "ironsource", "applovin"}},
      {1, {"fb", "admob", "unityad", "chartboost", "ironsource", "applovin"}},
      {2, {"fb", "unityad", "chartboost", "ironsource", "applovin"}},
      {3, {"admob", "fb", "applovin", "unity"}},
      {4, {"admob", "fb", "unityad", "chartboost", "ironsource", "applovin"}},
      {5, {"fb", "admob"}},
      {6, {"fb", "admob"}},
      {7, {"fb", "admob"}},
      {8, {"startapp", "fb", "admob", "unityad", "chartboost", "ironsource", "applovin"}},
  };
  for (const auto& [mpId, names] : defaults) {
    const auto order = OrderOf(mpId);
    // Stops the test on a size mismatch, because the loop below indexes the order by the expected
    // length.
    ASSERT_EQ(order.size(), names.size()) << mpId;
    for (std::size_t k = 0; k < names.size(); ++k) {
      // Positions start again at 0 for each placement.
      EXPECT_EQ(order[k], std::make_pair(names[k], static_cast<int>(k))) << mpId;
    }
  }
  EXPECT_EQ(PlacementSequence(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(ConfigTest, OrderTextsKeepSpacesAndEmptyNames) {
  // GpAdOrder feeds placement 1 and ExitAdOrder placement 2. The text is split at commas only, so
  // " fb" keeps its blank, and the comma at the end yields one more empty name at position 4.
  ApplyAt(XML::Local, Document({With(RequiredElement(), {{"GpAdOrder", "admob, fb,,unityad,"},
                                                         {"ExitAdOrder", ""}})}));
  EXPECT_EQ(OrderOf(1), (std::vector<std::pair<std::string, int>>{
                            {"admob", 0}, {" fb", 1}, {"", 2}, {"unityad", 3}, {"", 4}}));
  // An attribute that is present but empty does not fall back to the default order; it gives a
  // single entry with an empty name.
  EXPECT_EQ(OrderOf(2), (std::vector<std::pair<std::string, int>>{{"", 0}}));
}

TEST_F(ConfigTest, ResettingOnePlacementMovesItsEntriesToTheEnd) {
  ApplyAt(XML::Local, Document({RequiredElement()}));
  const auto before = OrderOf(1);
  // Setting an order removes the placement's old entries and appends the new ones, so placement 3
  // ends up behind 8 and the others keep their sequence.
  KestrovaAds::setdata_orderstring(3, "fb,admob");
  EXPECT_EQ(PlacementSequence(), (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 3}));
  EXPECT_EQ(OrderOf(3), (std::vector<std::pair<std::string, int>>{{"fb", 0}, {"admob", 1}}));
  EXPECT_EQ(OrderOf(1), before);
  // A whole document re-sets every placement in row order again.
  ApplyAt(XML::Global, Document({RequiredElement()}));
  // Each placement is removed and appended in turn from 0 to 8, so the sequence comes out the same
  // whatever it was before.
  EXPECT_EQ(PlacementSequence(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // The default lengths of placements 0 to 8 add up to 40. A larger size would mean that entries
  // of the earlier document were left behind.
  EXPECT_EQ(K::state.ni.idnetowrk.adnetwork.size(), 6u + 6 + 5 + 4 + 6 + 2 + 2 + 2 + 7);
}

TEST_F(ConfigTest, BackFillSwitchInEveryStage) {
  struct Case {
    XML stage;
    const char* value;
    bool before;
    bool after;
  };
  // The stages differ on "false": the global document leaves the switch as it was, so both
  // starting values are listed, whereas "no" turns it off there too. In the other two stages a
  // text without a "t" turns it off.
  const Case cases[] = {
      {XML::Local, "true", false, true},    {XML::Local, "No", true, false},
      {XML::Local, "Yes", true, false},     {XML::AGlobal, "True", false, true},
      {XML::AGlobal, "N", true, false},     {XML::AGlobal, "yes", true, false},
      {XML::Global, "false", true, true},  // the global document keeps the account's value
      {XML::Global, "false", false, false}, {XML::Global, "no", true, false},
      {XML::Global, "TRUE", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " at stage " + std::to_string(static_cast<int>(c.stage)));
    // Set for each case, because the outcome of a global "false" depends on the earlier value.
    K::state.isBackFilledEnabled = c.before;
    const Element e = c.stage == XML::AGlobal ? AccountElement() : RequiredElement();
    ApplyAt(c.stage, Document({With(e, {{"BackFillEnabled", c.value}})}));
    EXPECT_EQ(K::state.isBackFilledEnabled, c.after);
  }
}

TEST_F(ConfigTest, CrossPromotionTextJoinsTheFirstFivePackagesInEveryStage) {
  for (XML stage : {XML::Local, XML::AGlobal, XML::Global}) {
    // Emptied for each stage, so a text joined in the stage before cannot pass for this one.
    K::state.CrossPromoPackages.reset();
    const Element e = stage == XML::AGlobal ? AccountElement() : RequiredElement();
    ApplyAt(stage, Document({With(e, {{"PackageA", "a"}, {"PackageE", "e"}})}));
    EXPECT_EQ(K::state.CrossPromoPackages,
              "a*" + PackageLink('B') + "*" + PackageLink('C') + "*" + PackageLink('D') + "*e");
  }
  // Debug output is switched on before the document is applied, as the check below looks for a
  // line written during that run.
  OrvAdSdk::UtilsOrvSdk::state.isDebugOn = true;
  ApplyAt(XML::Local, Document({RequiredElement()}));
  EXPECT_TRUE(log->Contains(*K::state.CrossPromoPackages))
      << "the epilogue writes it as an SDK line";
  // Tries the switch text and then the first, a middle and the last of the five packages.
  for (const char* missing : {"BackFillEnabled", "PackageA", "PackageC", "PackageE"}) {
    K::state.CrossPromoPackages.reset();
    try {
      ApplyAt(XML::AGlobal, Document({Without(AccountElement(), {missing})}));
      ADD_FAILURE() << missing;
    } catch (const DocumentError& error) {
      EXPECT_EQ(error.attribute(), missing);
    }
    // The text is stored only after all five packages have been read: even with just PackageE
    // missing, no partial text remains.
    EXPECT_FALSE(K::state.CrossPromoPackages.has_value());
  }
}

TEST_F(ConfigTest, LinksAreRequiredInShippedAndGlobalDocumentsOnly) {
  for (const char* missing : {"DN", "UR", "AUR"}) {
    SCOPED_TRACE(missing);
    // A fresh state for each link; otherwise CrossPromoPackages from the previous pass would
    // satisfy the check that the back-fill group ran.
    K::state = {};
    try {
      ApplyAt(XML::Local, Document({Without(RequiredElement(), {missing})}));
      ADD_FAILURE() << "expected an error";
    } catch (const DocumentError& error) {
      EXPECT_EQ(error.attribute(), missing);
    }
    EXPECT_TRUE(K::state.CrossPromoPackages.has_value()) << "the back-fill group ran before";
    EXPECT_EQ(OrvAdSdk::KestrovaAds::state.xmltype, XML::Local);
    // Initialising the networks would store this setting, so its absence shows that the error
    // stopped the document before that step.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("StartAppID")) << "networks are not initialised";
  }
  K::state = {};
  ApplyAt(XML::AGlobal, Document({AccountElement()}));
  // The state was reset just before, so the empty text is the field's starting value; the account
  // document also applies without an error although links are required in the other two.
  EXPECT_EQ(K::state.UR, "") << "an account document reads no links";
}

}  // namespace
}  // namespace adsdk_test

namespace adsdk_test {
namespace {

// The full-screen pacing: plain non-negative numbers, seconds for the interval and the first
// delay, a whole count for the session cap; absent is 0 (no limit), in the shipped and the global
// document alike, and a value that is no such number refuses the document, naming the attribute.
TEST_F(ConfigTest, FullScreenPacingIsReadAsNumbersAbsentIsNoLimitAndABadValueRefuses) {
  for (XML stage : {XML::Local, XML::Global}) {
    ApplyAt(stage, Document({With(RequiredElement(), {{"AD_FullScreenInterval", "90"},
                                                      {"AD_FullScreenFirstDelay", "12.5"},
                                                      {"AD_FullScreenSessionCap", "8"}})}));
    EXPECT_EQ(AdIDs::state.FullScreenIntervalSeconds, 90.0);
    EXPECT_EQ(AdIDs::state.FullScreenFirstDelaySeconds, 12.5);
    EXPECT_EQ(AdIDs::state.FullScreenSessionCap, 8);
    ApplyAt(stage, Document({RequiredElement()}));
    EXPECT_EQ(AdIDs::state.FullScreenIntervalSeconds, 0.0);
    EXPECT_EQ(AdIDs::state.FullScreenFirstDelaySeconds, 0.0);
    EXPECT_EQ(AdIDs::state.FullScreenSessionCap, 0);
  }
  const std::pair<const char*, const char*> refused[] = {
      {"AD_FullScreenInterval", "-5"},    {"AD_FullScreenInterval", "ninety"},
      {"AD_FullScreenInterval", ""},      {"AD_FullScreenFirstDelay", "60s"},
      {"AD_FullScreenFirstDelay", "1e9"}, {"AD_FullScreenFirstDelay", "100000"},
      {"AD_FullScreenSessionCap", "2.5"}, {"AD_FullScreenSessionCap", " 3"},
  };
  for (const auto& [attribute, value] : refused) {
    SCOPED_TRACE(std::string(attribute) + "=" + value);
    try {
      ApplyAt(XML::Global, Document({With(RequiredElement(), {{attribute, value}})}));
      ADD_FAILURE() << "expected the document to be refused";
    } catch (const DocumentError& error) {
      EXPECT_EQ(error.attribute(), attribute);
    }
  }
}

}  // namespace
}  // namespace adsdk_test
