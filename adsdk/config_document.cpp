#include "adsdk/config_document.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "adsdk/control_characters.hpp"
#include "adsdk/document_error.hpp"

namespace OrvAdSdk {

namespace {

// Zero bytes after the text: every scan stops on the first of them, and the vector scan reads up
// to fifteen bytes past where it stops.
constexpr std::size_t kPadding = 32;

// Byte classes of the document's syntax. Names are taken as XML's, by bytes: letters, "_", ":"
// and every byte above 0x7F (the parts of UTF-8 sequences) may start one; digits, "-" and "."
// may follow.
enum : unsigned char { kNameChar = 1, kNameStart = 2, kSpace = 4 };

constexpr std::array<unsigned char, 256> kClasses = [] {
  std::array<unsigned char, 256> classes{};
  for (int b = 0; b < 256; ++b) {
    const bool start =
        (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_' || b == ':' || b >= 0x80;
    const bool follow = (b >= '0' && b <= '9') || b == '-' || b == '.';
    if (start) classes[static_cast<std::size_t>(b)] |= kNameStart | kNameChar;
    if (follow) classes[static_cast<std::size_t>(b)] |= kNameChar;
  }
  for (char b : {' ', '\t', '\n', '\r'}) classes[static_cast<unsigned char>(b)] |= kSpace;
  return classes;
}();

bool Is(char c, unsigned char what) {
  return (kClasses[static_cast<unsigned char>(c)] & what) != 0;
}

char* SkipSpace(char* p) {
  while (Is(*p, kSpace)) ++p;
  return p;
}

char* SkipName(char* p) {
  while (Is(*p, kNameChar)) ++p;
  return p;
}

// The first byte from p on that ends an attribute value or must be rewritten in it: the quote,
// "&", or a byte below 0x20 (tab, line feed, carriage return, and the zero bytes after the text).
char* FindValueStop(char* p, char quote) {
#if defined(__SSE2__)
  const __m128i quotes = _mm_set1_epi8(quote);
  const __m128i ampersands = _mm_set1_epi8('&');
  const __m128i below = _mm_set1_epi8(0x1F);
  for (;; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, below), v);
    const __m128i stop =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quotes), _mm_cmpeq_epi8(v, ampersands)), low);
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
    if (mask != 0) return p + __builtin_ctz(mask);
  }
#else
  while (*p != quote && *p != '&' && static_cast<unsigned char>(*p) >= 0x20) ++p;
  return p;
#endif
}

// The first occurrence of `mark` (two or three bytes) from p on before end, or nullptr.
char* FindMark(char* p, const char* end, std::string_view mark) {
  while (true) {
    void* found = std::memchr(p, mark[0], static_cast<std::size_t>(end - p));
    if (found == nullptr) return nullptr;
    p = static_cast<char*>(found);
    if (std::memcmp(p, mark.data(), mark.size()) == 0) return p;
    ++p;
  }
}

// Writes a character reference's code point as UTF-8 at w. Code points beyond Unicode are
// written in the four-byte form with their high bits cut, as the reference parser does.
char* WriteUtf8(char* w, std::uint32_t code) {
  const auto put = [&w](std::uint32_t byte) { *w++ = static_cast<char>(byte & 0xFF); };
  if (code < 0x80) {
    put(code);
  } else if (code < 0x800) {
    put(0xC0 | (code >> 6));
    put(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    put(0xE0 | (code >> 12));
    put(0x80 | ((code >> 6) & 0x3F));
    put(0x80 | (code & 0x3F));
  } else {
    put(0xF0 | (code >> 18));
    put(0x80 | ((code >> 12) & 0x3F));
    put(0x80 | ((code >> 6) & 0x3F));
    put(0x80 | (code & 0x3F));
  }
  return w;
}

bool StartsWith(const char* p, std::string_view text) {
  return std::memcmp(p, text.data(), text.size()) == 0;
}

}  // namespace

class ConfigDocument::Scanner {
 public:
  Scanner(ConfigDocument& document, char* begin, char* end)
      : document_(document), begin_(begin), end_(end) {}

  void Run() {
    char* p = begin_;
    if (end_ - p >= 3 && StartsWith(p, "\xEF\xBB\xBF")) p += 3;
    while (p < end_) p = *p == '<' ? Markup(p) : Text(p);
    if (!document_.open_.empty()) {
      Malformed(end_, "element \"" + std::string(document_.open_.back()) + "\" is not closed");
    }
    // What is wrong with the document as a whole before what is wrong inside an element.
    if (topLevelProblem_ != nullptr) throw DocumentError("", topLevelProblem_);
    if (roots_ == 0) throw DocumentError("", "document has no root element");
    if (roots_ > 1) throw DocumentError("", "document has more than one root element");
    if (elementError_) throw *elementError_;
  }

 private:
  [[noreturn]] void Malformed(const char* at, const std::string& what) const {
    throw DocumentError("", "document is not well-formed XML: " + what + " at offset " +
                                std::to_string(at - begin_));
  }

  void TopLevel(const char* problem) {
    if (topLevelProblem_ == nullptr) topLevelProblem_ = problem;
  }

  // Runs a step of filing an "IDs" element's attributes; the first refusal is kept for the end
  // of the document (well-formedness comes first) and the filing stops.
  template <typename Step>
  void File(ElementAttributes*& element, Step step) {
    if (element == nullptr) return;
    try {
      step(*element);
    } catch (DocumentError& error) {
      elementError_.emplace(std::move(error));
      element = nullptr;
    }
  }

  char* Text(char* p) {
    if (document_.open_.empty()) {
      p = SkipSpace(p);
      if (p < end_ && *p != '<') TopLevel("text outside the root element");
    }
    void* found = std::memchr(p, '<', static_cast<std::size_t>(end_ - p));
    char* next = found != nullptr ? static_cast<char*>(found) : end_;
    Skipped(p, next);
    return next;
  }

  // Text the reader passes over without looking at it still holds no control character.
  void Skipped(const char* from, const char* to) const {
    const std::size_t at =
        FindForbiddenControl(std::string_view(from, static_cast<std::size_t>(to - from)));
    if (at != std::string_view::npos) Malformed(from + at, "control character");
  }

  char* Markup(char* p) {
    const char c = p[1];
    if (Is(c, kNameStart)) return StartTag(p);
    if (c == '/') return EndTag(p);
    if (c == '?') return Instruction(p);
    if (c == '!') return Declaration(p);
    Malformed(p, "\"<\" starts no markup");
  }

  char* StartTag(char* p) {
    char* name = p + 1;
    char* q = SkipName(name + 1);
    const std::string_view elementName(name, static_cast<std::size_t>(q - name));
    const std::size_t depth = document_.open_.size();
    if (depth == 0 && roots_++ == 0) document_.rootName_.assign(elementName);
    ElementAttributes* element = nullptr;
    if (depth == 1 && elementName == "IDs" && !elementError_) element = &document_.AddElement();
    bool spaced = false;
    while (true) {
      if (Is(*q, kSpace)) {
        spaced = true;
        q = SkipSpace(q);
      }
      if (spaced && Is(*q, kNameStart)) {
        q = Attribute(q, element);
        spaced = false;
        continue;
      }
      if (*q == '>') {
        File(element, [](ElementAttributes& e) { e.Finish(); });
        document_.open_.push_back(elementName);
        return q + 1;
      }
      if (*q == '/' && q[1] == '>') {
        File(element, [](ElementAttributes& e) { e.Finish(); });
        return q + 2;
      }
      Malformed(q, "start tag of \"" + std::string(elementName) + "\" is not well-formed");
    }
  }

  char* Attribute(char* q, ElementAttributes*& element) {
    char* name = q;
    // An "IDs" element's attributes usually come in the format's order: the name expected next
    // is compared in place (the padding after the text covers the longest name), which saves
    // both the byte-wise scan of the name and the table lookup.
    bool expected = false;
    if (element != nullptr) {
      const std::string_view next = element->ExpectedName();
      expected = !next.empty() &&
                 detail::AttributeTable::SameName(next, std::string_view(q, next.size())) &&
                 !Is(q[next.size()], kNameChar);
      if (expected) q += next.size();
    }
    if (!expected) q = SkipName(q + 1);
    const std::string_view attributeName(name, static_cast<std::size_t>(q - name));
    q = SkipSpace(q);
    if (*q != '=') Malformed(q, "attribute \"" + std::string(attributeName) + "\" has no \"=\"");
    q = SkipSpace(q + 1);
    const char quote = *q;
    if (quote != '"' && quote != '\'') {
      Malformed(q, "value of attribute \"" + std::string(attributeName) + "\" is not quoted");
    }
    char* value = q + 1;
    char* r = FindValueStop(value, quote);
    char* w = r;
    bool control = false;
    // Only a value with a reference or a line break is rewritten, in place (never longer).
    while (*r != quote) {
      const char c = *r;
      if (c == '&') {
        r = Reference(r, w, control);
      } else if (c == '\r') {
        *w++ = ' ';
        r += r[1] == '\n' ? 2 : 1;
      } else if (c == '\n' || c == '\t') {
        *w++ = ' ';
        ++r;
      } else if (r >= end_) {
        Malformed(value - 1,
                  "value of attribute \"" + std::string(attributeName) + "\" is not closed");
      } else {
        Malformed(r, "control character");  // Read names the first one in the document
      }
      char* stop = FindValueStop(r, quote);
      std::memmove(w, r, static_cast<std::size_t>(stop - r));
      w += stop - r;
      r = stop;
    }
    const std::string_view text(value, static_cast<std::size_t>(w - value));
    File(element, [&](ElementAttributes& e) {
      if (control) e.RefuseControl(attributeName);
      if (expected) {
        e.AddExpected(text);
      } else {
        e.Add(attributeName, text);
      }
    });
    return r + 1;
  }

  // A reference at r ("&..."), written at w; r moves past it. Anything that is not a whole
  // character reference or predefined entity leaves its "&" as written.
  char* Reference(char* r, char*& w, bool& control) {
    char* s = r + 1;
    if (*s == '#') {
      const bool hex = s[1] == 'x';
      char* d = s + (hex ? 2 : 1);
      std::uint32_t code = 0;
      bool digits = false;
      for (;; ++d) {
        const unsigned char ch = static_cast<unsigned char>(*d);
        const unsigned lower = ch | 0x20u;
        if (ch >= '0' && ch <= '9') {
          code = code * (hex ? 16 : 10) + (ch - '0');
        } else if (hex && lower >= 'a' && lower <= 'f') {
          code = code * 16 + (lower - 'a' + 10);
        } else if (ch == ';' && digits) {
          break;
        } else {
          *w++ = '&';
          return r + 1;
        }
        digits = true;
      }
      w = WriteUtf8(w, code);
      control |= code < 0x20 && code != '\t' && code != '\n' && code != '\r';
      return d + 1;
    }
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"amp;", '&'}, {"apos;", '\''}, {"gt;", '>'}, {"lt;", '<'}, {"quot;", '"'}};
    for (const auto& [entity, c] : kEntities) {
      if (StartsWith(s, entity)) {
        *w++ = c;
        return s + entity.size();
      }
    }
    *w++ = '&';
    return r + 1;
  }

  char* EndTag(char* p) {
    char* name = p + 2;
    char* q = SkipName(name);
    const std::string_view endName(name, static_cast<std::size_t>(q - name));
    if (document_.open_.empty()) {
      Malformed(p, "end tag \"" + std::string(endName) + "\" has no start tag");
    }
    if (endName != document_.open_.back()) {
      Malformed(p, "end tag \"" + std::string(endName) + "\" does not close \"" +
                       std::string(document_.open_.back()) + "\"");
    }
    document_.open_.pop_back();
    q = SkipSpace(q);
    if (*q != '>') Malformed(q, "end tag \"" + std::string(endName) + "\" is not closed");
    return q + 1;
  }

  // A processing instruction or the XML declaration, skipped.
  char* Instruction(char* p) {
    if (!Is(p[2], kNameStart)) Malformed(p, "processing instruction without a target");
    char* end = FindMark(SkipName(p + 3), end_, "?>");
    if (end == nullptr) Malformed(p, "processing instruction is not closed");
    Skipped(p, end);
    return end + 2;
  }

  // A comment or CDATA section, skipped; a document type declaration is refused.
  char* Declaration(char* p) {
    char* s = p + 2;
    if (s[0] == '-' && s[1] == '-') {
      char* end = FindMark(s + 2, end_, "-->");
      if (end == nullptr) Malformed(p, "comment is not closed");
      Skipped(p, end);
      return end + 3;
    }
    if (StartsWith(s, "[CDATA[")) {
      char* end = FindMark(s + 7, end_, "]]>");
      if (end == nullptr) Malformed(p, "CDATA section is not closed");
      Skipped(p, end);
      if (document_.open_.empty()) TopLevel("text outside the root element");
      return end + 3;
    }
    if (StartsWith(s, "DOCTYPE") && document_.open_.empty()) {
      throw DocumentError("", "document type declarations are not accepted");
    }
    Malformed(p, "\"<!\" starts no comment or CDATA section");
  }

  ConfigDocument& document_;
  char* begin_;
  char* end_;
  int roots_ = 0;
  const char* topLevelProblem_ = nullptr;
  std::optional<DocumentError> elementError_;
};

void ConfigDocument::Read(std::string_view text) {
  text_.resize(text.size() + kPadding);
  std::memcpy(text_.data(), text.data(), text.size());
  std::memset(text_.data() + text.size(), 0, kPadding);
  count_ = 0;
  rootName_.clear();
  open_.clear();
  char* begin = text_.data();
  try {
    Scanner(*this, begin, begin + text.size()).Run();
  } catch (const DocumentError&) {
    // Every byte of an accepted text has been looked at; a refused one may have stopped before
    // its first control character, which is what the refusal names when there is one.
    const DocumentScan scan = ScanDocument(text);
    if (scan.control != std::string::npos) {
      throw DocumentError(
          "", "document holds a control character at offset " + std::to_string(scan.control));
    }
    throw;
  }
}

void ConfigDocument::Reset(std::string_view rootName) {
  count_ = 0;
  rootName_.assign(rootName);
}

ElementAttributes& ConfigDocument::AddElement() {
  if (count_++ == 0) {
    first_.Clear();
    return first_;
  }
  if (laterGiven_.size() < count_ - 1) laterGiven_.emplace_back();
  ElementAttributes::Given& given = laterGiven_[count_ - 2];
  given.clear();
  later_.Clear(&given);
  return later_;
}

const ElementAttributes& ConfigDocument::element(std::size_t i) const {
  if (i == 0) return first_;
  asked_.Clear();
  for (const auto& [name, value] : laterGiven_[i - 1]) asked_.Add(name, value);
  return asked_;
}

const char* XmlRoot::name() const {
  return document_ != nullptr ? document_->rootName().c_str() : "";
}

std::size_t XmlRoot::count() const {
  return document_ != nullptr ? document_->count() : 0;
}

const ElementAttributes& XmlRoot::element(std::size_t i) const {
  return document_->element(i);
}

}  // namespace OrvAdSdk
