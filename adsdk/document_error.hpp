// Failure that stops a configuration document: a missing required attribute, an invalid number
// or link, or text that is not an acceptable XML document. The message names the attribute.
#pragma once

#include <stdexcept>
#include <string>

namespace OrvAdSdk {

class DocumentError final : public std::runtime_error {
 public:
  DocumentError(std::string attribute, const std::string& message)
      : std::runtime_error(message), attribute_(std::move(attribute)) {}

  // The attribute at fault, "" when the document as a whole was refused.
  [[nodiscard]] const std::string& attribute() const { return attribute_; }

 private:
  std::string attribute_;
};

}  // namespace OrvAdSdk
