// DamageBase: what every projectile's damage component derives from. The launcher that fires a
// projectile hands it the shooter (`Owner`) and the tags it is meant for (`TargetTag`); what a
// hit does with them is the derived component's rule.
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class GameObject;
}

namespace kits {

class DamageBase : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Owner;
  std::vector<std::string> TargetTag{"Enemy"};
};

}  // namespace kits
