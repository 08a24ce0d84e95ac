// SceneLoader: turns a read scene file (or a template) into live objects. Everything is checked
// first: every component type known to the registry, every field known to its type, every value
// of the field's type and every reference pointing at something that exists. Only then are objects
// created, so a bad file leaves nothing behind. Errors are DataError naming the file, the object
// path and the field.
#pragma once

#include <functional>
#include <vector>

#include "engine/math/math.hpp"
#include "engine/data/scene_file.hpp"

namespace engine {

class GameObject;
class Scene;
class Transform;

class SceneLoader {
 public:
  // Checks a scene file against the registry; throws DataError.
  static void Check(const SceneFile& file, TemplateLibrary& templates);
  // Checks one object tree (a template), the same way.
  static void Check(const ObjectData& root, const std::string& file, TemplateLibrary& templates);

  // Creates the scene's objects (after Check) in `scene`, running Awake/OnEnable on the active
  // ones once all are built and their fields set. Returns the root objects.
  static std::vector<GameObject*> Build(const SceneFile& file, Scene& scene,
                                        TemplateLibrary& templates);
  // Creates one object tree (a template placed at run time) in the active scene or under
  // `parent`. `created` sees the root once the tree exists, before its fields are set (a
  // template whose fields name the template itself needs it known by then).
  static GameObject* Build(const ObjectData& root, const std::string& file, Vector3 position,
                           Quaternion rotation, Transform* parent, TemplateLibrary& templates,
                           const std::function<void(GameObject*)>& created = {});
};

}  // namespace engine
