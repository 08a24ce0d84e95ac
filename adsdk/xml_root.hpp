// XmlRoot: the root element of the configuration document the reader applies (xmlObj): its name
// and its "IDs" children, each with its attributes filed by row.
#pragma once

#include <cstddef>

namespace OrvAdSdk {

class ConfigDocument;
class ElementAttributes;

class XmlRoot {
 public:
  XmlRoot() = default;
  explicit XmlRoot(const ConfigDocument* document) : document_(document) {}

  // Whether a document has been read.
  explicit operator bool() const { return document_ != nullptr; }
  // The root element's name ("" before the first document).
  [[nodiscard]] const char* name() const;
  // The number of "IDs" children of the root, and child i (in document order) with its
  // attributes filed by row; the reference stays valid until the next call.
  [[nodiscard]] std::size_t count() const;
  [[nodiscard]] const ElementAttributes& element(std::size_t i) const;

 private:
  const ConfigDocument* document_ = nullptr;
};

}  // namespace OrvAdSdk
