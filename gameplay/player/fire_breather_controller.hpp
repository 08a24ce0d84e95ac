// FireBreatherController: a weapon that fires for as long as it is active; its launcher paces
// the shots.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace kits {
class WeaponLauncher;
}

namespace gameplay {

class FireBreatherController : public engine::Behaviour {
 public:
  engine::Ref<kits::WeaponLauncher> gun;

  void Update() override;
};

}  // namespace gameplay
