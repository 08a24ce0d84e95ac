// The whole-document scan goes a vector at a time, so every byte position is tried: a control
// character or a character reference at the edge of a step, in the tail the vectors leave, or
// straddling two steps must be found exactly as a byte-by-byte look finds it, by the scan this
// processor runs and by the sixteen-byte one of processors without AVX2.
#include "adsdk/control_characters.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using OrvAdSdk::DocumentScan;
using OrvAdSdk::ScanDocument;

DocumentScan ByteByByte(std::string_view text) {
  DocumentScan scan;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (OrvAdSdk::IsForbiddenControl(static_cast<unsigned char>(text[i]))) {
      scan.control = i;
      break;
    }
    scan.characterReferences |= text[i] == '&' && i + 1 < text.size() && text[i + 1] == '#';
  }
  return scan;
}

void ExpectSameAsByteByByte(const std::string& text, const std::string& what) {
  const DocumentScan expected = ByteByByte(text);
  for (const DocumentScan& found : {ScanDocument(text), OrvAdSdk::ScanDocumentSixteen(text)}) {
    EXPECT_EQ(found.control, expected.control) << what;
    EXPECT_EQ(found.characterReferences, expected.characterReferences) << what;
  }
}

// Lengths around one and two steps of the widest vectors, plus a longer text.
constexpr std::size_t kLengths[] = {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 66, 127, 129, 300};

TEST(DocumentScan, FindsEachControlCharacterWhereverItIs) {
  for (std::size_t length : kLengths) {
    for (std::size_t at = 0; at < length; ++at) {
      for (char control : {'\x01', '\x00', '\x1F', '\x0B', '\x0C', '\x08', '\x0E'}) {
        std::string text(length, 'a');
        text[at] = control;
        ExpectSameAsByteByByte(text, "length " + std::to_string(length) + ", control " +
                                         std::to_string(int(control)) + " at " +
                                         std::to_string(at));
        EXPECT_EQ(ScanDocument(text).control, at);
      }
    }
  }
}

TEST(DocumentScan, TabLineFeedCarriageReturnAndHighBytesAreAllowed) {
  for (std::size_t length : kLengths) {
    std::string text;
    const char allowed[] = {'\t', '\n', '\r', ' ', '\x7F', '\x80', '\xFF', 'x', '<'};
    for (std::size_t i = 0; i < length; ++i) text += allowed[i % sizeof allowed];
    ExpectSameAsByteByByte(text, "allowed bytes, length " + std::to_string(length));
    EXPECT_EQ(ScanDocument(text).control, std::string::npos) << "length " << length;
  }
}

TEST(DocumentScan, CharacterReferencesCountOnlyBeforeTheFirstControl) {
  for (std::size_t length : kLengths) {
    if (length < 2) continue;
    for (std::size_t at = 0; at + 1 < length; ++at) {
      std::string text(length, ' ');
      text[at] = '&';
      text[at + 1] = '#';
      ExpectSameAsByteByByte(text, "reference at " + std::to_string(at));
      EXPECT_TRUE(ScanDocument(text).characterReferences) << "reference at " << at;
      // A lone '&', or one whose next byte is not '#', is no character reference.
      text[at + 1] = 'a';
      ExpectSameAsByteByByte(text, "entity at " + std::to_string(at));
      EXPECT_FALSE(ScanDocument(text).characterReferences) << "entity at " << at;
      // A reference after a control character is not reported.
      if (at > 0) {
        text[at + 1] = '#';
        text[at - 1] = '\x02';
        ExpectSameAsByteByByte(text, "reference after a control at " + std::to_string(at));
      }
    }
    std::string ending(length, ' ');
    ending.back() = '&';
    ExpectSameAsByteByByte(ending, "'&' last, length " + std::to_string(length));
    EXPECT_FALSE(ScanDocument(ending).characterReferences) << "'&' last, length " << length;
  }
}

}  // namespace
