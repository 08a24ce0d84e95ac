// Native popup lists and the promotion block: counts, missing entries, the random pick, the
// installed-game filter on and off Android, product names and the package pick.
#include <gtest/gtest.h>

#include <set>

#include "adsdk/document_error.hpp"
#include "tests/adsdk/config_fixture.hpp"

namespace adsdk_test {
namespace {

using OrvAdSdk::AdIDs;
using OrvAdSdk::DocumentError;
using K = OrvAdSdk::KestrovaAds;
using Texts = std::vector<K::Text>;

// Leaves two holes at different places: with count "3" entry 1 has a link but no name, and entry 2
// has a name but no link. A reader that skips gaps, or packs the lists together, gives visibly
// different lists.
Element PopupEntries(Element e, const char* count) {
  return With(std::move(e), {{"NativePopupCount", count},
                             {"NativeGameName0", "Zero"},
                             {"NativeURL0", "market://zero"},
                             {"NativeGameName2", "Two"},
                             {"NativeURL1", "market://one"}});
}

TEST_F(ConfigTest, BackFillPopupListKeepsMissingEntriesEmptyAndPicksOne) {
  std::set<std::string> picked;
  // The seeds are fixed, so each run repeats the same picks. The set comparison after the loop
  // needs all three entries to turn up within these 40 seeds; a change in how random numbers are
  // drawn may call for more of them.
  for (std::uint32_t seed = 0; seed < 40; ++seed) {
    // The pick is made while the document is applied, so the seed has to be set before ApplyAt.
    K::SeedRandom(seed);
    ApplyAt(XML::AGlobal, Document({PopupEntries(AccountElement(), "3")}));
    ASSERT_EQ(AdIDs::state.NativePopupCount, 3);
    EXPECT_EQ(K::state.NativeGameNamePopupList, (Texts{"Zero", std::nullopt, "Two"}));
    EXPECT_EQ(K::state.NativeGameLinkPopupList,
              (Texts{"market://zero", "market://one", std::nullopt}));
    picked.insert(AdIDs::state.NativeGameName.value_or("<none>") + "|" +
                  AdIDs::state.NativeURL.value_or("<none>"));
  }
  // Name and link come from the same entry; an entry without a name may be picked.
  EXPECT_EQ(picked,
            (std::set<std::string>{"Zero|market://zero", "<none>|market://one", "Two|<none>"}));
  EXPECT_TRUE(log->Contains("AdIDs.NativePopupCount = 3"));
  EXPECT_TRUE(log->Contains("NativeGameNamePopupList[2] = Two"));
  EXPECT_TRUE(log->Contains("NativeGameLinkPopupList[1] = market://one"));
  EXPECT_FALSE(log->ContainsPart("TTTTTTTTTTTTTTTTTTTT")) << "only the local kind logs its pick";
  EXPECT_TRUE(K::state.LocalNativeGameNamePopupList.empty())
      << "the account document has no local list";
}

TEST_F(ConfigTest, PopupCountZeroOrAbsentGivesEmptyListsAndNoPick) {
  // The casts give both list elements one type; a braced list of "0" and nullptr has no common
  // type to deduce for the loop. The null pointer stands for an absent attribute.
  for (const char* count : {static_cast<const char*>("0"), static_cast<const char*>(nullptr)}) {
    // Leftovers from an earlier document: the list has to be emptied, while the picked name has to
    // survive, because with no entries there is nothing to pick from.
    AdIDs::state.NativeGameName = "earlier";
    K::state.NativeGameNamePopupList = {"old"};
    Element e = AccountElement();
    if (count != nullptr) e = With(e, {{"NativePopupCount", count}});
    ApplyAt(XML::AGlobal, Document({e}));
    EXPECT_EQ(AdIDs::state.NativePopupCount, 0);
    EXPECT_TRUE(K::state.NativeGameNamePopupList.empty());
    EXPECT_TRUE(K::state.NativeGameLinkPopupList.empty());
    EXPECT_EQ(AdIDs::state.NativeGameName, "earlier");
  }
}

TEST_F(ConfigTest, LocalPopupListRunsOnlyWhileTheLocalSwitchIsOn) {
  // Shipped document: the switch is still off from process start.
  ApplyAt(XML::Local, Document({PopupEntries(RequiredElement(), "3")}));
  // The document carries three entries, yet the count stays 0: the shipped stage does not read the
  // LocalNativePopup switch, and while it is off the local list is not built.
  EXPECT_EQ(AdIDs::state.LocalNativePopupCount, 0);
  EXPECT_TRUE(log->Contains(" - - - - - -  -NativeLocalFlag    - - - -- - - - - -    False"));

  // Global document: the switch defaults to on, and the same attributes feed both kinds.
  log->Clear();
  ApplyAt(XML::Global, Document({PopupEntries(RequiredElement(), "3")}));
  EXPECT_TRUE(K::state.NativeLocalFlag);
  EXPECT_TRUE(log->Contains(" - - - - - -  -NativeLocalFlag    - - - -- - - - - -    True"));
  EXPECT_EQ(AdIDs::state.LocalNativePopupCount, 3);
  EXPECT_EQ(K::state.LocalNativeGameNamePopupList, (Texts{"Zero", std::nullopt, "Two"}));
  EXPECT_TRUE(log->Contains("AdIDs.LocalNativePopupCount = 3"));
  // The pick can land on entry 1, which has no name; the logged line then ends after the prefix,
  // which is what value_or("") reproduces.
  EXPECT_TRUE(
      log->Contains("TTTTTTTTTTTTTTTTTTTT   " + AdIDs::state.LocalNativeGameName.value_or("")));
  EXPECT_EQ(K::state.NativeGameNamePopupList, K::state.LocalNativeGameNamePopupList);

  // The count drops from 3 to 1 for both kinds, as they share the attribute. Only the ordinary
  // list follows it; the local one still holds the three entries of the previous document.
  ApplyAt(XML::Global, Document({With(RequiredElement(), {{"LocalNativePopup", "false"},
                                                          {"NativePopupCount", "1"}})}));
  EXPECT_EQ(AdIDs::state.LocalNativePopupCount, 3) << "switched off: the local list is left alone";
  EXPECT_EQ(AdIDs::state.NativePopupCount, 1);
}

TEST_F(ConfigTest, PopupCountMustBeASmallDecimalInteger) {
  // Blanks around the number, a plus sign, leading zeros and "-0" are accepted. "007" is 7, and
  // 1000 is the largest count allowed.
  const std::pair<const char*, int> accepted[] = {{"2", 2},   {" 2 ", 2}, {"+2", 2},
                                                  {"007", 7}, {"-0", 0},  {"1000", 1000}};
  for (const auto& [text, count] : accepted) {
    ApplyAt(XML::AGlobal, Document({With(AccountElement(), {{"NativePopupCount", text}})}));
    EXPECT_EQ(AdIDs::state.NativePopupCount, count) << text;
    EXPECT_EQ(K::state.NativeGameNamePopupList.size(), static_cast<std::size_t>(count));
  }
  // Refused are text, an empty value, fractions, trailing characters, negative numbers and
  // hexadecimal. 1001 is the first count above the limit, 2000000000 would still fit an int, and
  // the last long row of nines overflows any built-in integer.
  for (const char* text :
       {"abc", "", "2.5", "3x", "-1", "1001", "2000000000", "99999999999999999999999", "0x10"}) {
    SCOPED_TRACE(text);
    // Emptied for each text, so a value found after the error could only come from the document
    // that was just refused.
    K::state.PackageA.reset();
    try {
      ApplyAt(XML::AGlobal, Document({With(AccountElement(), {{"NativePopupCount", text}})}));
      // ADD_FAILURE lets the loop go on to the other texts, where FAIL would leave the test at the
      // first one.
      ADD_FAILURE() << "expected an error";
    } catch (const DocumentError& error) {
      EXPECT_EQ(error.attribute(), "NativePopupCount");
    }
    EXPECT_FALSE(K::state.PackageA.has_value()) << "the document stops at the count";
  }
}

TEST_F(ConfigTest, PromotionBlockRunsOnTheBackFillTextInLaterStagesOnly) {
  // Shipped document with back-fill on: the switch is set, the block does not run.
  ApplyAt(XML::Local, Document({RequiredElement()}));
  // Switch and block are separate: the shipped document turns the switch on, yet leaves the
  // packages and the slots unset.
  EXPECT_TRUE(K::state.isBackFilledEnabled);
  EXPECT_FALSE(K::state.PackageA.has_value());
  EXPECT_FALSE(K::state.arrpackages[0].has_value());

  // Global document with "false" keeps the switch on, but the block follows the text.
  ApplyAt(XML::Global, Document({With(RequiredElement(), {{"BackFillEnabled", "false"}})}));
  // The switch is still on from the shipped document, so an unset PackageA shows that the block
  // looks at the attribute's text and not at the switch.
  EXPECT_TRUE(K::state.isBackFilledEnabled);
  EXPECT_FALSE(K::state.PackageA.has_value());

  ApplyAt(XML::Global, Document({RequiredElement()}));
  // PackageJ is the last of the ten, so finding it set means the block read its whole package
  // list.
  EXPECT_EQ(K::state.PackageJ, PackageLink('J'));
  EXPECT_TRUE(log->Contains("NativeGameLinkPopupList    - - - - -XML AGlobal - - - - - - "));
}

TEST_F(ConfigTest, PromotionBlockRequiresAllTenPackages) {
  try {
    ApplyAt(XML::AGlobal, Document({Without(AccountElement(), {"PackageJ"})}));
    FAIL() << "expected an error";
  } catch (const DocumentError& error) {
    EXPECT_EQ(error.attribute(), "PackageJ");
  }
  EXPECT_EQ(K::state.PackageI, PackageLink('I'));
  EXPECT_FALSE(K::state.PackageJ.has_value());
}

// The attribute without a suffix belongs to A. Links for A and J are the ones the Android test
// expects to lose, since it installs those two games; B and C should remain.
Element WithPromotionLinks(Element e) {
  return With(std::move(e), {{"GICONUR", "http://cdn.test/gif/com.maker.a.gif"},
                             {"GICONUR_C", "http://cdn.test/gif/com.maker.c.gif"},
                             {"GICONUR_I", "no-slash.gif"},  // not a link: no name, skipped
                             {"FullInsterUR_A", "http://cdn.test/full/com.maker.a.jpg"},
                             {"FullInsterUR_B", "http://cdn.test/full/com.maker.b.jpg"},
                             {"FullInsterUR_J", "http://cdn.test/full/com.maker.j.jpg"}});
}

TEST_F(ConfigTest, InstalledGamesAreFilteredOutOnAndroid) {
  // The filter runs while the document is applied, so both the platform and the installed games
  // must be set before ApplyAt.
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  sdk::android::PackageManager::SetInstalled({"com.maker.a", "com.maker.j"});
  K::state.arlist = {"stale"};
  ApplyAt(XML::AGlobal, Document({WithPromotionLinks(AccountElement())}));
  EXPECT_EQ(K::state.arlistgif, (std::vector<std::string>{"http://cdn.test/gif/com.maker.c.gif"}));
  EXPECT_EQ(K::state.arlistfullinster,
            (std::vector<std::string>{"http://cdn.test/full/com.maker.b.jpg"}));
  std::vector<std::string> icons;
  // Ten packages less the installed A and J leave the eight links B to I, in letter order. The
  // "stale" entry is gone too, so the list was cleared first.
  for (char c = 'B'; c <= 'I'; ++c) icons.push_back(PackageLink(c));
  EXPECT_EQ(K::state.arlist, icons);
  // GUR holds each link while it is examined, so it ends at J even though J was filtered out.
  EXPECT_EQ(K::state.GUR, PackageLink('J')) << "the last link examined";
  for (const auto& slot : K::state.arrpackages) EXPECT_FALSE(slot.has_value());
  EXPECT_FALSE(K::getaddsurlpackage().has_value());
  EXPECT_TRUE(K::isapppresent("com.maker.a"));
  EXPECT_FALSE(K::isapppresent("com.maker.b"));
}

TEST_F(ConfigTest, EveryLinkPassesOffAndroidAndPackagesFillAllTenSlots) {
  sdk::android::PackageManager::SetInstalled({"com.maker.a"});
  K::state.arlist = {"kept"};
  ApplyAt(XML::AGlobal, Document({WithPromotionLinks(AccountElement())}));
  // Off Android the installed list is ignored and A passes, but the link without a slash is still
  // dropped: the name check does not depend on the platform.
  EXPECT_EQ(K::state.arlistgif, (std::vector<std::string>{"http://cdn.test/gif/com.maker.a.gif",
                                                          "http://cdn.test/gif/com.maker.c.gif"}));
  EXPECT_EQ(K::state.arlistfullinster.size(), 3u);
  EXPECT_EQ(K::state.arlist, (std::vector<std::string>{"kept"})) << "icons are an Android list";
  // Slot 0 takes PackageA and slot 9 takes PackageJ.
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(K::state.arrpackages[i], PackageLink(static_cast<char>('A' + i)));
  EXPECT_FALSE(K::isapppresent("com.maker.a"));

  // Lists are rebuilt from scratch by every promotion block.
  ApplyAt(XML::Global, Document({RequiredElement()}));
  // This document has no promotion links, so the lists can only be empty if they are cleared
  // before filling.
  EXPECT_TRUE(K::state.arlistgif.empty());
  EXPECT_TRUE(K::state.arlistfullinster.empty());
}

TEST_F(ConfigTest, PackagePickNeverReturnsTheTenthSlot) {
  // Each slot holds its own index as a digit, so a picked value tells which slot it came from.
  for (int i = 0; i < 10; ++i) K::state.arrpackages[i] = std::string(1, static_cast<char>('0' + i));
  std::set<std::string> seen;
  for (int n = 0; n < 2000; ++n) seen.insert(K::getaddsurlpackage().value());
  // With even draws over nine slots, 2000 picks leave practically no chance of missing one, so a
  // size other than 9 points to a changed range.
  EXPECT_EQ(seen.size(), 9u);
  EXPECT_EQ(seen.count("9"), 0u);
}

TEST_F(ConfigTest, ProductNameOfPromotionLinks) {
  // The name is the text between the last slash and the last dot: the dot in the "a.b" folder does
  // not count, and "com.example.game.v2.gif" loses only ".gif".
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"http://cdn.test/icons/com.example.game.png", "com.example.game"},
      {"http://cdn.test/a.b/com.example.game.v2.gif", "com.example.game.v2"},
      {"/com_game-1.png", "com_game-1"},
      {"no-slash.png", std::nullopt},
      {"http://cdn/nodot", std::nullopt},  // no "." anywhere
      // Names that could reach outside the data folder, or hidden and odd files, are no name.
      {"http://cdn.test/icons/..png", std::nullopt},
      {"http://cdn.test/icons/...png", std::nullopt},
      {"http://cdn.test/icons/.hidden.png", std::nullopt},
      {"http://cdn.test/icons/..\\..\\evil.png", std::nullopt},
      {"http://cdn.test/icons/com.a%2F..%2Fb.png", std::nullopt},
      {"http://cdn.test/icons/com a.png", std::nullopt},
      {"http://cdn.test/icons/.png", std::nullopt},
  };
  for (const auto& [link, name] : cases) EXPECT_EQ(K::GetProductName(link), name) << link;
  // Here the last dot is in the host, before the last slash, so there is no extension to cut. That
  // is an error, unlike a link without any dot, which merely gives no name.
  EXPECT_THROW((void)K::GetProductName("http://cdn.test.com/icons/game"), DocumentError);
}

TEST_F(ConfigTest, PromotionLinkWithoutExtensionStopsTheDocument) {
  K::state.arlistfullinster = {"old"};
  // Three old entries against one new one: overwriting from the front without clearing would leave
  // "old-2" and "old-3" behind.
  K::state.arlistgif = {"old-1", "old-2", "old-3"};
  try {
    ApplyAt(XML::AGlobal,
            Document({With(AccountElement(), {{"GICONUR", "http://cdn.test/gif/com.maker.a.gif"},
                                              {"GICONUR_B", "http://cdn.test/gif/game"}})}));
    FAIL() << "expected an error";
  } catch (const DocumentError& error) {
    EXPECT_EQ(error.attribute(), "GICONUR_B");
  }
  // GUR is set before the name is cut out, so after the error it shows the link at fault.
  EXPECT_EQ(K::state.GUR, "http://cdn.test/gif/game");
  EXPECT_EQ(K::state.arlistgif, (std::vector<std::string>{"http://cdn.test/gif/com.maker.a.gif"}))
      << "cleared, then filled up to the link at fault";
  EXPECT_EQ(K::state.arlistfullinster, (std::vector<std::string>{"old"}))
      << "later lists not rebuilt";
  EXPECT_EQ(OrvAdSdk::KestrovaAds::state.xmltype, XML::AGlobal);
}

}  // namespace
}  // namespace adsdk_test
