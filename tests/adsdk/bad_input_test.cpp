// Hostile documents: whatever a document holds, the reader stops it with an error or applies
// it, never crashes, hangs or runs out of memory; and package names from links cannot leave the
// data folder as cache file names.
#include <gtest/gtest.h>

#include "adsdk/cache_file_name.hpp"
#include "adsdk/config_state_json.hpp"
#include "adsdk/document_error.hpp"
#include "adsdk/string_cipher.hpp"
#include "tests/adsdk/config_fixture.hpp"

namespace adsdk_test {
namespace {

using OrvAdSdk::AdIDs;
using OrvAdSdk::DocumentError;
using K = OrvAdSdk::KestrovaAds;

// The error a shipped document raises ("" when it applied).
std::string ErrorOf(const std::string& text) {
  try {
    OrvAdSdk::KestrovaAds::state.xmltype = XML::Local;
    K::temp_parsingxml(text);
  } catch (const DocumentError& error) {
    return error.what();
  }
  return "";
}

TEST_F(ConfigTest, MalformedOrUnacceptableDocumentsAreRefusedWithAReason) {
  const std::string valid = Document({RequiredElement()});
  const std::pair<std::string, const char*> cases[] = {
      {"", "no root element"},
      {"not xml", "outside the root"},
      {"<Config><IDs></Config>", "not well-formed"},
      {"<a/><b/>", "more than one root"},
      {"<a/>trailing", "outside the root"},
      {"<!DOCTYPE Config [<!ENTITY x \"boom\">]><Config><IDs AdmobBanner=\"&x;\"/></Config>",
       "document type"},
      {"<!DOCTYPE Config SYSTEM \"file:///etc/passwd\"><Config/>", "document type"},
      {"<Config><IDs AdmobBanner=\"a\x01b\"/></Config>", "control character"},
      {std::string("<Config><IDs AdmobBanner=\"a") + '\0' + "b\"/></Config>", "control character"},
      {"<Config><IDs AdmobBanner=\"a&#1;b\"/></Config>", "\"AdmobBanner\" holds a control"},
      {"<Config><IDs AdmobBanner=\"a\" AdmobBanner=\"b\"/></Config>", "\"AdmobBanner\" is given"},
      // Names the reader never reads and numbered popup entries are held to it as well, and the
      // first repetition in document order is the one named.
      {"<Config><IDs Extra=\"1\" Other=\"2\" Extra=\"3\"/></Config>", "\"Extra\" is given"},
      {"<Config><IDs NativeURL3=\"a\" NativeGameName3=\"b\" NativeURL3=\"c\"/></Config>",
       "\"NativeURL3\" is given"},
      {"<Config><IDs Extra=\"1\" Extra=\"2\" AdmobBanner=\"a\" AdmobBanner=\"b\"/></Config>",
       "\"Extra\" is given"},
      {"<Config><IDs AdmobBanner=\"a\" AdmobBanner=\"b\" Extra=\"1\" Extra=\"2\"/></Config>",
       "\"AdmobBanner\" is given"},
      {"<Config><IDs Extra=\"1\" Extra=\"2\" AdmobBanner=\"a&#1;\"/></Config>",
       "\"Extra\" is given"},
  };
  std::string nestedSections = "<!DOCTYPE a [";
  for (int i = 0; i < 90000; ++i) nestedSections += "<![INCLUDE[";
  for (int i = 0; i < 90000; ++i) nestedSections += "]]>";
  nestedSections += "]><a/>";
  EXPECT_NE(ErrorOf(nestedSections).find("document type"), std::string::npos);
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text);
    const std::string error = ErrorOf(text);
    EXPECT_NE(error.find(reason), std::string::npos) << error;
    EXPECT_EQ(OrvAdSdk::KestrovaAds::state.xmltype, XML::Local);
  }
  EXPECT_EQ(ErrorOf(valid), "");
}

// A document is refused whole before any of it applies, even when only a later "IDs" element is
// at fault: the configuration from the last good document stays as it was.
TEST_F(ConfigTest, RefusedDocumentLeavesTheLastConfigurationWhole) {
  ApplyAt(XML::Global, Document({With(RequiredElement(), {{"AdmobBanner", "good"}})}));
  K::state.dataObj.reset();  // the text offered last, which every read replaces
  const std::string before = adsdk::KestrovaAdsJson().dump() + adsdk::AdIDsJson().dump();
  const Element second = With(AccountElement(), {{"x", "1"}});
  std::string repeated = Document({With(RequiredElement(), {{"AdmobBanner", "new"}}), second});
  repeated.replace(repeated.rfind("x=\"1\""), 5, "x=\"1\" x=\"2\"");
  std::string zero = Document({With(RequiredElement(), {{"AdmobBanner", "new"}}), second});
  zero.replace(zero.rfind("x=\"1\""), 5, "x=\"a&#0;b\"");
  for (const std::string& text : {repeated, zero, Document({RequiredElement()}) + "x"}) {
    SCOPED_TRACE(text.substr(text.size() - 60));
    EXPECT_THROW(ApplyAt(XML::Global, text), DocumentError);
    K::state.dataObj.reset();
    std::string after = adsdk::KestrovaAdsJson().dump() + adsdk::AdIDsJson().dump();
    EXPECT_EQ(after, before);
    EXPECT_EQ(AdIDs::state.AdmobBannerID, "good");
  }
}

TEST_F(ConfigTest, EntityReferencesExpandOnlyThePredefinedOnes) {
  ApplyAt(XML::Local, Document({With(RequiredElement(), {{"AdmobBanner", "a&b<c\"d"}})}));
  EXPECT_EQ(AdIDs::state.AdmobBannerID, "a&b<c\"d");
  // An undeclared entity is not expanded: it stays as written.
  std::string text = Document({RequiredElement()});
  text.replace(text.find("v:AdmobBanner"), 13, "&ext;&#x41;");
  ApplyAt(XML::Local, text);
  EXPECT_EQ(AdIDs::state.AdmobBannerID, "&ext;A");
}

TEST_F(ConfigTest, OversizedDocumentsAreRefusedBeforeParsing) {
  std::string huge = Document({RequiredElement()});
  huge.insert(huge.find("<Config>") + 8, std::string(20 * 1024 * 1024, ' '));
  EXPECT_NE(ErrorOf(huge).find("larger than"), std::string::npos);
  OrvAdSdk::KestrovaAds::state.xmltype = XML::AGlobal;
  EXPECT_THROW(K::init(std::string(20 * 1024 * 1024, 'A')), DocumentError);
  EXPECT_FALSE(K::state.isDataRead);
  // A document just under the limit still applies.
  std::string large = Document({RequiredElement()});
  large.insert(large.find("<Config>") + 8,
               std::string(K::kMaxDocumentBytes - large.size() - 1, ' '));
  EXPECT_EQ(ErrorOf(large), "");
}

TEST_F(ConfigTest, DeepNestingAndWideElementsAreHandled) {
  // Hundreds of thousands of nested elements under the root, beside a valid "IDs" element.
  constexpr int kDepth = 250000;
  std::string nested = "<Config>";
  for (int i = 0; i < kDepth; ++i) nested += "<d>";
  for (int i = 0; i < kDepth; ++i) nested += "</d>";
  nested += "</Config>";
  EXPECT_EQ(ErrorOf(nested), "");
  // Unclosed nesting is malformed, not a crash.
  std::string open = "<Config>";
  for (int i = 0; i < kDepth; ++i) open += "<d>";
  EXPECT_NE(ErrorOf(open).find("not well-formed"), std::string::npos);

  // Tens of thousands of small "IDs" elements: each is read and applied in turn (the account
  // stage's groups), the last one's links counting.
  std::string many = "<Config>";
  for (int i = 0; i < 20000; ++i) {
    many +=
        "<IDs BackFillEnabled=\"n\" PackageA=\"a\" PackageB=\"b\" PackageC=\"c\" "
        "PackageD=\"d\" PackageE=\"" +
        std::to_string(i) + "\"/>";
  }
  many += "</Config>";
  ApplyAt(XML::AGlobal, many);
  EXPECT_EQ(K::state.CrossPromoPackages, "a*b*c*d*19999");

  // An element with tens of thousands of attributes is indexed once, not searched per row.
  Element wide = RequiredElement();
  for (int i = 0; i < 40000; ++i) wide.push_back({"x" + std::to_string(i), "y"});
  wide = With(wide, {{"NativePopupCount", "1000"}});
  ApplyAt(XML::AGlobal, Document({wide}));
  EXPECT_EQ(AdIDs::state.NativePopupCount, 1000);
}

TEST_F(ConfigTest, CacheFileNamesStayInsideTheDataFolder) {
  const std::filesystem::path data = "/data/app";
  const std::pair<std::string, bool> names[] = {
      {"com.maker.game", true},
      {"Game_2-b", true},
      {"a", true},
      {"", false},
      {".", false},
      {"..", false},
      {".hidden", false},
      {"a..b", false},
      {"a/b", false},
      {"a\\b", false},
      {"a b", false},
      {std::string("a\0b", 3), false},
      {"caf\xc3\xa9", false},
      {"-rf", false},
      {std::string(201, 'a'), false},
      {std::string(200, 'a'), true},
  };
  for (const auto& [name, safe] : names) {
    EXPECT_EQ(OrvAdSdk::IsSafePackageName(name), safe) << name;
    const auto path = OrvAdSdk::CacheFilePath(data, name, ".png");
    EXPECT_EQ(path.has_value(), safe) << name;
    if (path) {
      EXPECT_EQ(path->parent_path(), data);
      EXPECT_EQ(path->filename(), name + ".png");
    }
  }
  for (const char* suffix : {"%fullinster.png", "_gif_12.png", "_gif_.txt", ".png"}) {
    EXPECT_TRUE(OrvAdSdk::CacheFilePath(data, "com.a", suffix).has_value()) << suffix;
  }
  for (const char* suffix : {"/../x.png", "\\x", "..png"}) {
    EXPECT_FALSE(OrvAdSdk::CacheFilePath(data, "com.a", suffix).has_value()) << suffix;
  }
}

}  // namespace
}  // namespace adsdk_test
