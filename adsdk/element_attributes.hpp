// ElementAttributes: the attributes of one "IDs" element, indexed once in a small hash table so
// the reader's couple of hundred lookups stay cheap however many attributes an element carries.
// Building the index refuses what a conforming XML reader refuses and pugixml lets through: a
// repeated attribute name, and control characters (other than tab, line feed, carriage return)
// written as character references.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <pugixml.hpp>

namespace OrvAdSdk {

// Attribute names are short and share long prefixes ("FBNative_..."), so the length and the
// first and last eight bytes tell them apart; equal hashes are settled by comparing names.
constexpr std::uint64_t HashAttributeName(std::string_view name) {
  const std::size_t n = name.size() < 8 ? name.size() : 8;
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  if (n == 8 && !std::is_constant_evaluated() && std::endian::native == std::endian::little) {
    // The same little-endian words as the loop below, in two fixed-size loads (a copy of
    // variable length into the words would stall the loads that follow it).
    std::memcpy(&head, name.data(), 8);
    std::memcpy(&tail, name.data() + name.size() - 8, 8);
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      head |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
      tail |= std::uint64_t{static_cast<unsigned char>(name[name.size() - n + i])} << (8 * i);
    }
  }
  // The finaliser of MurmurHash3, so every input bit reaches the low bits the table uses.
  std::uint64_t hash = head ^ (tail * 0x9E3779B97F4A7C15ull) ^ name.size();
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDull;
  hash ^= hash >> 33;
  hash *= 0xC4CEB9FE1A85EC53ull;
  return hash ^ (hash >> 33);
}

// An attribute name with its hash; the reader's fixed names get theirs at compile time.
struct AttributeName {
  constexpr AttributeName(std::string_view name) : text(name), hash(HashAttributeName(name)) {}
  constexpr AttributeName(const char* name) : AttributeName(std::string_view(name)) {}
  AttributeName(const std::string& name) : AttributeName(std::string_view(name)) {}

  std::string_view text;
  std::uint64_t hash;
};

class ElementAttributes {
 public:
  // Throws DocumentError naming the attribute at fault. Values are scanned for control
  // characters unless the caller knows the document cannot have put any there.
  explicit ElementAttributes(pugi::xml_node element, bool scanValues = true);
  ~ElementAttributes();
  ElementAttributes(const ElementAttributes&) = delete;
  ElementAttributes& operator=(const ElementAttributes&) = delete;

  // The value as written, or nullptr when the attribute is absent.
  [[nodiscard]] const char* Find(const AttributeName& name) const;
  // Throws DocumentError naming the attribute when it is absent.
  [[nodiscard]] std::string_view Required(const AttributeName& name) const;

 private:
  struct Slot {
    std::string_view name;  // empty: free slot (attribute names are never empty)
    const char* value = nullptr;
    std::uint64_t hash = 0;
  };

  // Table storage handed from one element to the next on this thread.
  static std::vector<Slot>& Spare();

  [[nodiscard]] std::size_t SlotOf(const AttributeName& name) const;
  void Grow();

  std::vector<Slot> slots_;  // open addressing, a power of two at most two thirds full
};

}  // namespace OrvAdSdk
