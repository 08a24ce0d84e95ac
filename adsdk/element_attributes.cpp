#include "adsdk/element_attributes.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>

#include "adsdk/control_characters.hpp"
#include "adsdk/document_error.hpp"

namespace OrvAdSdk {

namespace {

[[noreturn]] void Repeated(std::string_view name) {
  throw DocumentError(std::string(name), "attribute \"" + std::string(name) + "\" is given twice");
}

// The index of "<prefix><index>" in canonical decimal form (no sign, no leading zero), or -1.
long PopupIndex(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return -1;
  const std::string_view digits = name.substr(prefix.size());
  if (digits.empty() || digits.size() > 4 || (digits.size() > 1 && digits[0] == '0')) return -1;
  long index = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    index = index * 10 + (c - '0');
  }
  return index;
}

}  // namespace

ElementAttributes::Spare& ElementAttributes::TheSpare() {
  thread_local Spare spare;
  return spare;
}

ElementAttributes::ElementAttributes(pugi::xml_node element, bool scanValues) : spare_(TheSpare()) {
  spare_.popupNames.clear();
  spare_.popupLinks.clear();
  spare_.others.clear();
  // Documents list their attributes in the format's order, so the row after the last one found
  // is tried before the table. The walk ends on the empty handle past the last attribute, whose
  // name is "" (a parsed attribute always has a name); that saves a call into the library per
  // attribute over testing the handle.
  std::size_t expected = 0;
  pugi::xml_attribute attribute = element.first_attribute();
  for (const char* rawName = attribute.name(); *rawName != '\0';
       attribute = attribute.next_attribute(), rawName = attribute.name()) {
    const char* value = attribute.value();
    if (scanValues && FindForbiddenControl(value) != std::string_view::npos) {
      CheckOtherNames(spare_.others.size());
      const std::string name(rawName);
      throw DocumentError(name, "attribute \"" + name + "\" holds a control character");
    }
    const std::string_view name(rawName);
    std::size_t row = kDocumentAttributeCount;
    if (expected < kDocumentAttributeCount &&
        detail::AttributeTable::SameName(kDocumentAttributes[expected], name)) {
      row = expected;
    } else {
      row = detail::kAttributeTable.RowOf(name);
    }
    const char** slot = nullptr;
    if (row < kDocumentAttributeCount) {
      slot = &values_[row];
      expected = row + 1;
    } else {
      slot = PopupSlot(name);
    }
    if (slot == nullptr) {
      spare_.others.push_back(rawName);
      continue;
    }
    if (*slot != nullptr) {
      CheckOtherNames(spare_.others.size());
      Repeated(rawName);
    }
    *slot = value;
  }
  if (spare_.others.size() > 1) CheckOtherNames(spare_.others.size());
}

const char** ElementAttributes::PopupSlot(std::string_view name) {
  std::vector<const char*>* list = nullptr;
  long index = -1;
  if (name.size() > 9 && name[6] == 'G') {
    index = PopupIndex(name, "NativeGameName");
    list = &spare_.popupNames;
  } else {
    index = PopupIndex(name, "NativeURL");
    list = &spare_.popupLinks;
  }
  if (index < 0 || static_cast<std::size_t>(index) >= kMaxPopupEntries) return nullptr;
  const auto at = static_cast<std::size_t>(index);
  if (list->size() <= at) list->resize(at + 1, nullptr);
  return &(*list)[at];
}

void ElementAttributes::CheckOtherNames(std::size_t count) const {
  if (count < 2) return;
  // Sorting finds out cheaply whether any name repeats; the rare element that does repeat one
  // is walked again in document order, so the error names the first repetition.
  std::vector<std::string_view>& sorted = spare_.sorted;
  sorted.assign(spare_.others.begin(), spare_.others.begin() + static_cast<long>(count));
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) return;
  std::unordered_set<std::string_view> seen;
  for (std::size_t i = 0; i < count; ++i) {
    if (!seen.insert(spare_.others[i]).second) Repeated(spare_.others[i]);
  }
}

const char* ElementAttributes::Required(const AttributeName& name) const {
  const char* value = Find(name);
  if (value == nullptr) {
    const std::string text(name.text);
    throw DocumentError(text, "required attribute \"" + text + "\" is missing");
  }
  return value;
}

const char* ElementAttributes::PopupName(std::size_t index) const {
  return index < spare_.popupNames.size() ? spare_.popupNames[index] : nullptr;
}

const char* ElementAttributes::PopupLink(std::size_t index) const {
  return index < spare_.popupLinks.size() ? spare_.popupLinks[index] : nullptr;
}

}  // namespace OrvAdSdk
