// Identifier attributes: required rows stop the document where they are missing, defaults,
// kept values and fallbacks, and the stages in which identifiers are read.
#include <gtest/gtest.h>

#include "adsdk/document_error.hpp"
#include "tests/adsdk/config_fixture.hpp"

namespace adsdk_test {
namespace {

using OrvAdSdk::AdIDs;
using OrvAdSdk::DocumentError;
using OrvAdSdk::KestrovaAds;

// Applies the document and returns the attribute its error names ("" when it applied).
std::string FailingAttribute(XML stage, const std::string& text) {
  // Catches DocumentError alone, so an exception of another type leaves the helper and fails the
  // calling test. Rows applied before the throw stay in the static state, which is what the
  // callers go on to inspect.
  try {
    // The stage is set before every parse because it decides which rows are read, and a successful
    // parse may move it on: a shipped document applied at Local leaves it at AGlobal.
    OrvAdSdk::KestrovaAds::state.xmltype = stage;
    KestrovaAds::temp_parsingxml(text);
  } catch (const DocumentError& error) {
    EXPECT_NE(std::string(error.what()).find(error.attribute()), std::string::npos)
        << "message must name the attribute: " << error.what();
    return error.attribute();
  }
  return "";
}

// Each case drops one attribute from an otherwise complete shipped document and looks at a field
// on either side of the gap. The earlier one must be filled and the later one untouched, which
// pins the row order as well as the stop.
TEST_F(ConfigTest, RequiredAttributeMissingStopsAtItsRowKeepingEarlierRows) {
  // The pointers refer to fields inside the static AdIDs state, so they stay valid while that
  // object is assigned to rather than replaced.
  struct Case {
    const char* missing;
    AdIDs::Text* earlier;      // assigned by a row before the missing one
    const char* earlierValue;  // nullptr: only that it has a value
    AdIDs::Text* later;        // assigned by a row after it: must stay unset
  };
  const Case cases[] = {
      {"AdmobBanner", &AdIDs::state.AppLovinId, "", &AdIDs::state.AdmobBigBannerID},
      {"AdmobInter", &AdIDs::state.AdmobNormalBannerID, "", &AdIDs::state.LeadboltAppTrackerID},
      {"LeadboltAppTrackerID", &AdIDs::state.AdmobInterID, "v:AdmobInter",
       &AdIDs::state.HeyZapPublisherKey},
      {"HeyZapPublisherKey", &AdIDs::state.LeadboltAppTrackerID, nullptr, &AdIDs::state.FlurryID},
      {"FlurryID", &AdIDs::state.HeyZapPublisherKey, "v:HeyZapPublisherKey",
       &AdIDs::state.GoogleAnalyticsID},
      {"GoogleAnalyticsID", &AdIDs::state.FlurryID, "v:FlurryID", &AdIDs::state.UnityAdID},
      {"UnityAdID", &AdIDs::state.GoogleAnalyticsID, "v:GoogleAnalyticsID",
       &AdIDs::state.StartAppID},
      {"StartApp", &AdIDs::state.UnityAdID, "v:UnityAdID", &AdIDs::state.FBAnalyticID},
      {"FBAnalyticID", &AdIDs::state.StartAppID, "v:StartApp", &AdIDs::state.FBNativeID},
      {"FBNativeID", &AdIDs::state.FBAnalyticID, "v:FBAnalyticID", &AdIDs::state.FBInterID},
      {"FBInterestialID", &AdIDs::state.FBNativeID, "v:FBNativeID", &AdIDs::state.FBBannerID},
      {"FBBannerID", &AdIDs::state.FBInterID, "v:FBInterestialID", &AdIDs::state.AdmobNative},
      {"ADmobnative", &AdIDs::state.FBBannerID, "v:FBBannerID", &AdIDs::state.ChartAppID},
      // Fallback sources: required by the fallback rows although their own rows only keep.
      {"FBNativeLoadingID", &AdIDs::state.FBNativeID_All, "v:FBNativeID",
       &AdIDs::state.FBNativeExitID_All},
      {"FBNativeExitID", &AdIDs::state.FBNativeLoadingID_All, "v:FBNativeLoadingID",
       &AdIDs::state.FBNativeFailID_All},
      {"FBNativeFailID", &AdIDs::state.FBNativeExitID_All, "v:FBNativeExitID",
       &AdIDs::state.FBNativePauseID_All},
      {"FBNativePauseID", &AdIDs::state.FBNativeFailID_All, "v:FBNativeFailID",
       &AdIDs::state.FBNativeSucessID_All},
      {"FBNativeSuccessID", &AdIDs::state.FBNativePauseID_All, "v:FBNativePauseID",
       &AdIDs::state.FBNativeSucessID_All},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    // Both states are emptied in place, so whatever the checks below find was set by this case's
    // document and not left by the case before it.
    KestrovaAds::state = {};
    AdIDs::state = {};
    EXPECT_EQ(FailingAttribute(XML::Local, Document({Without(RequiredElement(), {c.missing})})),
              c.missing);
    // An expected "" means the row ran and stored its default, which value_or tells apart from a
    // field never assigned. The Leadbolt identifier has nullptr here because it is stored with its
    // characters rearranged, so it would not equal "v:LeadboltAppTrackerID".
    if (c.earlierValue != nullptr) {
      EXPECT_EQ(c.earlier->value_or("<unset>"), c.earlierValue);
    } else {
      EXPECT_TRUE(c.earlier->has_value());
    }
    EXPECT_FALSE(c.later->has_value());
    EXPECT_EQ(OrvAdSdk::KestrovaAds::state.xmltype, XML::Local) << "the epilogue must not run";
  }
}

// Two kinds of optional row are told apart: with the attribute absent, a kept row leaves its field
// without a value, while a defaulted row stores an empty text.
TEST_F(ConfigTest, ShippedDocumentWithOnlyRequiredAttributesAppliesAndLeavesKeptFieldsUnset) {
  ApplyAt(XML::Local, Document({RequiredElement()}));
  EXPECT_EQ(OrvAdSdk::KestrovaAds::state.xmltype, XML::AGlobal);
  EXPECT_EQ(AdIDs::state.AdmobBannerID, "v:AdmobBanner");
  EXPECT_EQ(AdIDs::state.FBInterID, "v:FBInterestialID");
  EXPECT_EQ(AdIDs::state.StartAppID, "v:StartApp");
  for (AdIDs::Text* kept :
       {&AdIDs::state.AdmobVideoID, &AdIDs::state.FBVideoID, &AdIDs::state.FBVideoID_All,
        &AdIDs::state.FBVideoID_Custom, &AdIDs::state.FBNativeFullScreenID}) {
    EXPECT_FALSE(kept->has_value());
  }
  for (AdIDs::Text* defaulted :
       {&AdIDs::state.IronSourceId, &AdIDs::state.AppLovinId, &AdIDs::state.AdmobBigBannerID,
        &AdIDs::state.AdmobPanalBigBannerID, &AdIDs::state.AdmobLoadingBigBannerID,
        &AdIDs::state.AdmobNormalBannerID, &AdIDs::state.ChartAppID, &AdIDs::state.ChartSignID}) {
    // The pointer leads to the optional itself, so a field without a value compares unequal to ""
    // and fails here too.
    EXPECT_EQ(*defaulted, "");
  }
  EXPECT_TRUE(log->Contains("!!!!!!!!  Here We Go !!!!!!!"));
  // The source row is kept, the fallback rows copy their source attribute.
  EXPECT_EQ(AdIDs::state.FBNativeLoadingID, "v:FBNativeLoadingID");
  EXPECT_EQ(AdIDs::state.FBNativeSucessID_Custom, "v:FBNativeSuccessID");
  EXPECT_EQ(AdIDs::state.FBInterPanel_CustomID, "v:FBInterestialID");
  EXPECT_EQ(AdIDs::state.AdmobInter_HighID, "v:AdmobInter");
  // The links row group fills the app's analytics key and more-apps name.
  EXPECT_EQ(AGameUtils::state.MORE_APPS_DN, "v:DN");
  EXPECT_EQ(AGameUtils::state.FLURRY_ID, "v:FlurryID");
  EXPECT_EQ(KestrovaAds::state.UR, "v:UR");
  EXPECT_EQ(KestrovaAds::state.AUR, "v:AUR");
}

// The second document leaves out all three optional attributes the first one gave. The kept
// FBVideoID retains "ship-video", while the defaulted AdmobBigBannerID and IronSourceId fall back
// to "".
TEST_F(ConfigTest, GlobalDocumentKeepsAbsentKeptFieldsAndResetsAbsentDefaults) {
  ApplyAt(XML::Local, Document({With(RequiredElement(), {{"FBVideoID", "ship-video"},
                                                         {"AdmobBigBanner", "ship-big"},
                                                         {"IronSource", "iron"}})}));
  ASSERT_EQ(AdIDs::state.FBVideoID, "ship-video");
  ASSERT_EQ(AdIDs::state.AdmobBigBannerID, "ship-big");
  // The shipped document logs the same line, so without clearing the log the last check would pass
  // on the first document's output.
  log->Clear();
  ApplyAt(XML::Global, Document({RequiredElement()}));
  EXPECT_EQ(AdIDs::state.FBVideoID, "ship-video");
  EXPECT_EQ(AdIDs::state.AdmobBigBannerID, "");
  EXPECT_EQ(AdIDs::state.IronSourceId, "");
  EXPECT_TRUE(log->Contains("!!!!!!!!  Here We Go !!!!!!!"));
}

TEST_F(ConfigTest, FallbackRowsPreferTheirOwnAttributeAndReadTheSourceAttributeAgain) {
  ApplyAt(XML::Local,
          Document({With(RequiredElement(), {{"FBNative_AllID", "all"},
                                             {"FBNative_Loading_CustomID", "load-custom"},
                                             {"FBInterestial_Exit_AllID", "exit-all"},
                                             {"AdmobInter_Custom", "admob-custom"}})}));
  // FBNative_AllID is given, so its field takes "all"; FBNative_CustomID is not, so its field
  // takes the value of FBNativeID instead. The other pairs below follow the same pattern.
  EXPECT_EQ(AdIDs::state.FBNativeID_All, "all");
  EXPECT_EQ(AdIDs::state.FBNativeID_Custom, "v:FBNativeID");
  EXPECT_EQ(AdIDs::state.FBNativeLoadingID_Custom, "load-custom");
  EXPECT_EQ(AdIDs::state.FBNativeLoadingID_All, "v:FBNativeLoadingID");
  EXPECT_EQ(AdIDs::state.FBInterExit_AllID, "exit-all");
  EXPECT_EQ(AdIDs::state.FBInterExitID, "v:FBInterestialID");
  EXPECT_EQ(AdIDs::state.AdmobInter_CustomID, "admob-custom");

  // Row 33: a kept "FBNativeLoadingID" from the shipped document does not stand in for the
  // attribute in a later document; the fallback reads the attribute itself.
  const Element global = Without(RequiredElement(), {"FBNativeLoadingID"});
  EXPECT_EQ(FailingAttribute(XML::Global, Document({global})), "FBNativeLoadingID");
  EXPECT_EQ(AdIDs::state.FBNativeLoadingID, "v:FBNativeLoadingID");
  // With both dependent attributes given, no fallback needs FBNativeLoadingID, so the same
  // document that failed above now applies without it.
  EXPECT_EQ(FailingAttribute(XML::Global,
                             Document({With(global, {{"FBNative_Loading_AllID", "la"},
                                                     {"FBNative_Loading_CustomID", "lc"}})})),
            "");
  EXPECT_EQ(AdIDs::state.FBNativeLoadingID_All, "la");
}

// FBNativeID is required by its own row, which comes before the fallback rows, so giving
// FBNative_AllID does not excuse its absence. FBNativeLoadingID differs: its own row only keeps,
// and just the fallbacks demand it.
TEST_F(ConfigTest, AllVariantWithoutItsSourceFailsAtTheSourceRowFirst) {
  const Element e = With(Without(RequiredElement(), {"FBNativeID"}), {{"FBNative_AllID", "x"}});
  EXPECT_EQ(FailingAttribute(XML::Local, Document({e})), "FBNativeID");
  EXPECT_EQ(AdIDs::state.FBAnalyticID, "v:FBAnalyticID");
  EXPECT_FALSE(AdIDs::state.FBNativeID_All.has_value());
}

TEST_F(ConfigTest, LeadboltIdentifierIsStoredRearrangedAndTooShortGivesEmpty) {
  // The first character stays and each following pair is swapped: "a", "cb" to "bc", "ed" to "de",
  // then "f" without a partner gives "abcdef".
  ApplyAt(XML::Local, Document({With(RequiredElement(), {{"LeadboltAppTrackerID", "acbedf"}})}));
  EXPECT_EQ(AdIDs::state.LeadboltAppTrackerID, "abcdef");
  OrvAdSdk::UtilsOrvSdk::state.isDebugOn = true;
  // Four characters are too few to rearrange. The document still applies without an error, and the
  // empty result replaces the "abcdef" stored before.
  ApplyAt(XML::Global, Document({With(RequiredElement(), {{"LeadboltAppTrackerID", "abcd"}})}));
  EXPECT_EQ(AdIDs::state.LeadboltAppTrackerID, "");
  EXPECT_TRUE(log->Contains("Unable to Decrypt ID. Please verify the Encrypted IDs."));
}

// Pairs are counted from the second character, so the length decides what happens at the end:
// "abcdef" keeps its unpaired "f", while "abcdefg" has "fg" as a full pair and ends in "gf".
TEST_F(ConfigTest, DecryptIdSwapsInnerPairs) {
  const std::pair<const char*, const char*> cases[] = {
      {"abcdef", "acbedf"},
      {"abcdefg", "acbedgf"},
      {"abcde", "acbed"},
      {"abcd", ""},
      {"", ""},
      {"123456789012", "132547698102"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(KestrovaAds::decryptID(in), out) << in;
    // An empty result has lost the input, so "abcd" cannot be recovered from it and the round trip
    // is tried only for the longer texts.
    if (*out != '\0') {
      EXPECT_EQ(KestrovaAds::decryptID(out), in) << "its own inverse";
    }
  }
}

// The account element also lacks required identifiers such as AdmobInter, and ApplyAt would let a
// DocumentError through. The test therefore shows as well that these rows are not demanded at the
// account stage.
TEST_F(ConfigTest, AccountDocumentIdentifiersChangeNothing) {
  ApplyAt(XML::Local, Document({RequiredElement()}));
  Element account = With(AccountElement(), {{"AdmobBanner", "acct-banner"},
                                            {"FBVideoID", "acct-video"},
                                            {"UR", "acct-ur"},
                                            {"DN", "acct-dn"}});
  ApplyAt(XML::AGlobal, Document({account}));
  EXPECT_EQ(AdIDs::state.AdmobBannerID, "v:AdmobBanner");
  // No earlier document set this field, so a value here could only have come from the account
  // document.
  EXPECT_FALSE(AdIDs::state.FBVideoID.has_value());
  EXPECT_EQ(KestrovaAds::state.UR, "v:UR");
  EXPECT_EQ(AGameUtils::state.MORE_APPS_DN, "v:DN");
}

}  // namespace
}  // namespace adsdk_test
