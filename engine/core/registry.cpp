/*
 * Keeps the table from type name to ComponentType and answers lookups in it. Registration fills
 * the table through AddTypeByName; Find, All and Create read it, while field and method searches
 * climb from a type through its bases. The table holds plain pointers, so a ComponentType must
 * outlive its entry.
 */
#include "engine/core/registry.hpp"

#include <algorithm>

#include "engine/core/component.hpp"
#include "engine/platform/log.hpp"
#include "engine/core/ref.hpp"

namespace engine {
namespace {

// Built on first use, so static registration objects in other source files can reach it in
// whatever order they start. std::less<> lets find take a string_view without building a string.
std::map<std::string, ComponentType*, std::less<>>& ByName() {
  static std::map<std::string, ComponentType*, std::less<>> byName;
  return byName;
}

}  // namespace

const char* ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return "none";
    case ArgKind::Int:
      return "int";
    case ArgKind::Float:
      return "float";
    case ArgKind::String:
      return "string";
    case ArgKind::Bool:
      return "bool";
  }
  return "?";
}

const FieldEntry* ComponentType::FindField(std::string_view fieldName) const {
  for (const ComponentType* t = this; t != nullptr; t = t->base) {
    for (const FieldEntry& f : t->fields) {
      if (f.name == fieldName) return &f;
    }
  }
  return nullptr;
}

// The nearest type wins: a derived type's entry hides a base entry of the same name.
const MethodEntry* ComponentType::FindMethod(std::string_view methodName) const {
  for (const ComponentType* t = this; t != nullptr; t = t->base) {
    auto it = t->methods.find(methodName);
    if (it != t->methods.end()) return &it->second;
  }
  return nullptr;
}

std::vector<std::string> ComponentType::MethodNames() const {
  std::vector<std::string> names;
  for (const ComponentType* t = this; t != nullptr; t = t->base) {
    for (const auto& [name, entry] : t->methods) names.push_back(name);
  }
  // A name repeats when a type and its base both have it; unique removes only neighbours, so the
  // sort must come first.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

namespace detail {

void AddTypeByName(ComponentType& type) {
  auto [it, added] = ByName().emplace(type.name, &type);
  if (!added && it->second != &type) {
    // Scene data could not tell the two apart: the first one keeps the name.
    Debug::LogError("Component type name " + type.name + " is taken by " +
                    ReadableTypeName(*it->second->cppType) + "; " +
                    ReadableTypeName(*type.cppType) + " is not registered");
  }
}

std::string DefaultTypeName(const std::type_info& type) {
  // The view points into a temporary string, so it is copied within the same expression.
  return std::string(UnqualifiedName(ReadableTypeName(type)));
}

}  // namespace detail

const ComponentType* Registry::Find(std::string_view typeName) {
  auto& byName = ByName();
  auto it = byName.find(typeName);
  return it == byName.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> Registry::All() {
  std::vector<const ComponentType*> all;
  for (const auto& [name, type] : ByName()) all.push_back(type);
  return all;
}

std::unique_ptr<Component> Registry::Create(std::string_view typeName) {
  const ComponentType* type = Find(typeName);
  if (type == nullptr || !type->create) return nullptr;
  return type->create();
}

}  // namespace engine
