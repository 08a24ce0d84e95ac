#include "adsdk/element_attributes.hpp"

#include <cstdint>
#include <cstring>
#include <string>

#include "adsdk/control_characters.hpp"
#include "adsdk/document_error.hpp"

namespace OrvAdSdk {

namespace {

// Attribute names are short and share long prefixes ("FBNative_..."), so the length and the
// first and last eight bytes tell them apart; equal hashes are settled by comparing names.
std::uint64_t HashName(std::string_view name) {
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  if (name.size() >= 8) {
    std::memcpy(&head, name.data(), 8);
    std::memcpy(&tail, name.data() + name.size() - 8, 8);
  } else {
    for (char c : name) head = (head << 8) | static_cast<unsigned char>(c);
  }
  // The finaliser of MurmurHash3, so every input bit reaches the low bits the table uses.
  std::uint64_t hash = head ^ (tail * 0x9E3779B97F4A7C15ull) ^ name.size();
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDull;
  hash ^= hash >> 33;
  hash *= 0xC4CEB9FE1A85EC53ull;
  return hash ^ (hash >> 33);
}

}  // namespace

ElementAttributes::ElementAttributes(pugi::xml_node element, bool scanValues) {
  std::size_t count = 0;
  for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
       attribute = attribute.next_attribute()) {
    ++count;
  }
  std::size_t capacity = 16;
  while (2 * capacity < 3 * count) capacity *= 2;
  slots_.resize(capacity);
  for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
       attribute = attribute.next_attribute()) {
    const std::string_view name = attribute.name();
    const char* value = attribute.value();
    if (scanValues && FindForbiddenControl(value) != std::string_view::npos) {
      throw DocumentError(std::string(name),
                          "attribute \"" + std::string(name) + "\" holds a control character");
    }
    const std::uint64_t hash = HashName(name);
    Slot& slot = slots_[SlotOf(name, hash)];
    if (slot.value != nullptr) {
      throw DocumentError(std::string(name),
                          "attribute \"" + std::string(name) + "\" is given twice");
    }
    slot = {name, value, hash};
  }
}

std::size_t ElementAttributes::SlotOf(std::string_view name, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t index = hash & mask;
  // The stored hash settles almost every mismatch without comparing names.
  while (slots_[index].value != nullptr &&
         (slots_[index].hash != hash || slots_[index].name != name)) {
    index = (index + 1) & mask;
  }
  return index;
}

const char* ElementAttributes::Find(std::string_view name) const {
  return slots_[SlotOf(name, HashName(name))].value;
}

std::string_view ElementAttributes::Required(std::string_view name) const {
  const char* value = Find(name);
  if (value == nullptr) {
    throw DocumentError(std::string(name),
                        "required attribute \"" + std::string(name) + "\" is missing");
  }
  return value;
}

}  // namespace OrvAdSdk
