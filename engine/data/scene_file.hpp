// Scene and template files: the JSON form of a scene's objects, read and checked in full before
// anything is created, so a bad file never leaves a half-loaded scene.
//
// A scene file:     {"objects": [OBJECT, ...]}
// A template file:  assets/templates/<Name>.json holding one OBJECT
// OBJECT:
//   {"name": "Panel", "tag": "Untagged", "layer": 5 | "UI", "active": true,
//    "transform": {"position": [x, y, z], "rotation": [x, y, z], "scale": [x, y, z]},
//    "components": [{"type": "Button", "enabled": true, "fields": {"interactable": false}}],
//    "children": [OBJECT, ...]}
//   Only "name" is required; rotation is euler angles in degrees. {"template": "Enemy", ...} places
//   a copy of a template: name, tag, layer, active and transform given here replace the
//   template's, components and children given here are added to its own.
// Field values (by the field's type): numbers, bools and strings as JSON; vectors [x, y, z];
//   rotations [x, y, z] in degrees or {"x", "y", "z", "w"}; colours [r, g, b, a] (0..1) or
//   "#rrggbb" / "#rrggbbaa"; enums by name or number; a reference to an object or a component
//   as its path within the file ("Canvas/Panel/Ok"; in a template the path starts at the
//   template's own object) or a template as {"template": "Enemy"}; null for no reference;
//   arrays as JSON arrays; records as JSON objects of their fields.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct ComponentData {
  std::string type;
  bool enabled = true;
  nlohmann::json fields = nlohmann::json::object();
  std::string file;        // file that declares the component, for messages
  std::string objectPath;  // path of its object within that file
  std::string scope;       // template whose object paths its references use; "" = the scene's
};

struct ObjectData {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  nlohmann::json position;  // null when not given
  nlohmann::json rotation;
  nlohmann::json scale;
  std::vector<ComponentData> components;
  std::vector<ObjectData> children;
  std::string templateName;  // set on the object a template placed
  std::string templateRoot;  // the template's own object name, for paths within it
};

struct SceneFile {
  std::string file;
  std::vector<ObjectData> objects;
};

// Reads template files from one folder, once each.
class TemplateLibrary {
 public:
  explicit TemplateLibrary(std::string folder = "") : folder_(std::move(folder)) {}
  void SetFolder(std::string folder);
  [[nodiscard]] const std::string& folder() const { return folder_; }
  [[nodiscard]] std::string FileOf(const std::string& name) const;
  [[nodiscard]] bool Exists(const std::string& name) const;
  // The template's object (parsed, its own templates placed). Throws DataError.
  const ObjectData& Get(const std::string& name);
  void Clear();

 private:
  std::string folder_;
  std::map<std::string, std::shared_ptr<ObjectData>> cache_;
  std::vector<std::string> loading_;  // templates being read, to refuse a template inside itself
};

// Reads a scene file and places its templates; throws DataError for the file's shape (syntax,
// unknown keys, values of the wrong JSON type, unknown templates). Component types and fields are
// checked by the scene loader against the registry.
SceneFile ReadSceneFile(const std::string& path, TemplateLibrary& templates);
SceneFile ParseSceneJson(const nlohmann::json& root, const std::string& file,
                         TemplateLibrary& templates);

// Follows a path ("Canvas/Panel/Ok") from a list of root objects; nullptr when absent.
const ObjectData* FindObjectData(const std::vector<ObjectData>& roots, const std::string& path);
// Follows a path within one object's tree; the first part must be `rootName`.
const ObjectData* FindObjectData(const ObjectData& root, const std::string& rootName,
                                 const std::string& path);

}  // namespace engine
