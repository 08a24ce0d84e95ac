// ElementAttributes: the attributes of one "IDs" element, indexed once so the reader's hundred
// and more lookups stay cheap however many attributes an element carries. Building the index
// refuses what a conforming XML reader refuses and pugixml lets through: a repeated attribute
// name, and control characters (other than tab, line feed, carriage return) written as
// character references.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

namespace OrvAdSdk {

class ElementAttributes {
 public:
  // Throws DocumentError naming the attribute at fault.
  explicit ElementAttributes(pugi::xml_node element);

  // The value as written, or nullptr when the attribute is absent.
  [[nodiscard]] const char* Find(std::string_view name) const;
  // Throws DocumentError naming the attribute when it is absent.
  [[nodiscard]] std::string_view Required(std::string_view name) const;

 private:
  std::vector<std::pair<std::string_view, const char*>> sorted_;
};

}  // namespace OrvAdSdk
