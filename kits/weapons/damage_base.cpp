/*
 * Registers the two fields of DamageBase with the engine's registry under their own names.
 */
#include "kits/weapons/damage_base.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"

namespace kits {

ROBOCITY_REGISTER(DamageBase, t) {
  t.Field("Owner", &DamageBase::Owner).Field("TargetTag", &DamageBase::TargetTag);
}

}  // namespace kits
