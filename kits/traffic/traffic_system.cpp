/*
 * Keeps a list of spawned cars and, every frame, first drops those that are gone or too far away
 * and then fills the free places. Both steps measure from the same focus point, the player or else
 * the main camera. SpawnOne collects lane starts in the allowed ring, tries them in random order
 * until one is clear, and hands the new car its graph and edge. spawned_ counts all cars ever
 * placed and also selects the paint, while cars_ holds the ones still managed.
 */
#include "kits/traffic/traffic_system.hpp"

#include "engine/core/transform.hpp"
#include "engine/render/mesh_renderer.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "kits/traffic/lane_graph.hpp"
#include "kits/traffic/ts_simple_car.hpp"

namespace kits {

using engine::Vector3;

namespace {

constexpr float kClearRadius = 1.4f;  // room a new car needs at its lane start, clear of the road
constexpr float kClearHeight = 1.6f;

// Height is ignored, so a focus high above the street does not push cars out of range.
float FlatDistance(Vector3 a, Vector3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

ROBOCITY_REGISTER(TrafficSystem, t) {
  t.Field("lanes", &TrafficSystem::lanes)
      .Field("carTemplate", &TrafficSystem::carTemplate)
      .Field("player", &TrafficSystem::player)
      .Field("density", &TrafficSystem::density)
      .Field("spawnMinDistance", &TrafficSystem::spawnMinDistance)
      .Field("despawnDistance", &TrafficSystem::despawnDistance)
      .Field("spawnsPerFrame", &TrafficSystem::spawnsPerFrame)
      .Field("paints", &TrafficSystem::paints)
      .Field("paintedParts", &TrafficSystem::paintedParts);
}

// Can be lower than the list's size, since a car switched off after the last Update stays listed
// until the next one.
int TrafficSystem::liveCars() const {
  return static_cast<int>(std::count_if(cars_.begin(), cars_.end(), [](const auto& car) {
    return car && car->gameObject()->activeInHierarchy();
  }));
}

void TrafficSystem::OnDestroy() {
  for (auto& car : cars_) {
    if (car) engine::Object::Destroy(car->gameObject());
  }
  cars_.clear();
}

engine::GameObject* TrafficSystem::Focus() const {
  if (player) return player.operator->();
  engine::Camera* camera = engine::Camera::main();
  return camera != nullptr ? camera->gameObject() : nullptr;
}

std::vector<engine::Color> TrafficSystem::DefaultPaints() {
  // Taxi yellow, red, white, silver, dark blue, green, black, orange.
  return {{0.78f, 0.64f, 0.23f}, {0.70f, 0.12f, 0.12f}, {0.90f, 0.90f, 0.88f},
          {0.62f, 0.64f, 0.67f}, {0.15f, 0.25f, 0.55f}, {0.18f, 0.45f, 0.25f},
          {0.12f, 0.12f, 0.13f}, {0.85f, 0.45f, 0.12f}};
}

void TrafficSystem::Paint(engine::GameObject& car) const {
  if (paints.empty()) return;
  // Every third paint in turn: neighbours that come in together differ.
  const engine::Color& paint = paints[(static_cast<std::size_t>(spawned_) * 3) % paints.size()];
  for (const std::string& part : paintedParts) {
    engine::Transform* t = car.transform()->Find(part);
    if (t == nullptr) continue;
    if (auto* renderer = t->gameObject()->GetComponent<engine::MeshRenderer>()) {
      renderer->color = paint;
    }
  }
}

void TrafficSystem::Update() {
  engine::GameObject* focus = Focus();
  if (focus == nullptr || !lanes || !carTemplate || !lanes->Consistent()) return;
  Vector3 at = focus->transform()->position();
  // Runs before the spawning loop so that places freed here can be refilled in the same frame.
  std::erase_if(cars_, [&](engine::Ref<TSSimpleCar>& car) {
    if (!car) return true;
    engine::GameObject* object = car->gameObject();
    bool gone = !object->activeInHierarchy() ||
                FlatDistance(object->transform()->position(), at) > despawnDistance;
    if (gone) engine::Object::Destroy(object);
    return gone;
  });
  // With density 12, nine cars and two spawns per frame, this frame ends at eleven and the next at
  // twelve.
  for (int i = 0; i < spawnsPerFrame && static_cast<int>(cars_.size()) < density; ++i) {
    // A failed attempt has already tried the starts it could, so trying again waits for the next
    // frame.
    if (!SpawnOne(at)) break;
  }
}

bool TrafficSystem::SpawnOne(const Vector3& focus) {
  // Lane starts out of the player's sight, in a random order so traffic comes from every side.
  std::vector<int> starts;
  for (std::size_t e = 0; e < lanes->edgeFrom.size(); ++e) {
    int node = lanes->edgeFrom[e];
    // A car placed here would be inside the junction without holding it, since Drive asks only for
    // the junction at an edge's end.
    if (lanes->nodeJunction[static_cast<std::size_t>(node)] >= 0) continue;  // a crossing
    float d = FlatDistance(lanes->nodes[static_cast<std::size_t>(node)], focus);
    if (d >= spawnMinDistance && d < despawnDistance) starts.push_back(static_cast<int>(e));
  }
  while (!starts.empty()) {
    std::size_t pick = engine::Random::Below(starts.size());
    int edge = starts[pick];
    // Each start is tried once, which makes the loop end when all are occupied.
    starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(pick));
    Vector3 from = lanes->nodes[static_cast<std::size_t>(lanes->edgeFrom[edge])];
    Vector3 to = lanes->nodes[static_cast<std::size_t>(lanes->edgeTo[edge])];
    Vector3 along = (to - from).normalized();
    bool occupied = false;
    // Three overlapping spheres cover the lane from 3.9 m behind the start to 3.9 m past it. Their
    // lowest point is 0.2 m above the node, so a flat road does not count as an obstacle.
    for (float offset : {-2.5f, 0.0f, 2.5f}) {
      Vector3 probe = from + along * offset + Vector3::up() * kClearHeight;
      occupied = occupied || engine::Physics::CheckSphere(probe, kClearRadius);
    }
    if (occupied) continue;
    // Yaw is measured from +z towards +x: a lane along +z gives 0 degrees, one along +x gives 90.
    float heading = std::atan2(to.x - from.x, to.z - from.z) * engine::Mathf::Rad2Deg;
    engine::GameObject* copy =
        engine::Object::Instantiate(carTemplate.operator->(), from + Vector3::up() * 0.05f,
                                    engine::Quaternion::Euler(0, heading, 0));
    if (copy == nullptr) return false;
    copy->SetActive(true);
    auto* car = copy->GetComponent<TSSimpleCar>();
    if (car == nullptr) {
      engine::Object::Destroy(copy);
      return false;
    }
    car->lanes = lanes;
    // A valid edge spares the car its own search for the nearest lane.
    car->edge = edge;
    // Must come before spawned_ goes up, because Paint uses that count as its index.
    Paint(*copy);
    // A freshly placed body is seen by the next spawn's check at once.
    engine::Physics::SyncTransforms();
    cars_.emplace_back(car);
    ++spawned_;
    return true;
  }
  return false;
}

}  // namespace kits
