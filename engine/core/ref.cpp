/*
 * Supplies the error thrown by an empty Ref and the readable type names in its text.
 */
#include "engine/core/ref.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

// The message reads the member typeName_, which is declared first and so already set.
MissingReference::MissingReference(std::string typeName, bool wasSet)
    : typeName_(std::move(typeName)),
      message_(wasSet ? "MissingReference: the " + typeName_ + " this refers to has been destroyed"
                      : "MissingReference: no " + typeName_ + " was assigned to this reference") {}

std::string ReadableTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates with malloc, hence std::free.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace engine
