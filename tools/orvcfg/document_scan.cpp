/*
 * Walks XML text by hand to recover byte offsets. ScanIdsElements goes from one "<" to the next,
 * keeps a nesting depth to recognise children of the root, and passes each quoted value through
 * DecodeValue. PositionOf and OffsetInMessage are independent helpers that turn a byte offset, or
 * a message naming one, into something a report can show. The raw views in the result point into
 * the caller's text, which must outlive them.
 */
#include "tools/orvcfg/document_scan.hpp"

#include <cstdint>

namespace orvcfg {
namespace {

// The four characters XML counts as white space, tested directly so the locale has no influence.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Writes one to four bytes by the size of the code point: 0xE9 needs two, 0xC0 | 3 = 0xC3 and 0x80
// | 0x29 = 0xA9.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// An attribute value as XML reads it: references decoded, tab, line feed and carriage return
// as spaces (a carriage return and line feed together as one).
std::string DecodeValue(std::string_view raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\r') {
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
      out += ' ';
    } else if (c == '\n' || c == '\t') {
      out += ' ';
    } else if (c == '&') {
      // Without a semicolon the name stays empty and matches nothing, so the ampersand is copied
      // as an ordinary character.
      const std::size_t end = raw.find(';', i);
      const std::string_view name =
          end == std::string_view::npos ? std::string_view{} : raw.substr(i + 1, end - i - 1);
      static constexpr std::pair<std::string_view, char> kEntities[] = {
          {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
      bool decoded = false;
      for (const auto& [entity, character] : kEntities) {
        if (name == entity) {
          out += character;
          decoded = true;
        }
      }
      // A referenced line feed such as &#10; is appended as it is, because only white space
      // written literally becomes a space.
      if (!decoded && name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x';
        std::uint32_t code = 0;
        bool digits = true;
        for (std::size_t k = hex ? 2 : 1; k < name.size() && digits; ++k) {
          const char d = name[k];
          const int v = d >= '0' && d <= '9'          ? d - '0'
                        : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                        : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                      : -1;
          // Testing the value before the multiplication keeps it within 32 bits. For &#x41; it
          // goes 4, then 4 * 16 + 1 = 65, the letter A. A bad digit adds a meaningless value, but
          // digits is then false and the code is dropped.
          digits = v >= 0 && code < 0x110000;
          code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
        }
        if (digits) {
          AppendUtf8(out, code);
          decoded = true;
        }
      }
      if (decoded) {
        // Lands on the semicolon, and the loop's own increment steps past it.
        i = end;
      } else {
        out += c;
      }
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// The first attribute of that name wins. The pointer goes into this element's vector, so it lasts
// only as long as that vector is unchanged.
const ScannedAttribute* ScannedElement::Find(std::string_view name) const {
  for (const ScannedAttribute& attribute : attributes) {
    if (attribute.name == name) return &attribute;
  }
  return nullptr;
}

std::vector<ScannedElement> ScanIdsElements(std::string_view text) {
  std::vector<ScannedElement> elements;
  int depth = 0;
  std::size_t i = 0;
  // An unterminated construct moves to the end of the text, which ends the main loop.
  const auto SkipPast = [&](std::string_view end) {
    const std::size_t at = text.find(end, i);
    i = at == std::string_view::npos ? text.size() : at + end.size();
  };
  while ((i = text.find('<', i)) != std::string_view::npos) {
    const std::string_view rest = text.substr(i);
    // Comments and CDATA sections must be tested before the general "<!" case, since they share
    // its prefix and may contain ">" or things that look like tags.
    if (rest.starts_with("<!--")) {
      SkipPast("-->");
    } else if (rest.starts_with("<![CDATA[")) {
      SkipPast("]]>");
    } else if (rest.starts_with("<?")) {
      SkipPast("?>");
    } else if (rest.starts_with("<!")) {
      SkipPast(">");
    } else if (rest.starts_with("</")) {
      --depth;
      SkipPast(">");
    } else {
      const std::size_t start = i++;
      const std::size_t nameStart = i;
      while (i < text.size() && !IsSpace(text[i]) && text[i] != '>' && text[i] != '/') ++i;
      const std::string_view name = text.substr(nameStart, i - nameStart);
      ScannedElement element{.offset = start, .attributes = {}};
      bool selfClosing = false;
      while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i])) ++i;
        if (i >= text.size()) break;
        if (text[i] == '>') {
          ++i;
          break;
        }
        // A slash inside quotes never gets here, because the value loop below consumes it.
        if (text[i] == '/') {
          selfClosing = true;
          ++i;
          continue;
        }
        ScannedAttribute attribute;
        attribute.nameOffset = i;
        while (i < text.size() && !IsSpace(text[i]) && text[i] != '=') ++i;
        attribute.name = std::string(text.substr(attribute.nameOffset, i - attribute.nameOffset));
        while (i < text.size() && text[i] != '"' && text[i] != '\'') ++i;
        if (i >= text.size()) break;
        // Remembering which quote opened the value lets the other kind, and ">", appear inside it.
        const char quote = text[i++];
        attribute.valueOffset = i;
        while (i < text.size() && text[i] != quote) ++i;
        attribute.raw = text.substr(attribute.valueOffset, i - attribute.valueOffset);
        attribute.value = DecodeValue(attribute.raw);
        ++i;
        element.attributes.push_back(std::move(attribute));
      }
      // Depth is tested before this element is counted, so the root is seen at 0 and its children
      // at 1. In <A><IDs/><B><IDs/></B></A> the first IDs is kept, while the second, at depth 2,
      // is not.
      if (depth == 1 && name == "IDs") elements.push_back(std::move(element));
      if (!selfClosing) ++depth;
    }
  }
  return elements;
}

TextPosition PositionOf(std::string_view text, std::size_t offset) {
  TextPosition position;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++position.line;
      position.column = 1;
    } else if ((c & 0xC0) != 0x80) {
      // UTF-8 continuation bytes (10xxxxxx) do not move the column, so a two-byte letter counts
      // once. An offset beyond the text gives the position just after its last character.
      ++position.column;
    }
  }
  return position;
}

std::optional<std::size_t> OffsetInMessage(std::string_view message) {
  constexpr std::string_view kAt = "at offset ";
  // The last occurrence is used, so the same words quoted earlier in the message do not win.
  const std::size_t at = message.rfind(kAt);
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t offset = 0;
  std::size_t i = at + kAt.size();
  const std::size_t first = i;
  for (; i < message.size() && message[i] >= '0' && message[i] <= '9'; ++i) {
    offset = offset * 10 + static_cast<std::size_t>(message[i] - '0');
  }
  if (i == first) return std::nullopt;
  return offset;
}

}  // namespace orvcfg
