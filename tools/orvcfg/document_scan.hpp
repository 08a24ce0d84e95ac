// Where things are in a configuration document's text: the "IDs" children of the root with each
// attribute's name, decoded value and byte offsets, and byte offsets turned into line and column
// for reports. The scan expects text the document reader has already accepted as well-formed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvcfg {

struct ScannedAttribute {
  std::string name;
  std::string value;            // as the reader sees it: references decoded, white space normalised
  std::string_view raw;         // the value as written, between the quotes
  std::size_t nameOffset = 0;   // first byte of the name
  std::size_t valueOffset = 0;  // first byte after the opening quote
};

struct ScannedElement {
  std::size_t offset = 0;  // the "<" of "<IDs"
  std::vector<ScannedAttribute> attributes;

  [[nodiscard]] const ScannedAttribute* Find(std::string_view name) const;
};

// The "IDs" children of the root element, in document order.
[[nodiscard]] std::vector<ScannedElement> ScanIdsElements(std::string_view text);

struct TextPosition {
  int line = 1;
  int column = 1;  // in characters (UTF-8 code points), from 1
};

[[nodiscard]] TextPosition PositionOf(std::string_view text, std::size_t offset);

// The byte offset in a reader's message ("... at offset 1753"), if it names one.
[[nodiscard]] std::optional<std::size_t> OffsetInMessage(std::string_view message);

}  // namespace orvcfg
