/*
 * Ties each scope's lifetime to one OpenConstruction and CloseConstruction pair on the world.
 */
#include "engine/core/construction_scope.hpp"

#include "engine/core/world.hpp"

namespace engine {

ConstructionScope::ConstructionScope() {
  detail::TheWorld().OpenConstruction();
}
ConstructionScope::~ConstructionScope() {
  detail::TheWorld().CloseConstruction();
}

}  // namespace engine
