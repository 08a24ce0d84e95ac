/*
 * Registers PoliceCarAI with the engine; it has no fields to describe.
 */
#include "gameplay/opponents/police_car_ai.hpp"

#include "engine/core/registry.hpp"

namespace gameplay {

ROBOCITY_REGISTER(PoliceCarAI, t) {}

}  // namespace gameplay
