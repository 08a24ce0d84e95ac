// ConstructionScope: while one is open, objects created, given components or activated get no
// lifecycle calls; when the last scope closes, every object that is then active in the hierarchy
// gets Awake and OnEnable, object by object in creation order. Scene loading and template
// instantiation build a whole hierarchy and fill its fields this way before anything wakes up.
#pragma once

namespace engine {

class ConstructionScope {
 public:
  ConstructionScope();
  ~ConstructionScope();
  ConstructionScope(const ConstructionScope&) = delete;
  ConstructionScope& operator=(const ConstructionScope&) = delete;
};

}  // namespace engine
