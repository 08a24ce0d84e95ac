/*
 * Reads a configuration document through pugixml and compares the result with that of the one-pass
 * reader. ReferenceRead checks the text, parses it and files each "IDs" element into a
 * ConfigDocument; ReferenceParseJson puts that document into the class-wide state and applies it
 * with getIDs. CompareDocuments stops at the filed documents, while CompareWithReference has
 * ReadWith carry both readers through the apply and compares what is left behind. ReadWith works
 * on class-wide state and resets it before and after, so two reads must not overlap.
 */
#include "tests/adsdk/reference_reader.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include <pugixml.hpp>

#include "adsdk/config_document.hpp"
#include "adsdk/config_state_json.hpp"
#include "adsdk/control_characters.hpp"
#include "adsdk/document_error.hpp"
#include "adsdk/element_attributes.hpp"
#include "engine/class_state.hpp"
#include "engine/core/frame_hooks.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/log.hpp"
#include "sdk/android/package_manager.hpp"

namespace adsdk_test {

namespace {

using OrvAdSdk::ConfigDocument;
using OrvAdSdk::DocumentError;
using OrvAdSdk::ElementAttributes;
using K = OrvAdSdk::KestrovaAds;

// parse_doctype keeps a document type declaration as a node, which pugixml would otherwise skip
// without a word. parse_fragment keeps top-level text and lets a document without a root parse, so
// CheckDocument sees these cases and gives its own error.
constexpr unsigned kOptions = pugi::parse_default | pugi::parse_doctype | pugi::parse_fragment;

// Refuses what pugixml lets through although a conforming reader rejects it, and document type
// declarations.
void CheckDocument(const pugi::xml_document& document) {
  // Only top-level nodes are looked at: "<a/><b/>" counts 2 and is refused, a lone comment counts
  // 0 and is refused as well. Whitespace alone makes no text node under these options, so blank
  // lines around the root pass.
  int elements = 0;
  for (pugi::xml_node node : document.children()) {
    switch (node.type()) {
      case pugi::node_element:
        ++elements;
        break;
      case pugi::node_doctype:
        throw DocumentError("", "document type declarations are not accepted");
      case pugi::node_pcdata:
      case pugi::node_cdata:
        throw DocumentError("", "text outside the root element");
      default:
        break;
    }
  }
  if (elements == 0) throw DocumentError("", "document has no root element");
  if (elements > 1) throw DocumentError("", "document has more than one root element");
}

// Whether a value as written (before pugixml expands it) holds a character reference to code
// point 0, by pugixml's reading of references (digits accumulate modulo 2^32, "x" in lower case
// only). pugixml ends the value there; the reader refuses it as a control character.
bool HasReferenceToZero(std::string_view raw) {
  for (std::size_t i = 0; i + 1 < raw.size(); ++i) {
    if (raw[i] != '&' || raw[i + 1] != '#') continue;
    const bool hex = i + 2 < raw.size() && raw[i + 2] == 'x';
    std::uint32_t code = 0;
    bool digits = false;
    for (std::size_t j = i + (hex ? 3 : 2); j < raw.size(); ++j) {
      const unsigned char c = static_cast<unsigned char>(raw[j]);
      // Setting this bit folds 'A' to 'F' onto 'a' to 'f', so hex digits count in either case
      // although the "x" marker does not.
      const unsigned lower = c | 0x20u;
      if (c >= '0' && c <= '9') {
        code = code * (hex ? 16 : 10) + (c - '0');
      } else if (hex && lower >= 'a' && lower <= 'f') {
        code = code * 16 + (lower - 'a' + 10);
      } else {
        // "&#0;" and "&#x00;" end here with code 0, and so does "&#4294967296;", since 2^32 wraps
        // to 0. "&#;" has no digits and "&#48;" gives 48, so the search goes on.
        if (c == ';' && digits && code == 0) return true;
        break;
      }
      digits = true;
    }
  }
  return false;
}

// A parse and the document filed from it, alive together: the values point into the parse.
struct ReferenceDocument {
  // Declared before document and therefore destroyed after it, so the views in document do not
  // outlive their text.
  pugi::xml_document parsed;
  pugi::xml_document raw;  // the same text with references left as written
  ConfigDocument document;
};

// The state as text, byte for byte: values may hold any bytes a document gives (the JSON
// library's own writing wants UTF-8), so texts are written raw after their length.
void Flatten(const nlohmann::ordered_json& json, std::string& out) {
  // Objects and arrays keep their order and put a comma after each item, so equal states give
  // equal bytes and the first differing byte shows where two states part.
  if (json.is_object()) {
    out += '{';
    for (const auto& [key, value] : json.items()) {
      out += key + ':';
      Flatten(value, out);
      out += ',';
    }
    out += '}';
  } else if (json.is_array()) {
    out += '[';
    for (const auto& value : json) {
      Flatten(value, out);
      out += ',';
    }
    out += ']';
  } else if (json.is_string()) {
    const auto& text = json.get_ref<const std::string&>();
    // The length tells a text from the separators around it: "a,b" is written as 3"a,b and cannot
    // be taken for two items.
    out += std::to_string(text.size()) + '"' + text;
  } else {
    out += json.dump();
  }
}

}  // namespace

void ResetConfiguration(XML stage, engine::RuntimePlatform platform) {
  // This comes first, because the seed, platform and stage set below are class-wide as well and
  // would be lost in the reset.
  engine::ResetAllClassState();
  engine::PlayerPrefs::DeleteAll();
  engine::FrameHooks::Clear();  // the stage events' hook, which no frame runs here
  // Both readers' runs draw the same random numbers, so a random choice cannot show up as a
  // difference between them.
  K::SeedRandom(7);
  engine::Application::SetPlatform(platform);
  // An installed game, so the Android run takes the "already installed" branch for it.
  sdk::android::PackageManager::SetInstalled({"com.maker.a"});
  K::state.xmltype = stage;
}

std::shared_ptr<const ConfigDocument> ReferenceRead(const std::string& text) {
  if (text.size() > K::kMaxDocumentBytes) throw DocumentError("", "document is too large");
  const OrvAdSdk::DocumentScan scan = OrvAdSdk::ScanDocument(text);
  if (scan.control != std::string::npos) {
    throw DocumentError(
        "", "document holds a control character at offset " + std::to_string(scan.control));
  }
  auto reference = std::make_shared<ReferenceDocument>();
  // pugixml drops the last byte of a text when it follows the root element (so "<a/>x" would
  // pass); a space after the text keeps that byte and changes nothing else.
  const std::string padded = text + " ";
  // load_buffer parses a copy held by the xml_document, so the values stay valid after padded goes
  // out of scope.
  const pugi::xml_parse_result parsed =
      reference->parsed.load_buffer(padded.data(), padded.size(), kOptions, pugi::encoding_utf8);
  if (!parsed) {
    throw DocumentError("", std::string("document is not well-formed XML: ") +
                                parsed.description() + " at offset " +
                                std::to_string(parsed.offset));
  }
  CheckDocument(reference->parsed);
  // Only the expansion of references differs from the first parse, so both trees hold the same
  // elements and attributes in the same order. The loop below relies on this to step through them
  // side by side.
  reference->raw.load_buffer(padded.data(), padded.size(), kOptions & ~pugi::parse_escapes,
                             pugi::encoding_utf8);
  const pugi::xml_node root = reference->parsed.document_element();
  reference->document.Reset(root.name());
  pugi::xml_node rawElement = reference->raw.document_element().child("IDs");
  for (pugi::xml_node element : root.children("IDs")) {
    ElementAttributes& attributes = reference->document.AddElement();
    pugi::xml_attribute rawAttribute = rawElement.first_attribute();
    for (pugi::xml_attribute attribute : element.attributes()) {
      // The value ends at its first zero byte, so text behind an expanded "&#0;" is out of sight
      // here. That is why the raw value is checked too.
      const std::string_view value = attribute.value();
      // Control characters written directly were refused before parsing, so only a character
      // reference can still bring one in. Without references both checks are skipped.
      if (scan.characterReferences &&
          (OrvAdSdk::FindForbiddenControl(value) != std::string_view::npos ||
           HasReferenceToZero(rawAttribute.value()))) {
        attributes.RefuseControl(attribute.name());
      }
      attributes.Add(attribute.name(), value);
      rawAttribute = rawAttribute.next_attribute();
    }
    attributes.Finish();
    rawElement = rawElement.next_sibling("IDs");
  }
  // The returned pointer addresses the document but shares ownership of the whole
  // ReferenceDocument, so the parse lives as long as any caller holds the document.
  return std::shared_ptr<const ConfigDocument>(reference, &reference->document);
}

void ReferenceParseJson() {
  if (!K::state.dataObj) throw DocumentError("", "no document text");
  // The cast is sound because ReferenceRead creates the object as non-const. Holding it in the
  // state also keeps the parse alive while getIDs reads from it.
  K::state.xmlDocument = std::const_pointer_cast<ConfigDocument>(ReferenceRead(*K::state.dataObj));
  K::state.xmlObj = OrvAdSdk::XmlRoot(K::state.xmlDocument.get());
  K::getIDs();
}

std::string CompareDocuments(const std::string& text) {
  std::optional<std::string> readerError;
  std::optional<std::string> referenceError;
  ConfigDocument read;
  std::shared_ptr<const ConfigDocument> expected;
  try {
    // Read is called directly here, so the size limit that ReferenceRead applies is repeated to
    // make both sides refuse at the same length.
    if (text.size() > K::kMaxDocumentBytes) throw DocumentError("", "document is too large");
    read.Read(text);
  } catch (const DocumentError& error) {
    readerError = error.what();
  }
  try {
    expected = ReferenceRead(text);
  } catch (const DocumentError& error) {
    referenceError = error.what();
  }
  // Two refusals count as agreement even when their messages differ.
  if (readerError || referenceError) {
    if (readerError && referenceError) return "";
    return readerError ? "the reader refuses (" + *readerError + "), the reference accepts"
                       : "the reader accepts, the reference refuses (" + *referenceError + ")";
  }
  if (read.rootName() != expected->rootName()) return "root names differ";
  // Equal counts are established first, so the loop may use one index for both documents.
  if (read.count() != expected->count()) return "numbers of IDs elements differ";
  for (std::size_t i = 0; i < read.count(); ++i) {
    if (!(read.element(i) == expected->element(i))) {
      return "the attributes of IDs element " + std::to_string(i) + " differ";
    }
  }
  return "";
}

ReadOutcome ReadWith(bool reference, const std::string& text, XML stage,
                     engine::RuntimePlatform platform) {
  ResetConfiguration(stage, platform);
  const auto log = std::make_shared<engine::CaptureLogSink>();
  // Added after the reset, so the captured lines are those of the read itself.
  engine::Debug::AddSink(log);
  ReadOutcome outcome;
  try {
    if (reference) {
      K::state.dataObj = text;
      ReferenceParseJson();
    } else {
      K::temp_parsingxml(text);
    }
  } catch (const DocumentError& error) {
    outcome.refused = true;
    outcome.error = error.what();
  }
  // A refused read comes through here as well, so whatever it had changed before the refusal is
  // recorded and compared.
  engine::Debug::RemoveSink(log);
  Flatten(adsdk::KestrovaAdsJson(), outcome.state);
  Flatten(adsdk::AdIDsJson(), outcome.state);
  Flatten(adsdk::AGameUtilsJson(), outcome.state);
  outcome.state += adsdk::StageName();
  outcome.log = log->Texts();
  // Copied into strings along with the rest of the outcome before the closing reset clears the
  // state.
  for (const char* event : K::state.pendingStageEvents) outcome.events.emplace_back(event);
  // The marker tells a setting that was not stored from one stored as an empty text.
  outcome.storedStartAppId = engine::PlayerPrefs::GetString("StartAppID", "<absent>");
  ResetConfiguration(XML::Local, engine::RuntimePlatform::Other);
  return outcome;
}

std::string CompareWithReference(const std::string& text) {
  struct Run {
    XML stage;
    engine::RuntimePlatform platform;
  };
  static constexpr Run kRuns[] = {
      {XML::Local, engine::RuntimePlatform::Other},
      {XML::AGlobal, engine::RuntimePlatform::Other},
      {XML::Global, engine::RuntimePlatform::Other},
      {XML::Global, engine::RuntimePlatform::Android},
  };
  for (const Run& run : kRuns) {
    const ReadOutcome reader = ReadWith(false, text, run.stage, run.platform);
    const ReadOutcome expected = ReadWith(true, text, run.stage, run.platform);
    const std::string where =
        std::string("stage ") + adsdk::StageName(run.stage) +
        (run.platform == engine::RuntimePlatform::Android ? " on Android" : "") + ": ";
    if (reader.refused != expected.refused) {
      return where +
             (reader.refused ? "the reader refuses (" + reader.error + ")" : "the reader accepts") +
             ", the reference " +
             (expected.refused ? "refuses (" + expected.error + ")" : "accepts");
    }
    // The first difference ends the comparison, so the later checks are reached only when the
    // states are equal.
    if (reader.state != expected.state) {
      // Where they part, with some of what comes before.
      const std::size_t at =
          static_cast<std::size_t>(std::mismatch(reader.state.begin(), reader.state.end(),
                                                 expected.state.begin(), expected.state.end())
                                       .first -
                                   reader.state.begin());
      // Shows up to 80 bytes before the difference: at 200 the excerpt covers bytes 120 to 239, at
      // 30 it starts at 0. Since from never exceeds at, and at never exceeds the shorter text,
      // both substr calls stay in range.
      const std::size_t from = at > 80 ? at - 80 : 0;
      return where + "configurations differ:\nreader    ..." + reader.state.substr(from, 120) +
             "\nreference ..." + expected.state.substr(from, 120);
    }
    if (reader.log != expected.log) return where + "log lines differ";
    if (reader.events != expected.events) return where + "stage events differ";
    if (reader.storedStartAppId != expected.storedStartAppId) return where + "StartAppID differs";
  }
  return "";
}

}  // namespace adsdk_test
