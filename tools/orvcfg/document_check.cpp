/*
 * Checks configuration documents in two ways that share one CheckReport: rules run over the
 * scanned attributes, and the document is really applied in a ConfigSession to see where it stops.
 * CheckInSession takes a document through both, from plain text and form to scan, attribute checks
 * and application. What a document applies stays in the session and in KestrovaAds::state for the
 * next one, so a series must run in stage order. CheckIdentifiers reads that state and therefore
 * comes after the last document, and SortProblems puts the findings in reading order at the end.
 */
#include "tools/orvcfg/document_check.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>
#include <tuple>

#include "adsdk/codec_error.hpp"
#include "adsdk/config_document.hpp"
#include "adsdk/config_state_json.hpp"
#include "adsdk/document_error.hpp"
#include "adsdk/element_attributes.hpp"
#include "adsdk/string_cipher.hpp"
#include "tools/orvcfg/document_scan.hpp"
#include "tools/orvcfg/placements.hpp"

namespace orvcfg {
namespace {

using OrvAdSdk::KestrovaAds;

// Click-fill percentages: whole numbers from 0 to 100, or -1 for none.
constexpr std::string_view kPercentages[] = {"FBClickFillAdjust", "FBClickFillAdjustPanal",
                                             "FBClickFillAdjustLoading"};

// Seconds or counts: plain non-negative decimal numbers.
constexpr std::string_view kSeconds[] = {"adDelay", "AD_FullScreenInterval",
                                         "AD_FullScreenFirstDelay"};
// Checked as whole numbers: "2.5" is refused here, while the names in kSeconds accept it.
constexpr std::string_view kCounts[] = {"AD_FullScreenSessionCap"};

// Read only from the global document.
constexpr std::string_view kGlobalOnly[] = {"LocalNativePopup", "AD_NativePopup", "adDelay"};

bool Contains(std::span<const std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The size test admits exactly one character after "Package", so "PackageA" counts and a longer
// name with the same start does not.
bool IsPromotionLink(std::string_view name) {
  return (name.size() == 8 && name.starts_with("Package")) || name.starts_with("GICONUR") ||
         name.starts_with("FullInsterUR_");
}

// Attributes only downloads read (the promotion block), shipped documents never.
bool IsDownloadOnly(std::string_view name) {
  // The letters before 'F' are left out because CheckStage accepts them at every stage. The size
  // test comes first and keeps name[7] in range.
  return (name.size() == 8 && name.starts_with("Package") && name[7] >= 'F') ||
         name.starts_with("GICONUR") || name.starts_with("FullInsterUR_");
}

// "NativeGameName" + i or "NativeURL" + i: the number, if the name is one of them.
std::optional<int> PopupIndex(std::string_view name, std::string_view prefix) {
  // The whole rest of the name must be a number that fits an int: "NativeURL12" gives 12, while
  // "NativeURL", "NativeURL1x" and "NativeURL-1" give nothing. from_chars reads a minus sign,
  // hence the separate test for a negative index.
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return std::nullopt;
  int index = 0;
  const auto* end = name.data() + name.size();
  const auto [at, error] = std::from_chars(name.data() + prefix.size(), end, index);
  if (error != std::errc() || at != end || index < 0) return std::nullopt;
  return index;
}

// Numbered popup names are recognised by their form, whatever the number; other names must match
// an entry of kDocumentAttributes exactly, case included.
bool IsKnownAttribute(std::string_view name) {
  if (PopupIndex(name, "NativeGameName") || PopupIndex(name, "NativeURL")) return true;
  return std::find(std::begin(OrvAdSdk::kDocumentAttributes),
                   std::end(OrvAdSdk::kDocumentAttributes),
                   name) != std::end(OrvAdSdk::kDocumentAttributes);
}

// The cast matters for bytes above 127: where char is signed they would reach std::tolower as
// negative values, which is undefined.
char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Edit distance counting a swap of two neighbours as one edit, letters compared without case
// when fold is set.
std::size_t Distance(std::string_view a, std::string_view b, bool fold) {
  const auto Same = [&](char x, char y) { return fold ? Lower(x) == Lower(y) : x == y; };
  // d[i][j] is the number of edits between the first i characters of a and the first j of b. The
  // extra row and column stand for the empty prefix, which costs one edit for each character of
  // the other side.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (Same(a[i - 1], b[j - 1]) ? 0 : 1)});
      // Makes "Bnaner" one edit from "Banner" where the plain recurrence gives two. The tests on i
      // and j must come first, since the swap looks two rows and columns back.
      if (i > 1 && j > 1 && Same(a[i - 1], b[j - 2]) && Same(a[i - 2], b[j - 1])) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// The candidate nearest to name, when it is near enough to be a slip of the keyboard.
template <typename Names>
std::optional<std::string> Nearest(std::string_view name, const Names& candidates) {
  std::optional<std::string> best;
  std::pair<std::size_t, std::size_t> bestScore{SIZE_MAX, SIZE_MAX};
  for (std::string_view candidate : candidates) {
    // Pairs compare by their first member, so the distance without case decides and the exact
    // distance only breaks ties: "admobbanner" scores (0, 2) against "AdmobBanner". On a full tie
    // the earlier candidate stays, because the comparison is strict.
    const std::pair score{Distance(name, candidate, true), Distance(name, candidate, false)};
    if (score < bestScore) {
      bestScore = score;
      best = std::string(candidate);
    }
  }
  // A third of the name's length, held between 1 and 3: a name of 2 characters allows 1 edit, one
  // of 6 allows 2, and from 9 on it is 3. Only the distance without case is held to this limit, so
  // wrong capitals alone never rule out a suggestion.
  const std::size_t allowed = std::max<std::size_t>(1, std::min<std::size_t>(3, name.size() / 3));
  if (!best || bestScore.first > allowed) return std::nullopt;
  return best;
}

// Digits with at most one point, and no sign, exponent or blanks. "5", "1.5", ".5" and "5." pass;
// a lone "." and the empty text fail because no digit was seen. With whole set the point is left
// unread, so the final length test refuses it.
bool IsPlainNumber(std::string_view text, bool whole) {
  std::size_t i = 0;
  bool digits = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, digits = true;
  if (!whole && i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
      digits = true;
    }
  }
  return digits && i == text.size();
}

bool IsWebLink(std::string_view link) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (link.size() > scheme.size() && link.starts_with(scheme) && link[scheme.size()] != '/') {
      return true;
    }
  }
  return false;
}

// Keeps a long value from flooding a one-line reason: 60 bytes are shown whole, and from 61 on the
// text is cut and marked with dots.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kShown = 60;
  if (text.size() > kShown) return "\"" + std::string(text.substr(0, kShown)) + "...\"";
  return "\"" + std::string(text) + "\"";
}

// A cheap test of form, not a parse: after an optional UTF-8 byte order mark and blanks the text
// must begin with '<'. Empty or blank text is not plain.
bool LooksPlain(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text[first] == '<';
}

// Accepts only base64 characters and white space, with at least one of the former, so an empty or
// blank file is not taken for an encrypted one.
bool LooksEncoded(std::string_view text) {
  bool any = false;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=') {
      any = true;
    } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
      return false;
    }
  }
  return any;
}

// The problems of one document, with positions in its plain text.
class DocumentReport {
 public:
  // Keeps references to the report and the text, so both must outlive this object, and the text
  // must be the one the offsets were measured in. The file name is held by value.
  DocumentReport(CheckReport& report, std::string file, const std::string& text)
      : report_(report), file_(std::move(file)), text_(text) {}

  void At(std::size_t offset, Severity severity, std::string reason) {
    const TextPosition position = PositionOf(text_, offset);
    report_.problems.push_back(
        {file_, position.line, position.column, severity, std::move(reason)});
  }
  void AtStart(Severity severity, std::string reason) { At(0, severity, std::move(reason)); }
  // The offset of piece within an attribute's value (the value's start where references make
  // the written text differ from the value).
  static std::size_t OffsetIn(const ScannedAttribute& attribute, std::size_t index) {
    // A reference such as "&amp;" takes five characters in the file but one in the value, so an
    // index into the value no longer matches the file once the raw text holds an '&'.
    return attribute.raw.find('&') == std::string_view::npos ? attribute.valueOffset + index
                                                             : attribute.valueOffset;
  }

 private:
  CheckReport& report_;
  std::string file_;
  const std::string& text_;
};

// Case is ignored, so "True" passes without a word. Other values are judged by the letter alone:
// "yes" is reported as reading false, "not" as reading true.
void CheckFlag(DocumentReport& out, const ScannedAttribute& attribute) {
  std::string lower;
  for (const char c : attribute.value) lower += Lower(c);
  if (lower == "true" || lower == "false") return;
  const bool reads = lower.find('t') != std::string::npos;
  out.At(attribute.valueOffset, Severity::Warning,
         "\"" + attribute.name + "\" is " + Quoted(attribute.value) + ", which reads as " +
             (reads ? "true" : "false") +
             " (a switch is true when its value holds a \"t\"); write true or false");
}

void CheckOrder(DocumentReport& out, const ScannedAttribute& attribute,
                const Placement& placement) {
  const std::string& text = attribute.value;
  std::size_t start = 0;
  for (;;) {
    // With no comma left, find gives npos and min turns it into the end of the text, which also
    // ends the loop below. An empty value therefore yields one empty piece, and "A," yields "A"
    // and an empty one, both reported.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string piece = text.substr(start, comma - start);
    const std::size_t at = DocumentReport::OffsetIn(attribute, start);
    if (piece.empty()) {
      out.At(at, Severity::Warning,
             "empty network name in \"" + attribute.name + "\" (two commas, or one at an end)");
    } else if (NetworkOf(placement, piece) == nullptr) {
      std::vector<std::string_view> names;
      for (const PlacementNetwork& network : placement.networks) names.push_back(network.network);
      // A name that is known but has no adapter for this placement is only a note; a name nobody
      // knows is a warning, since it is probably misspelt.
      if (IsNetworkWithoutAdapter(piece)) {
        out.At(at, Severity::Note,
               "\"" + piece + "\" in \"" + attribute.name + "\" has no " +
                   std::string(KindName(placement.kind)) +
                   " adapter in this game; the manager skips it");
      } else {
        std::string reason =
            "unknown network \"" + piece + "\" in \"" + attribute.name + "\"; the manager skips it";
        std::string trimmed = piece;
        // Trimming serves the hint only; the piece is still reported as written. For a piece of
        // nothing but spaces the first erase removes everything, and npos + 1 wraps to 0, which is
        // valid for the second.
        trimmed.erase(0, trimmed.find_first_not_of(' '));
        trimmed.erase(trimmed.find_last_not_of(' ') + 1);
        if (trimmed != piece && NetworkOf(placement, trimmed) != nullptr) {
          reason += " (names compare exactly: leave out the spaces)";
        } else if (const auto near = Nearest(piece, names)) {
          reason += " (did you mean " + *near + "?)";
        } else {
          // With no close match the reason lists every network of the placement instead, so the
          // writer can choose one.
          std::string known;
          for (std::string_view name : names)
            known += (known.empty() ? "" : ", ") + std::string(name);
          reason += " (" + std::string(placement.name) + " knows " + known + ")";
        }
        out.At(at, Severity::Warning, reason);
      }
    }
    if (comma == text.size()) break;
    start = comma + 1;
  }
}

void CheckLink(DocumentReport& out, const ScannedAttribute& attribute) {
  const std::string& link = attribute.value;
  const bool downloadLink = attribute.name == "UR" || attribute.name == "AUR";
  if (link.empty()) {
    // Only the two document links earn a note when empty; an empty promotion link passes silently.
    if (downloadLink) {
      out.At(attribute.valueOffset, Severity::Note,
             "\"" + attribute.name + "\" is empty: the splash downloads no " +
                 (attribute.name == "AUR" ? "account" : "global") + " document");
    }
    return;
  }
  if (!IsWebLink(link)) {
    out.At(attribute.valueOffset, Severity::Error,
           "\"" + attribute.name + "\" is " + Quoted(link) + ", not an http or https link");
    // Returns here so that a value that is not a link gets one error, without a second one about
    // its file name.
    return;
  }
  if (!downloadLink) {
    // IsWebLink has passed, so rfind surely finds a slash. A link ending in one has an empty tail,
    // which holds no dot and is reported as well.
    const std::string tail = link.substr(link.rfind('/') + 1);
    if (tail.find('.') == std::string::npos) {
      out.At(attribute.valueOffset, Severity::Error,
             "\"" + attribute.name + "\" ends in " + Quoted(tail) +
                 ", which names no picture file (package name and extension): the document "
                 "stops here");
    }
  }
}

void CheckNumber(DocumentReport& out, const ScannedAttribute& attribute, bool whole) {
  const std::string& value = attribute.value;
  if (IsPlainNumber(value, whole)) return;
  // Serves only the wording: "-5" is called out of range, while "-x" is not a number at all.
  const bool negative = value.starts_with('-') && IsPlainNumber(value.substr(1), whole);
  out.At(attribute.valueOffset, Severity::Error,
         "\"" + attribute.name + "\" is " + Quoted(value) + ": " +
             (negative ? "out of range, it cannot be negative"
              : whole  ? "not a whole number"
                       : "not a number of seconds"));
}

void CheckPercentage(DocumentReport& out, const ScannedAttribute& attribute) {
  int value = 0;
  const std::string& text = attribute.value;
  const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end must be compared too: "50%"
  // parses as 50 but is refused here. A value too large for int arrives as an error code.
  if (error != std::errc() || at != text.data() + text.size()) {
    out.At(attribute.valueOffset, Severity::Error,
           "\"" + attribute.name + "\" is " + Quoted(text) +
               ": not a whole percentage (0 to 100, or -1 for none)");
  } else if (value < -1 || value > 100) {
    out.At(attribute.valueOffset, Severity::Error,
           "\"" + attribute.name + "\" is " + text + ": out of range (0 to 100, or -1 for none)");
  }
}

// The popup games: a count larger than the entries given leaves empty entries the random pick
// may show; entries past the count are never read.
void CheckPopups(DocumentReport& out, const ScannedElement& element) {
  // Without the attribute the count stays 0, so each numbered name or link given is reported as
  // past it.
  const ScannedAttribute* countAttribute = element.Find("NativePopupCount");
  int count = 0;
  if (countAttribute != nullptr) {
    const std::string& text = countAttribute->value;
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // No entry can be judged against an unreadable count, so the remaining popup checks are left
    // out.
    if (error != std::errc() || at != text.data() + text.size() || count < 0) {
      out.At(countAttribute->valueOffset, Severity::Error,
             "\"NativePopupCount\" is " + Quoted(text) +
                 ": not a whole number of games 0 or more; the document stops here");
      return;
    }
  }
  std::set<int> names;
  std::set<int> links;
  for (const ScannedAttribute& attribute : element.attributes) {
    const auto name = PopupIndex(attribute.name, "NativeGameName");
    const auto link = PopupIndex(attribute.name, "NativeURL");
    if (!name && !link) continue;
    const int index = name ? *name : *link;
    (name ? names : links).insert(index);
    if (index >= count) {
      out.At(attribute.nameOffset, Severity::Warning,
             "\"" + attribute.name + "\" is past \"NativePopupCount\" (" + std::to_string(count) +
                 "), so no popup shows it");
    }
  }
  // The shortfall is reported at the count's value, so there is nothing to place when the
  // attribute is absent.
  if (countAttribute == nullptr) return;
  int given = 0;
  // An entry counts only when both its name and its link are present. With a count of 3 and
  // NativeGameName0, NativeURL0 and NativeGameName1 given, this makes 1 and the warning speaks of
  // 2 empty entries.
  for (int i = 0; i < count; ++i) given += names.contains(i) && links.contains(i) ? 1 : 0;
  if (given < count) {
    out.At(countAttribute->valueOffset, Severity::Warning,
           "\"NativePopupCount\" is " + std::to_string(count) + " but only " +
               std::to_string(given) + " of NativeGameName0/NativeURL0 to NativeGameName" +
               std::to_string(count - 1) + "/NativeURL" + std::to_string(count - 1) +
               " are given: " + std::to_string(count - given) +
               " popup entries stay empty and may be picked");
  }
}

// Whether the stage reads the attribute at all; a note when it does not.
void CheckStage(DocumentReport& out, const ScannedAttribute& attribute, XML stage) {
  const std::string& name = attribute.name;
  std::optional<std::string> reason;
  const bool everyStage = name == "BackFillEnabled" ||
                          (name.size() == 8 && name.starts_with("Package") && name[7] <= 'E');
  const bool popup = PopupIndex(name, "NativeGameName") || PopupIndex(name, "NativeURL") ||
                     name == "NativePopupCount";
  // This branch also answers for the kGlobalOnly names in an account document, so the last branch
  // matters for the shipped one. The order decides which reason the writer sees.
  if (stage == XML::AGlobal && !everyStage && !popup && !IsDownloadOnly(name)) {
    reason = "an account document's \"" + name +
             "\" has no effect (only shipped and global "
             "documents set it)";
  } else if (stage == XML::Local && IsDownloadOnly(name)) {
    reason = "the shipped document's \"" + name +
             "\" has no effect (only account and global "
             "documents set it)";
  } else if (stage != XML::Global && Contains(kGlobalOnly, name)) {
    reason = "\"" + name + "\" has effect only in the global document";
  }
  if (reason) out.At(attribute.nameOffset, Severity::Note, *reason);
}

// Each known attribute goes through the stage check and then at most one value check, the first
// that matches; a known name that fits none is accepted with any value. The popup check runs once
// after the loop because it needs all the entries together.
void CheckElement(DocumentReport& out, const ScannedElement& element, XML stage) {
  for (const ScannedAttribute& attribute : element.attributes) {
    const std::string& name = attribute.name;
    if (!IsKnownAttribute(name)) {
      std::string reason = "unknown attribute \"" + name + "\"; the game ignores it";
      if (const auto near = Nearest(name, OrvAdSdk::kDocumentAttributes)) {
        reason += " (did you mean " + *near + "?)";
      }
      out.At(attribute.nameOffset, Severity::Warning, reason);
      // The value of an unknown attribute is not examined: the game ignores it, and no rule
      // applies to it.
      continue;
    }
    CheckStage(out, attribute, stage);
    if (OrvAdSdk::IsSwitchAttribute(name)) {
      CheckFlag(out, attribute);
    } else if (const Placement* placement = PlacementOfAttribute(name)) {
      CheckOrder(out, attribute, *placement);
    } else if (IsPromotionLink(name) || name == "UR" || name == "AUR") {
      CheckLink(out, attribute);
    } else if (Contains(kSeconds, name) || Contains(kCounts, name)) {
      CheckNumber(out, attribute, Contains(kCounts, name));
    } else if (Contains(kPercentages, name)) {
      CheckPercentage(out, attribute);
    }
  }
  CheckPopups(out, element);
}

// One document as checked: its name, plain text, scan and stage.
struct Checked {
  std::string file;
  std::string text;
  std::vector<ScannedElement> elements;
  XML stage = XML::Local;
};

// The plain text of a document, or nothing when it cannot be had; says what is wrong with the
// form it came in.
std::optional<std::string> PlainTextOf(const DocumentInput& input, const ConfigSession& session,
                                       CheckReport& report) {
  DocumentReport out(report, input.file, input.text);
  const bool plain = LooksPlain(input.text);
  if (session.Plain()) {
    // Text that looks neither plain nor encoded is passed on below, so that WellFormed can give
    // the reader's own reason.
    if (!plain && LooksEncoded(input.text)) {
      out.AtStart(Severity::Error,
                  "the file is encrypted, not plain XML: leave out --plain to check it");
      return std::nullopt;
    }
    return input.text;
  }
  if (plain) {
    // Reported as an error, yet the text is still returned, so the same run also finds the
    // problems inside it.
    out.AtStart(Severity::Error,
                "the file is plain XML, not encrypted as the game reads it (give --plain to "
                "check a plain file)");
    return input.text;
  }
  std::string text;
  try {
    text = EncryptStringSample::StringCipher::Decrypt(input.text, session.Passphrase());
  } catch (const EncryptStringSample::FormatError& error) {
    out.AtStart(Severity::Error, std::string("not an encrypted document: ") + error.what());
    return std::nullopt;
  } catch (const EncryptStringSample::CodecError&) {
    out.AtStart(Severity::Error, "wrong passphrase or damaged text");
    return std::nullopt;
  }
  // Decryption that raises nothing may still yield something other than XML, so the result is
  // tested and reported like a failed decryption.
  if (!LooksPlain(text)) {
    out.AtStart(Severity::Error, "wrong passphrase or damaged text");
    return std::nullopt;
  }
  return text;
}

// Reads the document for its form; false (with the reader's refusal at its place) when it is
// not an acceptable document.
bool WellFormed(DocumentReport& out, const std::string& text) {
  // The parsed document is dropped at the end; only whether Read accepts the text matters here.
  // Later steps work from ScanIdsElements, which gives offsets for the reports.
  OrvAdSdk::ConfigDocument document;
  try {
    document.Read(text);
  } catch (const OrvAdSdk::DocumentError& error) {
    std::string reason = error.what();
    const auto offset = OffsetInMessage(reason);
    // The offset is shown as line and column, so it is cut from the wording. This relies on
    // OffsetInMessage finding a value only where " at offset " stands in the message; otherwise
    // erase would get npos and throw.
    if (offset) reason.erase(reason.rfind(" at offset "));
    out.At(offset.value_or(0), Severity::Error, reason);
    return false;
  }
  return true;
}

// Applies a checked document and reports what stops it where it stops.
bool Apply(ConfigSession& session, DocumentReport& out, const Checked& document, bool downloaded,
           std::vector<Problem>& problems, std::size_t firstProblem) {
  const auto stopped = session.ApplyPlain(document.text, downloaded);
  if (!stopped) return true;
  // Picks the most exact place known: the value of the attribute the session stopped at, else the
  // first "IDs" element, else the start of the text.
  std::size_t offset = document.elements.empty() ? 0 : document.elements.front().offset;
  const std::string& attribute = session.StoppedAt();
  if (!attribute.empty() && !document.elements.empty()) {
    if (const ScannedAttribute* found = document.elements.front().Find(attribute)) {
      offset = found->valueOffset;
    }
  }
  const TextPosition position = PositionOf(document.text, offset);
  // The validator's own reason for the same place says more.
  for (std::size_t i = firstProblem; i < problems.size(); ++i) {
    // Starting at firstProblem limits the search to this document's own findings. If CheckPopups
    // has already reported an unreadable "NativePopupCount", a stop at that same value adds no
    // second error. The result is false either way.
    if (problems[i].file == document.file && problems[i].line == position.line &&
        problems[i].column == position.column && problems[i].severity == Severity::Error) {
      return false;
    }
  }
  out.At(offset, Severity::Error, *stopped);
  return false;
}

// An order that names a network whose unit identifier the applied documents leave empty: the
// network's adapter cannot load there.
void CheckIdentifiers(CheckReport& report, const std::vector<Checked>& documents) {
  for (const Placement& placement : Placements()) {
    std::vector<std::pair<int, std::string>> order;
    // Read from the shared state after all documents ran, so this is the order that finally holds,
    // whichever document set it.
    for (const auto& entry : KestrovaAds::state.ni.idnetowrk.adnetwork) {
      if (entry.mp_id == placement.mp_id)
        order.emplace_back(entry.netowrk_adorder, entry.network_adname);
    }
    std::set<std::string_view> reported;
    for (const auto& [position, name] : order) {
      const PlacementNetwork* network = NetworkOf(placement, name);
      // Keyed by the identifier's attribute, so two names that share one identifier give a single
      // warning per placement.
      if (network == nullptr || reported.contains(network->attribute)) continue;
      if (!network->Identifier().empty()) continue;
      // The last document that reads identifiers and names the identifier or the order.
      for (auto document = documents.rbegin(); document != documents.rend(); ++document) {
        if (document->stage == XML::AGlobal || document->elements.empty()) continue;
        const ScannedElement& element = document->elements.front();
        const ScannedAttribute* identifier = element.Find(network->attribute);
        const ScannedAttribute* orderAttribute = element.Find(placement.attribute);
        // If no document mentions the identifier or the order there is no place to point at, and
        // the warning is not given.
        if (identifier == nullptr && orderAttribute == nullptr) continue;
        DocumentReport out(report, document->file, document->text);
        const std::string reason = "\"" + std::string(placement.attribute) + "\" names " + name +
                                   " but \"" + std::string(network->attribute) +
                                   "\" is left empty, so " + name + " cannot load the " +
                                   std::string(placement.name) + " ad";
        std::size_t offset = 0;
        if (identifier != nullptr) {
          offset = identifier->valueOffset;
        } else {
          // Commas around both sides make the match a whole name, so "B" is not found inside "BC".
          // The leading comma also makes the index right for the original text: ",BC," is found at
          // 2 in ",A,BC,", and "BC" starts at 2 in "A,BC".
          const std::size_t index = ("," + orderAttribute->value + ",").find("," + name + ",");
          offset =
              DocumentReport::OffsetIn(*orderAttribute, index == std::string::npos ? 0 : index);
        }
        out.At(offset, Severity::Warning, reason);
        reported.insert(network->attribute);
        break;
      }
    }
  }
}

// Checks one document at its stage in a running session; false when it stopped or could not be
// read.
bool CheckInSession(ConfigSession& session, const DocumentInput& input, std::optional<XML> stage,
                    bool downloaded, CheckReport& report, std::vector<Checked>& checked) {
  // Marks where this document's problems begin, for the duplicate search in Apply.
  const std::size_t firstProblem = report.problems.size();
  const auto text = PlainTextOf(input, session, report);
  // Starts as not applied and is added to the report on every way out, so a document that could
  // not be read is listed too.
  CheckedDocument summary{input.file, stage.value_or(XML::Local), false};
  if (!text) {
    report.documents.push_back(summary);
    return false;
  }
  Checked document{input.file, *text, {}, XML::Local};
  // Bound to the plain text, not to the input: for an encrypted file the lines and columns are
  // those of the decrypted document.
  DocumentReport out(report, input.file, document.text);
  if (!WellFormed(out, document.text)) {
    report.documents.push_back(summary);
    return false;
  }
  document.elements = ScanIdsElements(document.text);
  document.stage = stage.value_or(InferStage(document.text));
  summary.stage = document.stage;
  // The check goes on after this error; the loop below simply has nothing to visit, and Apply
  // falls back to offset 0.
  if (document.elements.empty()) {
    out.AtStart(Severity::Error, "the root element holds no \"IDs\" element");
  }
  for (const ScannedElement& element : document.elements)
    CheckElement(out, element, document.stage);
  // Must come before Apply, which runs against this shared state. For a downloaded document the
  // field is left alone here and the flag is passed to the session instead.
  if (!downloaded) KestrovaAds::state.xmltype = document.stage;
  summary.applied = Apply(session, out, document, downloaded, report.problems, firstProblem);
  report.documents.push_back(summary);
  // The move empties document.text, which out still refers to, so nothing may be reported through
  // out after this line.
  checked.push_back(std::move(document));
  return summary.applied;
}

// Documents in the order checked, each one's problems by place.
void SortProblems(CheckReport& report) {
  // Ranks by the document's place in the report, not by its name. Documents given under the same
  // name share the first one's rank.
  const auto Rank = [&](const Problem& problem) {
    std::size_t index = 0;
    while (index < report.documents.size() && report.documents[index].file != problem.file) ++index;
    return std::tuple(index, problem.line, problem.column);
  };
  // Stable, so problems at the same position stay in the order they were found.
  std::stable_sort(report.problems.begin(), report.problems.end(),
                   [&](const Problem& a, const Problem& b) { return Rank(a) < Rank(b); });
}

}  // namespace

std::string Problem::Line() const {
  return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
         SeverityName(severity) + ": " + reason;
}

const char* SeverityName(Severity severity) {
  switch (severity) {
    case Severity::Error:
      return "error";
    case Severity::Warning:
      return "warning";
    case Severity::Note:
      return "note";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

bool CheckReport::HasProblems() const {
  return std::any_of(problems.begin(), problems.end(),
                     [](const Problem& problem) { return problem.severity != Severity::Note; });
}

// "applied" and "clean" answer different questions: a document with only warnings can be applied
// to its end while "clean" is false.
nlohmann::ordered_json CheckReport::Json() const {
  nlohmann::ordered_json out;
  out["documents"] = nlohmann::ordered_json::array();
  for (const CheckedDocument& document : documents) {
    out["documents"].push_back({{"file", document.file},
                                {"stage", adsdk::StageName(document.stage)},
                                {"applied", document.applied}});
  }
  out["problems"] = nlohmann::ordered_json::array();
  for (const Problem& problem : problems) {
    out["problems"].push_back({{"file", problem.file},
                               {"line", problem.line},
                               {"column", problem.column},
                               {"severity", SeverityName(problem.severity)},
                               {"reason", problem.reason}});
  }
  out["clean"] = !HasProblems();
  return out;
}

// Looks at the first "IDs" element only. The missing "AdmobBanner" is tested first, so a document
// without it is taken for an account one even if it holds global names; with it, a single
// "adDelay" is enough for the global stage. Without any element the answer is the shipped stage.
XML InferStage(const std::string& plainText) {
  const auto elements = ScanIdsElements(plainText);
  if (elements.empty()) return XML::Local;
  const ScannedElement& element = elements.front();
  if (element.Find("AdmobBanner") == nullptr) return XML::AGlobal;
  for (const ScannedAttribute& attribute : element.attributes) {
    if (IsDownloadOnly(attribute.name) || Contains(kGlobalOnly, attribute.name)) {
      return XML::Global;
    }
  }
  return XML::Local;
}

CheckReport CheckDocument(const DocumentInput& input, const SessionOptions& options,
                          std::optional<XML> stage) {
  CheckReport report;
  ConfigSession session(options);
  std::vector<Checked> checked;
  // A document that stopped leaves the state half filled, and empty identifiers there would say
  // nothing about the document, so they are checked only after a full run.
  if (CheckInSession(session, input, stage, false, report, checked)) {
    CheckIdentifiers(report, checked);
  }
  SortProblems(report);
  return report;
}

CheckReport CheckDocuments(const std::vector<DocumentInput>& inputs,
                           const SessionOptions& options) {
  CheckReport report;
  ConfigSession session(options);
  std::vector<Checked> checked;
  constexpr XML kStages[] = {XML::Local, XML::AGlobal, XML::Global};
  bool applied = true;
  // Position decides the stage: first shipped, second account, third global. Further inputs are
  // not looked at.
  for (std::size_t i = 0; i < inputs.size() && i < std::size(kStages); ++i) {
    if (i > 0) {
      // Asked only now because the answer depends on what the earlier documents applied. A
      // document that would not be downloaded ends the series, and those after it do not appear in
      // the report.
      if (const auto skipped = NotDownloaded(kStages[i])) {
        report.problems.push_back({inputs[i].file, 1, 1, Severity::Error, *skipped});
        report.documents.push_back({inputs[i].file, kStages[i], false});
        applied = false;
        break;
      }
    }
    // The call stands before "&& applied" on purpose: the other way round, one failed document
    // would short-circuit the expression and the next would go unchecked. One failure keeps
    // applied false for the rest of the run.
    applied = CheckInSession(session, inputs[i], kStages[i], i > 0, report, checked) && applied;
  }
  if (applied) CheckIdentifiers(report, checked);
  SortProblems(report);
  return report;
}

}  // namespace orvcfg
