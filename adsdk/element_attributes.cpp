#include "adsdk/element_attributes.hpp"

#include <cstdint>
#include <cstring>
#include <string>

#include "adsdk/control_characters.hpp"
#include "adsdk/document_error.hpp"

namespace OrvAdSdk {

ElementAttributes::ElementAttributes(pugi::xml_node element, bool scanValues) {
  // Sized for a full document; an element with more attributes than that grows the table.
  slots_.swap(Spare());
  slots_.assign(256, Slot{});
  std::size_t count = 0;
  for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
       attribute = attribute.next_attribute()) {
    const std::string_view name = attribute.name();
    const char* value = attribute.value();
    if (scanValues && FindForbiddenControl(value) != std::string_view::npos) {
      throw DocumentError(std::string(name),
                          "attribute \"" + std::string(name) + "\" holds a control character");
    }
    if (3 * (count + 1) > 2 * slots_.size()) Grow();
    const AttributeName key(name);
    Slot& slot = slots_[SlotOf(key)];
    if (slot.value != nullptr) {
      throw DocumentError(std::string(name),
                          "attribute \"" + std::string(name) + "\" is given twice");
    }
    slot = {name, value, key.hash};
    ++count;
  }
}

ElementAttributes::~ElementAttributes() {
  if (Spare().capacity() < slots_.capacity()) Spare().swap(slots_);
}

std::vector<ElementAttributes::Slot>& ElementAttributes::Spare() {
  thread_local std::vector<Slot> spare;
  return spare;
}

void ElementAttributes::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.value == nullptr) continue;
    std::size_t index = slot.hash & mask;
    while (slots_[index].value != nullptr) index = (index + 1) & mask;
    slots_[index] = slot;
  }
}

std::size_t ElementAttributes::SlotOf(const AttributeName& name) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t index = name.hash & mask;
  // The stored hash settles almost every mismatch without comparing names.
  while (slots_[index].value != nullptr &&
         (slots_[index].hash != name.hash || slots_[index].name != name.text)) {
    index = (index + 1) & mask;
  }
  return index;
}

const char* ElementAttributes::Find(const AttributeName& name) const {
  return slots_[SlotOf(name)].value;
}

std::string_view ElementAttributes::Required(const AttributeName& name) const {
  const char* value = Find(name);
  if (value == nullptr) {
    const std::string text(name.text);
    throw DocumentError(text, "required attribute \"" + text + "\" is missing");
  }
  return value;
}

}  // namespace OrvAdSdk
