// Templates: objects described once in assets/templates/<Name>.json and placed any number of
// times, by scene files, by Instantiate at run time, and through template references in scene
// data (which point at the template's prototype: an object kept asleep under an inactive holder
// in the surviving scene, so Object::Instantiate copies it like any live object).
#pragma once

#include <string>

#include "engine/data/scene_file.hpp"
#include "engine/math/math.hpp"

namespace engine {

class GameObject;
class Transform;

class Templates {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  static void SetFolder(const std::string& folder);
  [[nodiscard]] static TemplateLibrary& Library();

  // Reads and checks a template (once); throws DataError naming the file, path and field.
  static const ObjectData& Checked(const std::string& name);

  // A new copy of the template, awake, in the active scene (or under `parent`); null with an
  // error line when the template is missing or bad.
  static GameObject* Instantiate(const std::string& name, Vector3 position, Quaternion rotation,
                                 Transform* parent = nullptr);
  static GameObject* Instantiate(const std::string& name);

  // The template's sleeping prototype, built on first use; null with an error line on failure.
  static GameObject* Prototype(const std::string& name);
  // When `original` is a prototype: a new copy built from the template's data (named like a
  // copy, "Name(Clone)"), at the given place or the template's own; otherwise null.
  static GameObject* InstantiatePrototype(const GameObject* original, const Vector3* position,
                                          const Quaternion* rotation, Transform* parent);

  // Forgets read templates and prototypes (tests, a changed folder).
  static void ResetClassState();
};

}  // namespace engine
