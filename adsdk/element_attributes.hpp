// ElementAttributes: the attributes of one "IDs" element, indexed once in a small hash table so
// the reader's couple of hundred lookups stay cheap however many attributes an element carries.
// Building the index refuses what a conforming XML reader refuses and pugixml lets through: a
// repeated attribute name, and control characters (other than tab, line feed, carriage return)
// written as character references.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace OrvAdSdk {

class ElementAttributes {
 public:
  // Throws DocumentError naming the attribute at fault. Values are scanned for control
  // characters unless the caller knows the document cannot have put any there.
  explicit ElementAttributes(pugi::xml_node element, bool scanValues = true);

  // The value as written, or nullptr when the attribute is absent.
  [[nodiscard]] const char* Find(std::string_view name) const;
  // Throws DocumentError naming the attribute when it is absent.
  [[nodiscard]] std::string_view Required(std::string_view name) const;

 private:
  struct Slot {
    std::string_view name;  // empty: free slot (attribute names are never empty)
    const char* value = nullptr;
    std::uint64_t hash = 0;
  };

  [[nodiscard]] std::size_t SlotOf(std::string_view name, std::uint64_t hash) const;

  std::vector<Slot> slots_;  // open addressing, a power of two at most two thirds full
};

}  // namespace OrvAdSdk
