// PoliceCarAI: marks a police car's object; it has no behaviour of its own.
#pragma once

#include "engine/core/behaviour.hpp"

namespace gameplay {

class PoliceCarAI : public engine::Behaviour {};

}  // namespace gameplay
