/*
 * Opens a construction in the world and closes it on scope exit, exceptions included.
 */
#include "engine/construction_scope.hpp"

#include "engine/world.hpp"

namespace engine {

ConstructionScope::ConstructionScope() {
  detail::TheWorld().OpenConstruction();
}
ConstructionScope::~ConstructionScope() {
  detail::TheWorld().CloseConstruction();
}

}  // namespace engine
