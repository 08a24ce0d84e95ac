// The one-pass document reader against the reference built on pugixml's element tree: the same
// configuration, log lines, stage events and stored settings, or a refusal from both, for the
// shipped and global documents, every seed of the reader's fuzz corpus, and a table of XML that
// readers tend to get wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/adsdk/config_fixture.hpp"
#include "tests/adsdk/reference_reader.hpp"

namespace adsdk_test {
namespace {

// Binary mode keeps carriage returns and line feeds as they are in the file, which matters when
// line-break handling is compared. A file that cannot be opened gives an empty string and no
// error.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The build has to define this macro as the source root in quotes. The tests read fixtures, assets
// and corpus straight from the source tree, so that tree must be present when they run.
const std::filesystem::path kSource = ROBOCITY_SOURCE_DIR;

TEST_F(ConfigTest, ShippedGlobalAndCorpusDocumentsReadAsTheReferenceReadsThem) {
  std::vector<std::filesystem::path> files = {kSource / "tests/fixtures/adsdk/shipped_full.xml",
                                              kSource / "tests/fixtures/adsdk/global.xml",
                                              kSource / "tests/fixtures/adsdk/account.xml",
                                              kSource / "assets/shipped/UserDetails.xml",
                                              kSource / "assets/config-server/account.xml",
                                              kSource / "assets/config-server/global.xml"};
  // A new corpus seed is covered as soon as it is in the folder. If the folder is missing, the
  // iterator throws and the test fails, so the seeds cannot drop out unnoticed.
  for (const auto& entry :
       std::filesystem::directory_iterator(kSource / "fuzz/corpus/document_reader")) {
    files.push_back(entry.path());
  }
  for (const auto& file : files) {
    // Directory order is unspecified, so a failure is identified by its file name and not by its
    // position.
    SCOPED_TRACE(file.string());
    // Without this check a missing file would pass: ReadFile would give "", both readers refuse an
    // empty document, and that counts as agreement.
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string text = ReadFile(file);
    // Both comparisons return an empty string for agreement; on a mismatch the returned text
    // appears in the test output.
    EXPECT_EQ(CompareDocuments(text), "");
    EXPECT_EQ(CompareWithReference(text), "");
  }
  // The documents the game ships and downloads apply as they are.
  for (const char* name : {"shipped_full.xml", "global.xml"}) {
    // Agreement alone is not enough for these two, because a refusal by both readers also counts
    // as agreement. They must be accepted, at the shipped stage as well as the global one.
    const std::string text = ReadFile(kSource / "tests/fixtures/adsdk" / name);
    EXPECT_FALSE(ReadWith(false, text, XML::Local, engine::RuntimePlatform::Other).refused) << name;
    EXPECT_FALSE(ReadWith(false, text, XML::Global, engine::RuntimePlatform::Other).refused)
        << name;
  }
}

// A valid document with `from` replaced by `to` (the first occurrence).
std::string Edited(std::string text, const std::string& from, const std::string& to) {
  // Only the first match is replaced. In Edited(valid, "<IDs", "< IDs") the rest of the document
  // stays byte for byte the same, so a changed verdict comes from that one edit.
  const std::size_t at = text.find(from);
  // A pattern that is not found marks the test as failed, since the row would otherwise check the
  // unedited document. It is not an ASSERT because those need a function returning void.
  EXPECT_NE(at, std::string::npos) << from;
  // Calling replace at npos would throw, so the text is returned unchanged after the failure has
  // been recorded.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST_F(ConfigTest, TrickyXmlReadsAsTheReferenceReadsIt) {
  const std::string valid = Document({RequiredElement()});
  // This has to match, character for character, how the fixture writes the attribute; if the
  // fixture's values or quoting change, Edited reports it for each row built on WithBanner.
  const std::string banner = "AdmobBanner=\"v:AdmobBanner\"";
  // Replaces the whole attribute, name and quotes included, so a row can break any part of it or
  // put further attributes beside it.
  const auto WithBanner = [&](const std::string& attribute) {
    return Edited(valid, banner, attribute);
  };
  // Large character references wrap at 32 bits in both readers: &#4294967361; is 2^32 + 65 and
  // reads as "A", while &#x100000000; wraps to zero and is refused like &#0;.
  const struct {
    const char* what;
    // A std::string, not a char pointer, so that the NUL rows keep their bytes. Those literals
    // pass an explicit length, 14 for "v:Admob\0Banner", because construction from a pointer stops
    // at the first NUL.
    std::string text;
    // The expected verdict, held apart from the comparison so that both readers being wrong in the
    // same way still fails. Control references and repeated attributes are refused in an IDs
    // element but accepted elsewhere, which is why similar rows differ here.
    bool refused;
  } cases[] = {
      // References and entities.
      {"predefined entities", WithBanner("AdmobBanner=\"&amp;&lt;&gt;&quot;&apos;\""), false},
      {"character references", WithBanner("AdmobBanner=\"&#65;&#x42;&#x10FFFF;&#233;&#x20AC;\""),
       false},
      {"upper-case X and empty references stay",
       WithBanner("AdmobBanner=\"&#X41;&#;&#x;&#xG;&am;&amp&unknown;& &\""), false},
      {"references beyond Unicode and wrapping",
       WithBanner("AdmobBanner=\"&#1114112;&#xD800;&#4294967361;&#x100000041;\""), false},
      {"references to tab, line feed, carriage return",
       WithBanner("AdmobBanner=\"a&#9;b&#10;c&#13;\""), false},
      {"reference to a control character", WithBanner("AdmobBanner=\"&#31;\""), true},
      {"reference to code point zero", WithBanner("AdmobBanner=\"a&#0;b\""), true},
      {"wrapped reference to zero", WithBanner("AdmobBanner=\"a&#x100000000;b\""), true},
      {"control reference outside IDs", Edited(valid, "<Config>", "<Config x=\"&#1;\">"), false},
      {"reference in text", Edited(valid, "</Config>", "&#1;&lt;&bogus;</Config>"), false},
      // Comments, instructions, CDATA.
      {"comments everywhere",
       "<!-- a -- b --><!---->" + Edited(Edited(valid, "<IDs", "<!--<IDs x=\"1\"/>--><IDs"),
                                         "</Config>", "<!-- x ---></Config><!-- after -->"),
       false},
      {"unclosed comment", Edited(valid, "</Config>", "<!-- </Config>"), true},
      {"one dash", Edited(valid, "</Config>", "<!- x --></Config>"), true},
      {"instructions",
       Edited(Edited(valid, "<Config>", "<?pi x?><Config><?xml again?>"), "</Config>",
              "</Config><?end?>"),
       false},
      {"instruction without target", Edited(valid, "<Config>", "<? x?><Config>"), true},
      {"unclosed instruction", Edited(valid, "</Config>", "</Config><?pi"), true},
      {"CDATA inside the root", Edited(valid, "</Config>", "<![CDATA[<IDs x=\"]]></Config>"),
       false},
      {"CDATA outside the root", valid + "<![CDATA[]]>", true},
      {"unclosed CDATA", Edited(valid, "</Config>", "<![CDATA[ </Config>"), true},
      {"bad CDATA opening", Edited(valid, "</Config>", "<![CDATA </Config>"), true},
      {"document type", "<!DOCTYPE Config>" + valid, true},
      {"document type inside", Edited(valid, "</Config>", "<!DOCTYPE x></Config>"), true},
      // Quotes and blanks.
      {"single quotes", WithBanner("AdmobBanner='a\"b'"), false},
      {"double quotes holding a single one", WithBanner("AdmobBanner=\"a'b\""), false},
      {"blanks around =", WithBanner("AdmobBanner \t=\r\n 'x'"), false},
      {"line breaks and tabs in a value", WithBanner("AdmobBanner=\"a\tb\nc\r\nd\re\r\r\nf\""),
       false},
      {"markup characters in a value", WithBanner("AdmobBanner=\"<a>&gt;\""), false},
      {"blank before the end tag's >", Edited(valid, "</Config>", "</Config \t\n>"), false},
      {"blank after <", Edited(valid, "<IDs", "< IDs"), true},
      {"blank after </", Edited(valid, "</Config>", "</ Config>"), true},
      {"no blank between attributes", WithBanner("AdmobBanner=\"x\"AppLovin=\"y\""), true},
      {"attribute without value", WithBanner("AdmobBanner"), true},
      {"unquoted value", WithBanner("AdmobBanner=x"), true},
      {"unclosed value", Edited(valid, "v:AdmobBanner\"", "v:AdmobBanner"), true},
      {"slash inside a start tag", Edited(valid, " />", " / >"), true},
      // Names.
      {"names with digits, dots, colons, dashes", WithBanner("a1.b:c-d=\"\" AdmobBanner=\"x\""),
       false},
      {"name starting with a digit", WithBanner("1a=\"\" AdmobBanner=\"x\""), true},
      {"names above ASCII",
       Edited(WithBanner("\xc3\xa9t\xc3\xa9=\"x\" AdmobBanner=\"x\""), "<Config>",
              "<Config><\xe6\x97\xa5/>"),
       false},
      {"attributes out of the format's order", Document({[] {
         // Reverses every attribute of a valid element. The one-pass reader meets them in document
         // order, yet has to give the same settings and log lines as the reference, which can look
         // them up in its tree.
         Element e = RequiredElement();
         std::reverse(e.begin(), e.end());
         return e;
       }()}),
       false},
      {"popup entries with odd numbers",
       WithBanner("AdmobBanner=\"x\" NativePopupCount=\"2\" NativeGameName01=\"a\" "
                  "NativeGameName1=\"b\" NativeURL1000=\"c\" NativeURL0=\"d\""),
       false},
      // Repeated attributes.
      {"known name twice", WithBanner("AdmobBanner=\"a\" AdmobBanner=\"b\""), true},
      {"unknown name twice", WithBanner("AdmobBanner=\"a\" x=\"1\" y=\"2\" x=\"3\""), true},
      {"popup entry twice", WithBanner("AdmobBanner=\"a\" NativeURL3=\"1\" NativeURL3=\"2\""),
       true},
      {"repeated in the second IDs element",
       Edited(
           Document({With(AccountElement(), {{"y", "1"}}), With(AccountElement(), {{"x", "1"}})}),
           "x=\"1\"", "x=\"1\" x=\"2\""),
       true},
      {"repeated outside IDs",
       Edited(valid, "<Config>", "<Config a=\"1\" a=\"2\"><x b='1' b='2'/>"), false},
      // Structure.
      {"byte order mark", "\xEF\xBB\xBF" + valid, false},
      {"byte order mark twice", "\xEF\xBB\xBF\xEF\xBB\xBF" + valid, true},
      {"byte order mark after the declaration", Edited(valid, "<Config>", "\xEF\xBB\xBF<Config>"),
       true},
      {"nested unknown elements and a nested IDs",
       Edited(valid, "<Config>",
              "<Config><a><b><IDs AdmobBanner=\"deep\"/></b></a>text &amp; more"),
       false},
      {"IDs inside IDs", Edited(valid, " />", "><IDs AdmobBanner=\"inner\"/></IDs>"), false},
      {"IDs as the root", "<IDs AdmobBanner=\"x\"/>", false},
      {"ids in lower case", "<Config><ids AdmobBanner=\"x\"/></Config>", false},
      {"unclosed element", Edited(valid, "</Config>", ""), true},
      {"end tag that closes nothing open", valid + "</Config>", true},
      {"end tag of another element", Edited(valid, "</Config>", "</Confi>"), true},
      {"empty end tag", Edited(valid, "</Config>", "</>"), true},
      {"two roots", valid + "<Config/>", true},
      {"text before the root", "x" + valid, true},
      {"one character after the root", valid + "x", true},
      {"blanks after the root", valid + " \t\r\n", false},
      {"empty", "", true},
      {"blanks only", " \n", true},
      {"a lone <", valid + "<", true},
      // NUL bytes.
      {"NUL in a value", Edited(valid, "v:AdmobBanner", std::string("v:Admob\0Banner", 14)), true},
      {"NUL after the root", valid + std::string(1, '\0'), true},
      {"NUL in a name", Edited(valid, "AdmobBanner=", std::string("Admob\0Banner=", 13)), true},
  };
  for (const auto& row : cases) {
    // The row's description appears in each failure message, because the edited text alone would
    // not show which rule is being tried.
    SCOPED_TRACE(row.what);
    EXPECT_EQ(ReadWith(false, row.text, XML::Local, engine::RuntimePlatform::Other).refused,
              row.refused);
    EXPECT_EQ(CompareDocuments(row.text), "");
    EXPECT_EQ(CompareWithReference(row.text), "");
  }
}

TEST_F(ConfigTest, TruncatedDocumentsReadAsTheReferenceReadsThem) {
  const std::string text = ReadFile(kSource / "tests/fixtures/adsdk/shipped_full.xml");
  // An empty text would make the loop below run zero times and the test pass without checking a
  // single cut.
  ASSERT_FALSE(text.empty());
  // The length just past the final end tag, whose text is 9 characters long. A shorter cut loses
  // at least its ">" and must be refused; from this length on only the end of the file is missing,
  // and the document is accepted.
  const std::size_t complete = text.rfind("</Config>") + 9;
  // Cuts all through the document, and at every byte of its last attribute and end tag.
  for (std::size_t length = 0; length < text.size(); length += length + 60 < text.size() ? 61 : 1) {
    // Cuts are 61 bytes apart until at most 60 bytes remain, then one byte apart. For a text of
    // 200 bytes the lengths are 0, 61, 122 and 183, then each one up to 199.
    SCOPED_TRACE(length);
    const std::string cut = text.substr(0, length);
    EXPECT_EQ(ReadWith(false, cut, XML::Global, engine::RuntimePlatform::Other).refused,
              length < complete);
    // Compared for accepted and refused cuts alike, so the readers must also agree on what was
    // applied before a refusal.
    EXPECT_EQ(CompareWithReference(cut), "");
  }
}

}  // namespace
}  // namespace adsdk_test
