/*
 * Moves one walker round its loop and away from noise, and fills a scene with such walkers. Update
 * is the only driver: it picks a first target, then lets a nearby disturbance override the round,
 * then handles calming down, and last steps to the next corner. WalkTo and Flee are the two places
 * that give the agent a speed and a destination, and they flip fleeing_, so the flag and the
 * agent's goal change together. Both set retryAt_ when the mesh refuses, which pauses the whole of
 * Update until that time.
 */
#include "kits/pedestrians/pedestrian.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/random.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "kits/pedestrians/commotion.hpp"

namespace kits {

using engine::Vector3;

namespace {
// How far from a flight's end point the mesh is searched for a place to run to.
constexpr float kFleeSearch = 8.0f;
// How long a pedestrian waits after the mesh refused a destination (an error line each time).
constexpr float kRetrySeconds = 2.0f;
}  // namespace

ROBOCITY_REGISTER(Pedestrian, t) {
  t.Field("waypoints", &Pedestrian::waypoints)
      .Field("loopSize", &Pedestrian::loopSize)
      .Field("walkSpeed", &Pedestrian::walkSpeed)
      .Field("runSpeed", &Pedestrian::runSpeed)
      .Field("fleeDistance", &Pedestrian::fleeDistance)
      .Field("calmDown", &Pedestrian::calmDown)
      .Field("arriveDistance", &Pedestrian::arriveDistance)
      .Field("clothes", &Pedestrian::clothes)
      .Field("palette", &Pedestrian::palette);
}

ROBOCITY_REGISTER(PedestrianCrowd, t) {
  t.Field("pedestrian", &PedestrianCrowd::pedestrian)
      .Field("waypoints", &PedestrianCrowd::waypoints)
      .Field("loopSize", &PedestrianCrowd::loopSize)
      .Field("count", &PedestrianCrowd::count);
}

engine::NavMeshAgent* Pedestrian::Agent() const {
  return gameObject()->GetComponent<engine::NavMeshAgent>();
}

void Pedestrian::Awake() {
  // Below needs a palette with at least one colour, so an empty one leaves the clothes as they
  // are.
  if (engine::MeshRenderer* wear = clothes.Get(); wear != nullptr && !palette.empty()) {
    wear->color = palette[engine::Random::Below(palette.size())];
  }
}

// Measures straight-line distance, not path length. Equal distances keep the lower index; no route
// or a route without children gives -1, which NextInLoop and WalkTo both accept.
int Pedestrian::NearestWaypoint() const {
  const engine::GameObject* route = waypoints.Get();
  if (route == nullptr) return -1;
  const Vector3 here = transform()->position();
  int nearest = -1;
  float best = 0.0f;
  for (int i = 0; i < route->transform()->childCount(); ++i) {
    const float d = Vector3::Distance(route->transform()->GetChild(i)->position(), here);
    if (nearest < 0 || d < best) {
      nearest = i;
      best = d;
    }
  }
  return nearest;
}

int Pedestrian::NextInLoop(int index) const {
  const engine::GameObject* route = waypoints.Get();
  if (route == nullptr || index < 0) return -1;
  const int total = route->transform()->childCount();
  const int size = loopSize > 0 ? std::min(loopSize, total) : total;
  // Integer division finds the first child of the loop. With 10 children and loopSize 4, index 3
  // wraps to 0, while index 9 is in the short last loop (8 and 9) and wraps to 8.
  const int first = index / size * size;
  const int inLoop = std::min(size, total - first);
  return first + (index - first + 1) % inLoop;
}

void Pedestrian::WalkTo(int index) {
  // Set before the checks below, so an index of -1 leaves the walker without a target and Update
  // looks for one again.
  target_ = index;
  fleeing_ = false;
  engine::NavMeshAgent* agent = Agent();
  const engine::GameObject* route = waypoints.Get();
  if (agent == nullptr || route == nullptr || index < 0) return;
  agent->speed = walkSpeed;
  if (!agent->SetDestination(route->transform()->GetChild(index)->position())) {
    retryAt_ = engine::Time::time() + kRetrySeconds;
  }
}

void Pedestrian::Flee(Vector3 from) {
  engine::NavMeshAgent* agent = Agent();
  if (agent == nullptr) return;
  const Vector3 here = transform()->position();
  Vector3 away = here - from;
  away.y = 0.0f;
  // Standing on the noise itself: any way out will do, the way it faces first.
  if (away.sqrMagnitude() < 1e-4f) away = transform()->forward();
  // Flattened a second time because forward may point up or down a slope.
  away.y = 0.0f;
  away = away.normalized();
  Vector3 goal = here + away * fleeDistance;
  if (auto mesh = engine::NavMesh::active()) {
    Vector3 onMesh;
    // If no mesh lies within reach of the goal, the raw point is kept and SetDestination decides.
    if (mesh->SamplePosition(goal, kFleeSearch, onMesh)) goal = onMesh;
  }
  fleeing_ = true;
  agent->speed = runSpeed;
  if (!agent->SetDestination(goal)) retryAt_ = engine::Time::time() + kRetrySeconds;
}

void Pedestrian::Update() {
  engine::NavMeshAgent* agent = Agent();
  // Nowhere to walk yet: no mesh, or one that just refused where it was sent.
  if (agent == nullptr || !engine::NavMesh::active()) return;
  const double now = engine::Time::time();
  if (now < retryAt_) return;
  if (target_ < 0 && !fleeing_) {
    WalkTo(NextInLoop(NearestWaypoint()));
    return;
  }
  if (const Disturbance* noise = Commotion::Near(transform()->position())) {
    // A new noise, or the old one still going on once it has run its distance: run on.
    const bool arrived = !agent->pathPending() && agent->remainingDistance() <= arriveDistance;
    // Without the arrival check a lasting noise would set a new destination every frame.
    if (!fleeing_ || arrived) Flee(noise->position);
    // Pushed forward for as long as the noise reaches the walker, so the calm period counts from
    // the last frame it was disturbed.
    calmAt_ = now + calmDown;
    return;
  }
  if (fleeing_) {
    if (now >= calmAt_) WalkTo(NearestWaypoint());
    return;
  }
  // A remaining distance counts only once the path is no longer pending.
  if (target_ >= 0 && !agent->pathPending() && agent->remainingDistance() <= arriveDistance) {
    WalkTo(NextInLoop(target_));
  }
}

void PedestrianCrowd::Start() {
  const engine::GameObject* original = pedestrian.Get();
  engine::GameObject* route = waypoints.Get();
  if (original == nullptr || route == nullptr || route->transform()->childCount() == 0) return;
  const int total = route->transform()->childCount();
  for (int i = 0; i < count; ++i) {
    // Waypoints are drawn independently, so two walkers can start on the same one. The check above
    // keeps total above zero.
    const int at = static_cast<int>(engine::Random::Below(static_cast<std::size_t>(total)));
    const Vector3 place = route->transform()->GetChild(at)->position();
    engine::GameObject* walker = engine::Object::Instantiate(
        original, place, engine::Quaternion::Euler(0.0f, engine::Random::Range(0, 360), 0.0f),
        transform());
    if (auto* person = walker->GetComponent<Pedestrian>()) {
      // The route is handed over before the copy is switched on, replacing whatever the template
      // carried.
      person->waypoints = engine::Ref<engine::GameObject>(route);
      person->loopSize = loopSize;
    }
    walker->SetActive(true);
    ++spawned_;
  }
}

}  // namespace kits
