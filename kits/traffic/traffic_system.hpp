// TrafficSystem: keeps `density` traffic cars driving around the player. Cars farther than
// `despawnDistance` from the player (or the main camera when no player is set), and cars that
// were switched off or destroyed, are taken away; new ones come in at the start of a lane between
// `spawnMinDistance` and `despawnDistance` away, where the player cannot see them appear, on a
// lane start that no other body occupies. At most `spawnsPerFrame` cars come in per frame. Each
// new car gets the next of the `paints` on its parts named in `paintedParts`, so traffic is not
// one colour.
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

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
  std::vector<engine::Color> paints = DefaultPaints();
  std::vector<std::string> paintedParts = {"Body", "Roof"};

  [[nodiscard]] static std::vector<engine::Color> DefaultPaints();

  void Update() override;
  void OnDestroy() override;

  [[nodiscard]] int liveCars() const;
  [[nodiscard]] int spawned() const { return spawned_; }

 private:
  [[nodiscard]] engine::GameObject* Focus() const;
  bool SpawnOne(const engine::Vector3& focus);
  void Paint(engine::GameObject& car) const;

  std::vector<engine::Ref<TSSimpleCar>> cars_;
  int spawned_ = 0;
};

}  // namespace kits
