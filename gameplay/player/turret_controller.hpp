// TurretController: a rocket turret fired by holding the first touch (mouse button 0). At most
// one rocket every `delay` seconds, each a copy of the `rocket` body launched from the next of its
// spawn points in turn (16 of them, then the first again) and pushed toward world left.
#pragma once

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Rigidbody;
class GameObject;
}  // namespace engine

namespace gameplay {

class TurretController : public engine::Behaviour {
 public:
  static constexpr int kRocketSpawns = 16;

  engine::Ref<engine::Rigidbody> rocket;
  std::vector<engine::Ref<engine::GameObject>> rocketSpawn;
  float rocketSpeed = 1000.0f;
  float delay = 1.0f;
  float nextFire = 0.0f;
  int rocketIndex = 0;

  // One rocket from the current spawn point.
  void Shoot();

  void Update() override;

 private:
  [[nodiscard]] int SpawnsInTurn() const;
};

}  // namespace gameplay
