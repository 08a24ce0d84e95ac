// ConfigDocument: a configuration document read in one pass over its text, without building an
// element tree: the root element's name and the attributes of each "IDs" child of the root, in
// document order, filed by row as they are met (ElementAttributes). Everything else in the
// document is checked for well-formedness and skipped.
//
// It accepts the XML the configuration documents are written in: elements, attributes in either
// quote style, comments, processing instructions and the XML declaration, CDATA sections and
// text inside elements, character references and the five predefined entities. It refuses, with
// a DocumentError that says why and where: markup that is not well-formed, document type
// declarations, control characters other than tab, line feed and carriage return, no root or
// more than one root, text outside the root, and in an "IDs" element a
// repeated attribute name or a character reference to a control character. Attribute values are
// normalised as XML says (tab, line feed and carriage return become spaces, a carriage return and
// line feed together one space); an "&" that starts no reference stays as written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "adsdk/element_attributes.hpp"
#include "adsdk/xml_root.hpp"

namespace OrvAdSdk {

class ConfigDocument {
 public:
  // Reads text. Throws DocumentError when the text is refused; what the document held before is
  // then gone. Values are views into the document's own copy of the text, valid until the next
  // Read or Reset.
  void Read(std::string_view text);

  [[nodiscard]] const std::string& rootName() const { return rootName_; }
  // The number of "IDs" children of the root, and the attributes of child i filed by row. The
  // reference stays valid until the next call.
  [[nodiscard]] std::size_t count() const { return count_; }
  [[nodiscard]] const ElementAttributes& element(std::size_t i) const;

  // For a reader that files the elements itself: starts an empty document with this root, and
  // adds an element to it to file the attributes into (until the next AddElement).
  void Reset(std::string_view rootName);
  ElementAttributes& AddElement();

 private:
  class Scanner;

  std::string text_;  // the text, padded with zero bytes; values are decoded in place
  std::string rootName_;
  // The first element, the one documents have, is kept filed by row. Later ones keep only their
  // attributes as given, so an element costs memory by its attributes and not by the rows of
  // the format (a text could hold hundred thousands of small ones); each is checked while read
  // and filed by row again when asked for.
  ElementAttributes first_;
  ElementAttributes later_;
  mutable ElementAttributes asked_;
  std::vector<ElementAttributes::Given> laterGiven_;  // the first count_ - 1 are this document's
  std::size_t count_ = 0;
  std::vector<std::string_view> open_;  // names of the elements open while reading
};

}  // namespace OrvAdSdk
