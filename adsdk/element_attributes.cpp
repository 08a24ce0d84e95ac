#include "adsdk/element_attributes.hpp"

#include <algorithm>
#include <string>

#include "adsdk/document_error.hpp"

namespace OrvAdSdk {

namespace {

bool IsForbiddenControl(unsigned char c) {
  return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

}  // namespace

ElementAttributes::ElementAttributes(pugi::xml_node element) {
  for (pugi::xml_attribute attribute : element.attributes()) {
    const char* value = attribute.value();
    for (const char* p = value; *p != '\0'; ++p) {
      if (IsForbiddenControl(static_cast<unsigned char>(*p))) {
        throw DocumentError(attribute.name(), "attribute \"" + std::string(attribute.name()) +
                                                  "\" holds a control character");
      }
    }
    sorted_.emplace_back(attribute.name(), value);
  }
  std::stable_sort(sorted_.begin(), sorted_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  auto repeated =
      std::adjacent_find(sorted_.begin(), sorted_.end(),
                         [](const auto& a, const auto& b) { return a.first == b.first; });
  if (repeated != sorted_.end()) {
    throw DocumentError(std::string(repeated->first),
                        "attribute \"" + std::string(repeated->first) + "\" is given twice");
  }
}

const char* ElementAttributes::Find(std::string_view name) const {
  auto it =
      std::lower_bound(sorted_.begin(), sorted_.end(), name,
                       [](const auto& entry, std::string_view key) { return entry.first < key; });
  return it != sorted_.end() && it->first == name ? it->second : nullptr;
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
