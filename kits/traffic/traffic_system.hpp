// TrafficSystem: keeps `density` traffic cars driving around the player. Cars farther than
// `despawnDistance` from the player (or the main camera when no player is set), and cars that
// were switched off or destroyed, are taken away; new ones come in at the start of a lane between
// `spawnMinDistance` and `despawnDistance` away, where the player cannot see them appear, on a
// lane start that no other body occupies. At most `spawnsPerFrame` cars come in per frame.
#pragma once

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class GameObject;
}

namespace kits {

class TrafficLaneGraph;
class TSSimpleCar;

class TrafficSystem : public engine::Behaviour {
 public:
  engine::Ref<TrafficLaneGraph> lanes;
  engine::Ref<engine::GameObject> carTemplate;
  engine::Ref<engine::GameObject> player;
  int density = 12;
  float spawnMinDistance = 60.0f;
  float despawnDistance = 140.0f;
  int spawnsPerFrame = 2;

  void Update() override;
  void OnDestroy() override;

  [[nodiscard]] int liveCars() const;
  [[nodiscard]] int spawned() const { return spawned_; }

 private:
  [[nodiscard]] engine::GameObject* Focus() const;
  bool SpawnOne(const engine::Vector3& focus);

  std::vector<engine::Ref<TSSimpleCar>> cars_;
  int spawned_ = 0;
};

}  // namespace kits
