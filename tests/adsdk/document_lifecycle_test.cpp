// Stages of the configuration: the shipped document, downloaded documents through init, the
// once-per-stage rule, stage moves with their events, and the SDK's small operations.
#include <gtest/gtest.h>

#include <regex>

#include "adsdk/codec_error.hpp"
#include "adsdk/document_error.hpp"
#include "adsdk/string_cipher.hpp"
#include "engine/core/frame_hooks.hpp"
#include "tests/adsdk/config_fixture.hpp"

namespace adsdk_test {
namespace {

using OrvAdSdk::AdIDs;
using OrvAdSdk::DocumentError;
using K = OrvAdSdk::KestrovaAds;
using sdk::analytics::AnalyticsJournal;

std::string Encrypted(const std::string& text) {
  return EncryptStringSample::StringCipher::Encrypt(text, AGameUtils::state.Cipher_Passwords);
}

std::vector<std::string> Events() {
  return AnalyticsJournal::EventNames(sdk::analytics::kEventsService);
}

TEST_F(ConfigTest, ThreeStagesMoveOnAndReportTheirEvents) {
  sdk::analytics::AppEvents::Init();
  engine::FrameHooks::RunAll(true);  // the SDK answers at the next frame
  ASSERT_TRUE(sdk::analytics::AppEvents::IsInitialized());
  K::temp_parsingxml(Document({RequiredElement()}));
  EXPECT_EQ(OrvAdSdk::KestrovaAds::state.xmltype, XML::AGlobal);
  EXPECT_TRUE(log->Contains("localadscomplete"));

  K::state.kestrovaAdsSdk_initialized = true;
  K::init(Encrypted(Document({AccountElement()})));
  EXPECT_EQ(OrvAdSdk::KestrovaAds::state.xmltype, XML::Global);
  EXPECT_EQ(K::state.isadIDS_loadcounter, 0);
  EXPECT_FALSE(K::state.kestrovaAdsSdk_initialized);
  EXPECT_TRUE(K::state.isDataRead);
  EXPECT_TRUE(log->Contains("Acount type complete"));

  K::init(Encrypted(Document({RequiredElement()})));
  EXPECT_EQ(OrvAdSdk::KestrovaAds::state.xmltype, XML::Global);
  EXPECT_EQ(K::state.isadIDS_loadcounter, 2);
  EXPECT_TRUE(log->Contains("Globalxml type complete"));
  // The stage events are queued by the reads and reach the services at the next frame start.
  EXPECT_TRUE(Events().empty());
  engine::FrameHooks::RunAll(true);
  EXPECT_EQ(Events(), (std::vector<std::string>{"InGame XML Available", "Account XML Available",
                                                "OnlineGame XML Available"}));
  // The app-events SDK was initialised, so each event also went there with value 1.
  int appEvents = 0;
  for (const auto& entry : AnalyticsJournal::Entries(sdk::analytics::kAppEventsService)) {
    if (entry.op == sdk::analytics::kEventOp) {
      ++appEvents;
      EXPECT_EQ(entry.value, 1.0);
    }
  }
  EXPECT_EQ(appEvents, 3);
  EXPECT_EQ(engine::PlayerPrefs::GetString("StartAppID"), "v:StartApp");
}

TEST_F(ConfigTest, AccountDocumentWithoutBackFillAppliesOnlyItsGroupsAndMovesOn) {
  OrvAdSdk::KestrovaAds::state.xmltype = XML::AGlobal;
  K::init(Encrypted(Document(
      {With(AccountElement(),
            {{"BackFillEnabled", "no"}, {"AdmobBanner", "ignored"}, {"NativePopupCount", "2"}})})));
  EXPECT_EQ(OrvAdSdk::KestrovaAds::state.xmltype, XML::Global);
  EXPECT_FALSE(K::state.isBackFilledEnabled);
  EXPECT_TRUE(K::state.CrossPromoPackages.has_value());
  EXPECT_FALSE(K::state.PackageA.has_value());
  EXPECT_EQ(AdIDs::state.NativePopupCount, 0);
  EXPECT_FALSE(AdIDs::state.AdmobBannerID.has_value());
  EXPECT_TRUE(K::state.ni.idnetowrk.adnetwork.empty());
}

TEST_F(ConfigTest, SecondDownloadedDocumentInTheAccountStageIsRefused) {
  OrvAdSdk::UtilsOrvSdk::state.isDebugOn = true;
  OrvAdSdk::KestrovaAds::state.xmltype = XML::AGlobal;
  K::state.isDataRead = true;  // an account document was accepted already
  K::init(Encrypted(Document({With(AccountElement(), {{"PackageA", "http://x/com.new.png"}})})));
  EXPECT_TRUE(log->Contains("Setting Data for Parsing."));
  EXPECT_TRUE(log->Contains("Data Already Set..."));
  EXPECT_FALSE(K::state.PackageA.has_value());
  EXPECT_EQ(K::state.isadIDS_loadcounter, 2);
  // In the global stage the once-per-stage mark is cleared first.
  OrvAdSdk::KestrovaAds::state.xmltype = XML::Global;
  K::init(Encrypted(Document({RequiredElement()})));
  EXPECT_EQ(K::state.PackageA, PackageLink('A'));
  EXPECT_TRUE(log->Contains("Successfully Read::::"));
}

TEST_F(ConfigTest, InitWithoutDataRecordsNoDocumentAndHaltIgnoresDownloads) {
  OrvAdSdk::KestrovaAds::state.xmltype = XML::AGlobal;
  K::init(std::nullopt);
  EXPECT_EQ(K::state.isadIDS_loadcounter, 1);

  K::state.isadIDS_loadcounter = 0;
  K::state.HaltEverything = true;
  K::init(Encrypted(Document({AccountElement()})));
  K::init(std::nullopt);
  EXPECT_EQ(K::state.isadIDS_loadcounter, 0);
  EXPECT_FALSE(K::state.isDataRead);
  EXPECT_EQ(OrvAdSdk::KestrovaAds::state.xmltype, XML::AGlobal);
  K::setDataObj(Document({AccountElement()}));
  EXPECT_FALSE(K::state.dataObj.has_value());
  // The shipped document is applied whatever the halt says.
  ApplyAt(XML::Local, Document({RequiredElement()}));
  EXPECT_EQ(OrvAdSdk::KestrovaAds::state.xmltype, XML::AGlobal);
}

TEST_F(ConfigTest, UndecodableDownloadRaisesOutOfInit) {
  OrvAdSdk::KestrovaAds::state.xmltype = XML::AGlobal;
  EXPECT_THROW(K::init("not base64 at all!"), EncryptStringSample::FormatError);
  EXPECT_EQ(K::state.isadIDS_loadcounter, 2);
  EXPECT_FALSE(K::state.isDataRead);
  EXPECT_THROW(K::init(EncryptStringSample::StringCipher::Encrypt("<a>", "wrong passphrase")),
               EncryptStringSample::CodecError);
  EXPECT_THROW(K::init(Encrypted("<Config><IDs></Config>")), DocumentError);
  EXPECT_TRUE(K::state.isDataRead) << "accepted, then refused by the XML reader";
  EXPECT_EQ(OrvAdSdk::KestrovaAds::state.xmltype, XML::AGlobal);
}

TEST_F(ConfigTest, TwoElementsInTheShippedDocument) {
  // The second element is read with the account stage's groups; with the counter at 0 it does
  // not move the stage on.
  const Element second = With(AccountElement(), {{"AdmobBanner", "second"}});
  ApplyAt(XML::Local, Document({RequiredElement(), second}));
  EXPECT_EQ(OrvAdSdk::KestrovaAds::state.xmltype, XML::AGlobal);
  EXPECT_EQ(AdIDs::state.AdmobBannerID, "v:AdmobBanner");
  EXPECT_EQ(K::state.PackageA, PackageLink('A'))
      << "the promotion block ran for the second element";
  engine::FrameHooks::RunAll(true);
  EXPECT_EQ(Events(), (std::vector<std::string>{"InGame XML Available"}));

  K::state = {};
  K::state.isadIDS_loadcounter = 2;
  ApplyAt(XML::Local, Document({RequiredElement(), second}));
  EXPECT_EQ(OrvAdSdk::KestrovaAds::state.xmltype, XML::Global);
  EXPECT_EQ(K::state.isadIDS_loadcounter, 0);
}

TEST_F(ConfigTest, DocumentWithoutIdsAppliesNothingButInitialisesNetworks) {
  AdIDs::state.StartAppID = "earlier";
  ApplyAt(XML::Local, "<Config><Other AdmobBanner=\"x\"/>text</Config>");
  EXPECT_EQ(OrvAdSdk::KestrovaAds::state.xmltype, XML::Local);
  EXPECT_FALSE(AdIDs::state.AdmobBannerID.has_value());
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(engine::PlayerPrefs::GetString("StartAppID"), "earlier");
  EXPECT_TRUE(K::state.xmlObj) << "the root element is kept";
  EXPECT_STREQ(K::state.xmlObj.name(), "Config");
}

// Each read stores the identifier when it differs from what is stored: a new value replaces the
// old one, an empty one is stored as empty, and the same value read again is written no more.
TEST_F(ConfigTest, StartAppIdIsStoredWhenItChanges) {
  engine::PlayerPrefs::SetString("StartAppID", "from an earlier run");
  const struct {
    const char* value;
    const char* stored;
  } reads[] = {{"first", "first"}, {"first", "first"}, {"second", "second"}, {"", ""}, {"x", "x"}};
  for (const auto& read : reads) {
    SCOPED_TRACE(read.value);
    ApplyAt(XML::Local, Document({With(RequiredElement(), {{"StartApp", read.value}})}));
    EXPECT_EQ(engine::PlayerPrefs::GetString("StartAppID", "<absent>"), read.stored);
  }
  // The stored form of an empty value is an empty text, not an absent key.
  ApplyAt(XML::Local, Document({With(RequiredElement(), {{"StartApp", ""}})}));
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("StartAppID"));
}

TEST_F(ConfigTest, UniqueIdIsStoredOnceAndHasTheTickAndDateForm) {
  const std::string first = K::getUniqueID();
  // Milliseconds since year 1 (13 digits today), then "HH:mm dd Month,yyyy".
  EXPECT_TRUE(std::regex_match(first, std::regex(R"(\d{14}\d{2}:\d{2} \d{2} [A-Z][a-z]+,\d{4})")))
      << first;
  EXPECT_EQ(engine::PlayerPrefs::GetString("getUniqueIDs"), first);
  engine::PlayerPrefs::SetString("getUniqueIDs", "stored");
  EXPECT_EQ(K::getUniqueID(), "stored");
}

TEST_F(ConfigTest, RewardGoesThroughTheCallbackWhenOneIsSet) {
  struct Receiver : OrvAdSdk::IuserInIcentivizedCallback {
    int rewards = 0;
    void incentivizeUsers() override { ++rewards; }
  } receiver;
  OrvAdSdk::UtilsOrvSdk::state.isDebugOn = true;
  K::VideoAdRewardedEvent(5);
  EXPECT_TRUE(log->Contains("CallbackObj is Null..User will not be rewarded."));
  K::state.callbackObj = &receiver;
  K::VideoAdRewardedEvent(5);
  EXPECT_EQ(receiver.rewards, 1);
  EXPECT_TRUE(log->Contains("The Video was successfully shown. User shall be rewarded."));
}

}  // namespace
}  // namespace adsdk_test
