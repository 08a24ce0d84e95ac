/*
 * Turns scene and template JSON into trees of ObjectData and finds objects in them by
 * slash-separated path. A Parser walks one file's objects recursively; where an object names a
 * template, it asks the TemplateLibrary, which parses that template's file with a Parser of its
 * own and caches the tree. The placed object starts as a copy of that tree, and its own keys are
 * then laid over it. Parser and library thus call each other, and the library's list of names
 * being loaded stops a template that places itself. Input that breaks the format ends in a
 * DataError naming the file.
 */
#include "engine/data/scene_file.hpp"

#include <algorithm>
#include <filesystem>

#include "engine/core/layer_mask.hpp"
#include "engine/data/data_error.hpp"

namespace engine {
namespace {

std::string Where(const std::string& file, const std::string& path) {
  return file + ": object \"" + path + "\"";
}

// Being noreturn lets LayerOf end in a call to this without a return value.
[[noreturn]] void FieldError(const std::string& file, const std::string& path,
                             const std::string& field, const std::string& what) {
  throw DataError(Where(file, path) + ": field \"" + field + "\": " + what);
}

// A misspelt key such as "postion" is an error rather than a setting silently ignored. Callers
// check first that `item` is an object.
void CheckKeys(const nlohmann::json& item, std::initializer_list<const char*> allowed,
               const std::string& where) {
  for (const auto& entry : item.items()) {
    const std::string& key = entry.key();
    if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }) ==
        allowed.end()) {
      throw DataError(where + ": unknown key \"" + key + "\"");
    }
  }
}

// Template names become file names: keep them to plain names.
bool IsPlainName(const std::string& name) {
  // Neither kind of slash passes, so name + ".json" names an entry directly in the template
  // folder. The lambda takes unsigned char because isalnum is undefined for negative values.
  if (name.empty() || name == "." || name == "..") return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == ' ' || c == '_' || c == '-' || c == '.';
  });
}

// Serves one file and must not outlive the string and library it refers to. `scope` is the
// template's name while a template is parsed and empty for a scene; every component parsed here is
// stamped with it.
struct Parser {
  const std::string& file;
  TemplateLibrary& templates;
  std::string scope;

  // The order matters: the name, then the template copy, then the item's own keys over that copy,
  // and children last, once their parent's path is known.
  ObjectData Object(const nlohmann::json& item, const std::string& parentPath) {
    if (!item.is_object()) {
      throw DataError(file + ": " + (parentPath.empty() ? "" : "object \"" + parentPath + "\": ") +
                      "expected an object, got " + JsonKind(item));
    }
    std::string name;
    // operator[] on a const json requires the key to exist, so each lookup here is preceded by
    // contains.
    if (item.contains("name")) {
      if (!item["name"].is_string() || item["name"].get<std::string>().empty()) {
        FieldError(file, parentPath.empty() ? "?" : parentPath + "/?", "name",
                   "expected a non-empty string, got " + JsonKind(item["name"]));
      }
      name = item["name"].get<std::string>();
      // Paths join names with '/' and FindObjectData splits on it, so such a name could never be
      // found.
      if (name.find('/') != std::string::npos) {
        FieldError(file, parentPath + "/" + name, "name", "a name cannot contain '/'");
      }
    }
    ObjectData object;
    // The copy replaces the whole object, so it has to come before the other keys are applied. A
    // tag, layer or active flag left out below keeps the template's value.
    if (item.contains("template")) {
      object = Placed(item["template"], parentPath.empty() ? name : parentPath + "/" + name);
      if (name.empty()) name = object.name;
    } else if (name.empty()) {
      throw DataError(file + ": object under \"" + parentPath + "\": missing \"name\"");
    }
    // Placed brought in the template's root name; a name given by the item wins over it.
    object.name = name;
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    // Waits until the name is settled, because it may come from the template and the message needs
    // the full path.
    CheckKeys(item,
              {"name", "tag", "layer", "active", "transform", "components", "children", "template"},
              Where(file, path));

    if (item.contains("tag")) {
      if (!item["tag"].is_string()) {
        FieldError(file, path, "tag", "expected a string, got " + JsonKind(item["tag"]));
      }
      object.tag = item["tag"].get<std::string>();
    }
    if (item.contains("layer")) object.layer = LayerOf(item["layer"], path);
    if (item.contains("active")) {
      if (!item["active"].is_boolean()) {
        FieldError(file, path, "active", "expected a bool, got " + JsonKind(item["active"]));
      }
      object.active = item["active"].get<bool>();
    }
    if (item.contains("transform")) Transform(item["transform"], path, object);
    if (item.contains("components")) {
      const nlohmann::json& list = item["components"];
      if (!list.is_array()) {
        FieldError(file, path, "components", "expected an array, got " + JsonKind(list));
      }
      // Appended after the template's components; one of the same type is added, not merged.
      for (const nlohmann::json& component : list) {
        object.components.push_back(Component(component, path));
      }
    }
    if (item.contains("children")) {
      const nlohmann::json& list = item["children"];
      if (!list.is_array()) {
        FieldError(file, path, "children", "expected an array, got " + JsonKind(list));
      }
      // Children also follow the template's own. A child that repeats a template child's name does
      // not replace it, and FindChild returns the earlier one.
      for (const nlohmann::json& child : list) object.children.push_back(Object(child, path));
    }
    return object;
  }

  ObjectData Placed(const nlohmann::json& value, const std::string& path) {
    if (!value.is_string()) {
      FieldError(file, path, "template", "expected a template name, got " + JsonKind(value));
    }
    std::string name = value.get<std::string>();
    // Checked here so that the error names the object placing the template as well as the file
    // looked for.
    if (!templates.Exists(name)) {
      FieldError(file, path, "template",
                 "no template \"" + name + "\" (" + templates.FileOf(name) + ")");
    }
    // A copy, so the changes Object makes for this placement do not reach the cached tree.
    // Components inside it keep the file, object path and scope they were parsed with.
    ObjectData object = templates.Get(name);
    object.templateName = name;
    // Keeps the template's own root name before Object overwrites `name`. If that root itself
    // places another template, the two values set here replace the inner ones.
    object.templateRoot = object.name;
    return object;
  }

  // Takes an integer from 0 to 31 or a layer name; a number stored as a float, such as 3.0,
  // reaches the last error.
  int LayerOf(const nlohmann::json& value, const std::string& path) {
    if (value.is_number_integer()) {
      // Read wide: a huge number must not wrap into the range.
      const auto layer = value.get<std::int64_t>();
      // Read into 32 bits, 4294967299 would have become layer 3; in 64 bits it fails the upper
      // bound.
      if (layer < 0 || layer > 31 || !value.is_number_integer() ||
          (value.is_number_unsigned() && value.get<std::uint64_t>() > 31)) {
        FieldError(file, path, "layer", "expected 0..31");
      }
      return static_cast<int>(layer);
    }
    if (value.is_string()) {
      int layer = LayerMask::NameToLayer(value.get<std::string>());
      if (layer < 0) {
        FieldError(file, path, "layer", "unknown layer \"" + value.get<std::string>() + "\"");
      }
      return layer;
    }
    FieldError(file, path, "layer", "expected a number or a layer name, got " + JsonKind(value));
  }

  // Each part given replaces that part whole, and one left out keeps what the template set. The
  // values are stored as raw JSON; their shape is not checked here.
  void Transform(const nlohmann::json& value, const std::string& path, ObjectData& object) {
    if (!value.is_object()) {
      FieldError(file, path, "transform", "expected an object, got " + JsonKind(value));
    }
    CheckKeys(value, {"position", "rotation", "scale"}, Where(file, path) + ": transform");
    if (value.contains("position")) object.position = value["position"];
    if (value.contains("rotation")) object.rotation = value["rotation"];
    if (value.contains("scale")) object.scale = value["scale"];
  }

  ComponentData Component(const nlohmann::json& item, const std::string& path) {
    std::string where = Where(file, path);
    if (!item.is_object()) {
      throw DataError(where + ": component: expected an object, got " + JsonKind(item));
    }
    // Must precede the read of the type below, which later messages also use to say which
    // component is meant.
    if (!item.contains("type") || !item["type"].is_string()) {
      throw DataError(where + ": component without a \"type\" name");
    }
    ComponentData component;
    component.type = item["type"].get<std::string>();
    where += ", component " + component.type;
    CheckKeys(item, {"type", "enabled", "fields"}, where);
    if (item.contains("enabled")) {
      if (!item["enabled"].is_boolean()) {
        throw DataError(where + ": field \"enabled\": expected a bool, got " +
                        JsonKind(item["enabled"]));
      }
      component.enabled = item["enabled"].get<bool>();
    }
    if (item.contains("fields")) {
      if (!item["fields"].is_object()) {
        throw DataError(where + ": \"fields\": expected an object, got " +
                        JsonKind(item["fields"]));
      }
      // Kept as JSON: neither the names nor the values inside are checked at this point.
      component.fields = item["fields"];
    }
    component.file = file;
    component.objectPath = path;
    component.scope = scope;
    return component;
  }
};

// The first match wins among objects of the same name. The pointer refers into `list` and lasts
// only while that vector is unchanged.
const ObjectData* FindChild(const std::vector<ObjectData>& list, std::string_view name) {
  for (const ObjectData& object : list) {
    if (object.name == name) return &object;
  }
  return nullptr;
}

// Takes one name per round: "A/B" finds child A, then B below it. An empty `rest` gives the object
// itself, a trailing slash is ignored, and a missing step ends the loop with null.
const ObjectData* Descend(const ObjectData* object, std::string_view rest) {
  while (object != nullptr && !rest.empty()) {
    auto slash = rest.find('/');
    object = FindChild(object->children, rest.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
  return object;
}

}  // namespace

// The cache is keyed by name alone, so a tree from the old folder would otherwise answer for a
// template of the same name in the new one.
void TemplateLibrary::SetFolder(std::string folder) {
  folder_ = std::move(folder);
  cache_.clear();
}

// Does not check the name, since Placed also uses it to say which file was looked for.
std::string TemplateLibrary::FileOf(const std::string& name) const {
  return (std::filesystem::path(folder_) / (name + ".json")).string();
}

// A cached template counts as existing even if its file has gone since. The error_code overload
// makes a failed lookup return false instead of throwing.
bool TemplateLibrary::Exists(const std::string& name) const {
  if (cache_.count(name) != 0) return true;
  std::error_code error;
  return IsPlainName(name) && std::filesystem::is_regular_file(FileOf(name), error);
}

// The reference stays good while more templates are loaded, because the cache holds pointers to
// the trees, but SetFolder and Clear end it.
const ObjectData& TemplateLibrary::Get(const std::string& name) {
  if (auto it = cache_.find(name); it != cache_.end()) return *it->second;
  std::string file = FileOf(name);
  if (!IsPlainName(name)) throw DataError("template name \"" + name + "\" is not a plain name");
  // `loading_` lists the templates whose files are still being parsed. If A places B and B places
  // A, the second Get of A finds it here and throws instead of recursing without end. The cache
  // cannot hide such a loop, as a tree enters it only when complete.
  if (std::find(loading_.begin(), loading_.end(), name) != loading_.end()) {
    throw DataError(file + ": template \"" + name + "\" places itself");
  }
  loading_.push_back(name);
  try {
    nlohmann::json root = ReadJsonFile(file);
    Parser parser{file, *this, name};
    auto object = std::make_shared<ObjectData>(parser.Object(root, ""));
    loading_.pop_back();
    return *cache_.emplace(name, std::move(object)).first->second;
  } catch (...) {
    // Without this, a template that failed to parse would be reported as placing itself on the
    // next try. Nothing was cached, so that try reads the file again.
    loading_.pop_back();
    throw;
  }
}

void TemplateLibrary::Clear() {
  cache_.clear();
}

SceneFile ReadSceneFile(const std::string& path, TemplateLibrary& templates) {
  return ParseSceneJson(ReadJsonFile(path), path, templates);
}

SceneFile ParseSceneJson(const nlohmann::json& root, const std::string& file,
                         TemplateLibrary& templates) {
  if (!root.is_object()) throw DataError(file + ": expected an object with an \"objects\" array");
  // Comes before the test for a missing "objects", so a misspelt key is an error and not an empty
  // scene.
  CheckKeys(root, {"objects"}, file);
  SceneFile scene;
  scene.file = file;
  if (!root.contains("objects")) return scene;
  if (!root["objects"].is_array()) {
    throw DataError(file + ": \"objects\": expected an array, got " + JsonKind(root["objects"]));
  }
  Parser parser{file, templates, ""};
  for (const nlohmann::json& item : root["objects"])
    scene.objects.push_back(parser.Object(item, ""));
  return scene;
}

// The first name picks among the roots and Descend follows the rest; it accepts a null root, so an
// unknown first name gives null.
const ObjectData* FindObjectData(const std::vector<ObjectData>& roots, const std::string& path) {
  std::string_view rest = path;
  auto slash = rest.find('/');
  const ObjectData* root = FindChild(roots, rest.substr(0, slash));
  return slash == std::string_view::npos ? root : Descend(root, rest.substr(slash + 1));
}

// The first step is compared with `rootName`, not with the name stored in the root: with rootName
// "Door2", the path "Door2/Handle" finds the child Handle even if root.name is "Door".
const ObjectData* FindObjectData(const ObjectData& root, const std::string& rootName,
                                 const std::string& path) {
  std::string_view rest = path;
  auto slash = rest.find('/');
  if (rest.substr(0, slash) != rootName) return nullptr;
  return slash == std::string_view::npos ? &root : Descend(&root, rest.substr(slash + 1));
}

}  // namespace engine
