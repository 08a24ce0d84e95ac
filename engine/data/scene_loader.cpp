/*
 * Turns parsed object data into live objects in two passes. A Checker walks the tree and reads
 * each field into a scratch component, while its resolver looks references up in the data itself;
 * what does not fit is thrown as DataError. A Builder then creates the objects and sets their
 * fields afterwards, resolving the same references to live objects. Build does not run Check
 * itself, so the caller must do that first: the Builder uses registry results without testing
 * them. Both passes key their maps by the address of the data, which therefore has to stay in
 * place and unchanged until they end.
 */
#include "engine/data/scene_loader.hpp"

#include <map>
#include <memory>
#include <set>

#include "engine/core/behaviour.hpp"
#include "engine/core/construction_scope.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/data/data_error.hpp"
#include "engine/data/templates.hpp"
#include "engine/platform/log.hpp"

namespace engine {
namespace {

// Common start of the messages, such as: Level.json: object "Canvas/Panel".
std::string Where(const std::string& file, const std::string& path) {
  return file + ": object \"" + path + "\"";
}

// The objects that enclose the one being read, innermost last; a template's paths start at the
// nearest enclosing object that template placed.
using Ancestors = std::vector<const ObjectData*>;

// A Scope from ScopeOf has either `roots` or `root` set, and FindInScope tests `roots` first.
// `rootName` goes with `root` only.
struct Scope {
  const std::vector<ObjectData>* roots = nullptr;  // the scene's roots, for scene paths
  const ObjectData* root = nullptr;                // or one tree, for a template's paths
  std::string rootName;
};

// Decides where the paths in a component's references start. If a template's own object is "Enemy"
// and a copy is placed as "Boss", the copy keeps templateRoot "Enemy", so "Enemy/Gun" still
// resolves, and it resolves inside that copy.
Scope ScopeOf(const ComponentData& component, const Ancestors& ancestors,
              const std::vector<ObjectData>* sceneRoots, const ObjectData* fileRoot) {
  Scope scope;
  if (!component.scope.empty()) {
    // Searched from the innermost object outwards, so with one copy of a template nested in
    // another each reference stays in the nearer copy.
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
      if ((*it)->templateName == component.scope) {
        scope.root = *it;
        scope.rootName = (*it)->templateRoot;
        return scope;
      }
    }
  }
  // Reached with an empty scope, and also when no ancestor was placed by the named template.
  if (sceneRoots != nullptr) {
    scope.roots = sceneRoots;
  } else {
    // A template checked on its own: its paths start at its own object.
    scope.root = fileRoot;
    scope.rootName = fileRoot->name;
  }
  return scope;
}

const ObjectData* FindInScope(const Scope& scope, const std::string& path) {
  if (scope.roots != nullptr) return FindObjectData(*scope.roots, path);
  return FindObjectData(*scope.root, scope.rootName, path);
}

// Checks reference values against the read data: the target must exist and, for a component
// reference, carry a component of the wanted type. Found targets come back as null (nothing is
// live yet).
class CheckingResolver final : public ReferenceResolver {
 public:
  // Both are held by reference. The sample map belongs to the Checker that owns this resolver, so
  // a component sampled for a reference is reused when the Checker reaches it.
  CheckingResolver(TemplateLibrary& templates,
                   std::map<const ComponentData*, std::unique_ptr<Component>>& samples)
      : templates_(templates), samples_(samples) {}

  // Has to be set for each component before its fields are read, because Resolve learns from it
  // alone where a path starts.
  Scope scope;
  // Templates named by references, checked in turn so a bad one refuses the file too.
  std::set<std::string> referencedTemplates;

  FieldError Resolve(const nlohmann::json& value, bool (*accepts)(const Object*), Object*& out,
                     FieldContext&) override {
    out = nullptr;
    const ObjectData* target = nullptr;
    std::string described;
    if (value.is_string()) {
      std::string path = value.get<std::string>();
      target = FindInScope(scope, path);
      if (target == nullptr) {
        return "no object \"" + path + "\"" +
               (scope.root != nullptr ? " in template \"" + scope.rootName + "\"" : "");
      }
      described = "object \"" + path + "\"";
    } else if (value.is_object() && value.size() == 1 && value.contains("template") &&
               value["template"].is_string()) {
      std::string name = value["template"].get<std::string>();
      if (!templates_.Exists(name)) {
        return "no template \"" + name + "\" (" + templates_.FileOf(name) + ")";
      }
      // Get may have to read the template, and its DataError then leaves by exception instead of
      // as a returned FieldError.
      target = &templates_.Get(name);
      // Only noted here and checked after the walk, so two templates that name each other do not
      // send the check into endless recursion.
      referencedTemplates.insert(name);
      described = "template \"" + name + "\"";
    } else {
      return "expected an object path, {\"template\": name} or null, got " + JsonKind(value);
    }
    // With no `accepts` the field wants the object itself, so its existence is enough.
    if (accepts == nullptr) return std::nullopt;
    // Every object has its Transform, though object data does not list it.
    if (!transformSample_) transformSample_ = std::make_unique<Transform>();
    if (accepts(transformSample_.get())) return std::nullopt;
    for (const ComponentData& component : target->components) {
      // A type that cannot be created gives a null sample and is passed over here; the Checker
      // reports it when it reaches that component.
      const Component* sample = Sample(component);
      if (sample != nullptr && accepts(sample)) return std::nullopt;
    }
    return described + " has no component of the wanted type";
  }

  // An empty optional means the target was not found; an empty list means it was found but lists
  // no component of a registered type. The implied Transform is not in the list.
  std::optional<std::vector<const ComponentType*>> TargetTypes(
      const nlohmann::json& value) override {
    const ObjectData* target = nullptr;
    if (value.is_string()) {
      target = FindInScope(scope, value.get<std::string>());
    } else if (value.is_object() && value.contains("template") && value["template"].is_string() &&
               templates_.Exists(value["template"].get<std::string>())) {
      target = &templates_.Get(value["template"].get<std::string>());
    }
    if (target == nullptr) return std::nullopt;
    std::vector<const ComponentType*> types;
    for (const ComponentData& component : target->components) {
      if (const ComponentType* type = Registry::Find(component.type)) types.push_back(type);
    }
    return types;
  }

  // Makes at most one component for each piece of data, keyed by its address. A null result is
  // stored as well, so a type that cannot be created is tried once. The map keeps ownership of
  // what is returned.
  const Component* Sample(const ComponentData& component) {
    auto it = samples_.find(&component);
    if (it != samples_.end()) return it->second.get();
    auto made = Registry::Create(component.type);
    const Component* sample = made.get();
    samples_.emplace(&component, std::move(made));
    return sample;
  }

 private:
  TemplateLibrary& templates_;
  std::map<const ComponentData*, std::unique_ptr<Component>>& samples_;
  std::unique_ptr<Transform> transformSample_;
};

class Checker {
 public:
  // Callers pass exactly one of the two: the scene's roots for a scene, or the template's own
  // object for a template. ScopeOf uses `fileRoot` untested when `sceneRoots` is null.
  Checker(TemplateLibrary& templates, const std::vector<ObjectData>* sceneRoots,
          const ObjectData* fileRoot)
      : resolver_(templates, samples_), sceneRoots_(sceneRoots), fileRoot_(fileRoot) {}

  [[nodiscard]] const std::set<std::string>& referencedTemplates() const {
    return resolver_.referencedTemplates;
  }

  // Walks depth first and extends the path on the way down: "Canvas", then "Canvas/Panel". The
  // object is on the ancestor stack while its own components are read, since it may itself be the
  // one a template placed.
  void Object(const ObjectData& object, const std::string& file, const std::string& path) {
    ancestors_.push_back(&object);
    Transform(object, file, path);
    for (const ComponentData& component : object.components) Component(component);
    for (const ObjectData& child : object.children) {
      Object(child, file, path + "/" + child.name);
    }
    ancestors_.pop_back();
  }

 private:
  void Transform(const ObjectData& object, const std::string& file, const std::string& path) {
    FieldContext context{file, path, "", nullptr, nullptr};
    // The type of `sample` picks the codec, and as it is passed by value the result is thrown
    // away: only the error counts. A null value means the key was not given and passes.
    auto check = [&](const nlohmann::json& value, const char* field, auto sample) {
      if (value.is_null()) return;
      using Value = decltype(sample);
      if (auto error = FieldCodec<Value>::Read(value, sample, context)) {
        throw DataError(Where(file, path) + ": field \"transform." + field + "\": " + *error);
      }
    };
    check(object.position, "position", Vector3());
    check(object.rotation, "rotation", Quaternion());
    check(object.scale, "scale", Vector3::one());
  }

  // Goes from the type to a sample to the fields, so each step can rely on the one before.
  // Messages use the component's own file and path, which for a component from a template differ
  // from those of the scene being walked.
  void Component(const ComponentData& component) {
    std::string where =
        Where(component.file, component.objectPath) + ", component " + component.type;
    const ComponentType* type = Registry::Find(component.type);
    if (type == nullptr) {
      throw DataError(Where(component.file, component.objectPath) + ": unknown component type \"" +
                      component.type + "\"");
    }
    // Written with engine:: because inside this class the plain name means the method.
    const engine::Component* sample = resolver_.Sample(component);
    if (sample == nullptr) throw DataError(where + ": this type cannot be created from data");
    // Fields are read into a copy, so a sample shared with reference checks stays as made.
    std::unique_ptr<engine::Component> scratch = Registry::Create(component.type);
    // Must come before the loop, as reading a reference field calls back into the resolver.
    resolver_.scope = ScopeOf(component, ancestors_, sceneRoots_, fileRoot_);
    for (const auto& [name, value] : component.fields.items()) {
      const FieldEntry* field = type->FindField(name);
      if (field == nullptr) {
        throw DataError(where + ", field \"" + name + "\": unknown field of " + component.type);
      }
      FieldContext context{component.file, component.objectPath, name, nullptr, &resolver_};
      if (auto error = field->read(*scratch, value, context)) {
        throw DataError(where + ", field \"" + name + "\": " + *error);
      }
    }
  }

  // Declared before `resolver_`, which refers to it, and so destroyed after it.
  std::map<const ComponentData*, std::unique_ptr<engine::Component>> samples_;
  CheckingResolver resolver_;
  const std::vector<ObjectData>* sceneRoots_;
  const ObjectData* fileRoot_;
  Ancestors ancestors_;
};

// Builds live objects from checked data. References are resolved once every object of the
// tree exists, then fields are set, all inside a construction scope, so Awake sees a complete,
// filled-in scene.
class Builder final : public ReferenceResolver {
 public:
  Builder(TemplateLibrary& templates, const std::vector<ObjectData>* sceneRoots,
          const ObjectData* fileRoot)
      : templates_(templates), sceneRoots_(sceneRoots), fileRoot_(fileRoot) {}

  // Creates one object and, recursively, its children, but sets no component fields: a reference
  // may point at an object further on in the file. The components wait in `pending_` for
  // FillFields.
  GameObject* Create(const ObjectData& data, const Scene* scene, Transform* parent) {
    GameObject* object =
        scene != nullptr ? GameObject::Create(data.name, *scene) : GameObject::Create(data.name);
    // Lets Resolve get from the data a path leads to, to the object made from it.
    objects_[&data] = object;
    object->SetTag(data.tag);
    object->SetLayer(data.layer);
    if (parent != nullptr) object->transform()->SetParent(parent, false);
    // Read results are ignored below because Check has read the same values with the same codecs.
    // Values not given are skipped and leave the new object's own.
    FieldContext none{};
    Transform* transform = object->transform();
    if (!data.position.is_null()) {
      Vector3 position;
      (void)FieldCodec<Vector3>::Read(data.position, position, none);
      transform->SetLocalPosition(position);
    }
    if (!data.rotation.is_null()) {
      Quaternion rotation;
      (void)FieldCodec<Quaternion>::Read(data.rotation, rotation, none);
      transform->SetLocalRotation(rotation);
    }
    if (!data.scale.is_null()) {
      Vector3 scale = Vector3::one();
      (void)FieldCodec<Vector3>::Read(data.scale, scale, none);
      transform->SetLocalScale(scale);
    }
    // Pushed before the components are queued, so that each one's ancestor list ends with its own
    // object.
    ancestors_.push_back(&data);
    for (const ComponentData& componentData : data.components) {
      const ComponentType* type = Registry::Find(componentData.type);
      Component* component = object->AddComponent(Registry::Create(componentData.type), *type);
      // `enabled` applies to Behaviours only; for other components the value in the data has no
      // effect.
      if (auto* behaviour = dynamic_cast<Behaviour*>(component)) {
        behaviour->SetEnabled(componentData.enabled);
      }
      // The ancestors are copied, since the stack has been unwound by the time FillFields needs
      // them.
      pending_.push_back({&componentData, component, ancestors_});
    }
    for (const ObjectData& child : data.children) Create(child, scene, transform);
    ancestors_.pop_back();
    object->SetActive(data.active);
    return object;
  }

  // To be called once, after the last Create. Components are filled in the order they were queued:
  // an object's own first, then those of its children.
  void FillFields() {
    for (Pending& pending : pending_) {
      const ComponentData& data = *pending.data;
      const ComponentType* type = Registry::Find(data.type);
      scope_ = ScopeOf(data, pending.ancestors, sceneRoots_, fileRoot_);
      for (const auto& [name, value] : data.fields.items()) {
        FieldContext context{data.file, data.objectPath, name, nullptr, this};
        if (auto error = type->FindField(name)->read(*pending.component, value, context)) {
          // Checked already; a failure here is a fault of the reader, reported all the same.
          Debug::LogError(Where(data.file, data.objectPath) + ", component " + data.type +
                          ", field \"" + name + "\": " + *error);
        }
      }
    }
  }

  // The live counterpart of the check: a path leads to data, and the data to the object built from
  // it.
  FieldError Resolve(const nlohmann::json& value, bool (*accepts)(const Object*), Object*& out,
                     FieldContext&) override {
    out = nullptr;
    GameObject* target = nullptr;
    if (value.is_string()) {
      const ObjectData* data = FindInScope(scope_, value.get<std::string>());
      // One test covers both misses, a path that leads nowhere and data for which no object was
      // made.
      auto it = data != nullptr ? objects_.find(data) : objects_.end();
      if (it == objects_.end()) return "no object \"" + value.get<std::string>() + "\"";
      target = it->second;
    } else if (value.is_object() && value.contains("template")) {
      std::string name = value["template"].get<std::string>();
      target = Templates::Prototype(name);
      if (target == nullptr) return "template \"" + name + "\" could not be built";
    } else {
      return "expected an object path, {\"template\": name} or null";
    }
    if (accepts == nullptr) {
      out = target;
      return std::nullopt;
    }
    // Where several components fit, the first one listed is taken.
    for (Component* component : target->GetAllComponents()) {
      if (accepts(component)) {
        out = component;
        return std::nullopt;
      }
    }
    return "\"" + target->name() + "\" has no component of the wanted type";
  }

 private:
  // Owns neither the data nor the component; both must outlive FillFields.
  struct Pending {
    const ComponentData* data;
    Component* component;
    std::vector<const ObjectData*> ancestors;
  };

  TemplateLibrary& templates_;
  const std::vector<ObjectData>* sceneRoots_;
  const ObjectData* fileRoot_;
  std::map<const ObjectData*, GameObject*> objects_;
  std::vector<Pending> pending_;
  std::vector<const ObjectData*> ancestors_;
  Scope scope_;
};

}  // namespace

namespace {

// Checks the templates that references name, and those their references name, once each.
void CheckReferencedTemplates(std::set<std::string> pending, TemplateLibrary& templates) {
  // Stops cycles. If A names B and B names A, the pending set goes {A}, {B}, {A}; the second A is
  // already done, so the set empties and the loop ends.
  std::set<std::string> done;
  while (!pending.empty()) {
    // Copied, because the erase below destroys the element.
    std::string name = *pending.begin();
    pending.erase(pending.begin());
    if (!done.insert(name).second) continue;
    const ObjectData& root = templates.Get(name);
    Checker checker(templates, nullptr, &root);
    checker.Object(root, templates.FileOf(name), root.name);
    pending.insert(checker.referencedTemplates().begin(), checker.referencedTemplates().end());
  }
}

}  // namespace

// One Checker serves all roots, so a reference may lead from one root to another. Referenced
// templates are looked at only once the scene itself has passed.
void SceneLoader::Check(const SceneFile& file, TemplateLibrary& templates) {
  Checker checker(templates, &file.objects, nullptr);
  for (const ObjectData& object : file.objects) checker.Object(object, file.file, object.name);
  CheckReferencedTemplates(checker.referencedTemplates(), templates);
}

void SceneLoader::Check(const ObjectData& root, const std::string& file,
                        TemplateLibrary& templates) {
  Checker checker(templates, nullptr, &root);
  checker.Object(root, file, root.name);
  CheckReferencedTemplates(checker.referencedTemplates(), templates);
}

}  // namespace engine

namespace engine {

std::vector<GameObject*> SceneLoader::Build(const SceneFile& file, Scene& scene,
                                            TemplateLibrary& templates) {
  std::vector<GameObject*> roots;
  // Declared before the builder and so ended last, after FillFields: Awake must not run while
  // fields are still unset.
  ConstructionScope construction;
  Builder builder(templates, &file.objects, nullptr);
  // All roots exist before any field is set, so the first may refer to the last.
  for (const ObjectData& object : file.objects) {
    roots.push_back(builder.Create(object, &scene, nullptr));
  }
  builder.FillFields();
  return roots;
}

GameObject* SceneLoader::Build(const ObjectData& root, const std::string& file, Vector3 position,
                               Quaternion rotation, Transform* parent, TemplateLibrary& templates,
                               const std::function<void(GameObject*)>& created) {
  ConstructionScope construction;
  Builder builder(templates, nullptr, &root);
  GameObject* object = builder.Create(root, nullptr, parent);
  // Replaces the position and rotation that Create took from the data; the scale from the data
  // stays.
  object->transform()->SetPositionAndRotation(position, rotation);
  // Has to run before FillFields, where a reference to this same template asks Templates for its
  // object.
  if (created) created(object);
  builder.FillFields();
  return object;
}

}  // namespace engine
