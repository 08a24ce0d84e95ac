// Demo blast: a short while after its scene starts, an explosion at this object's position pushes
// every body within its radius (lifting them by its upward modifier), shows its particle effect,
// and a second later logs how far each pushed body went.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry.hpp"
#include "engine/effects/particle_system.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/log.hpp"

namespace app {

// Explode and Report share pushed_: the first fills it with bodies and their starting points, the
// second measures from those points.
class DemoBlast : public engine::Behaviour {
 public:
  float delay = 0.5f;
  float force = 600.0f;
  float radius = 10.0f;
  float upwardsModifier = 3.0f;
  engine::Ref<engine::ParticleSystem> effect;

  void Start() override {
    Invoke("Explode", delay);
    // With the default delay of 0.5, Explode is due at 0.5 s and Report at 1.5 s. Both are looked
    // up by name, so the strings must match the methods registered below.
    Invoke("Report", delay + 1.0f);
  }

  void Explode() {
    engine::Vector3 at = transform()->position();
    engine::Debug::Log("explosion at " + Text(at));
    if (effect) effect->Play();
    // Drops the bodies of an earlier blast, so a repeated Explode does not report them against old
    // positions.
    pushed_.clear();
    for (engine::Collider* c : engine::Physics::OverlapSphere(
             at, radius, engine::Physics::kAllLayers, engine::QueryTriggerInteraction::Ignore,
             engine::OverlapEach::Object)) {
      engine::Rigidbody* body = c->attachedRigidbody();
      // A collider without a rigidbody, such as fixed scenery, cannot be pushed.
      if (body == nullptr) continue;
      body->AddExplosionForce(force, at, radius, upwardsModifier, engine::ForceMode::Impulse);
      // The position at the moment of the push is the reference for the distance in Report.
      pushed_.push_back({body, body->transform()->position()});
      engine::Debug::Log("explosion pushes " + body->gameObject()->name());
    }
  }

  void Report() {
    for (const auto& [body, from] : pushed_) {
      // Time has passed since the push, so the reference is tested again before its transform is
      // read.
      if (!body) continue;
      engine::Vector3 now = body->transform()->position();
      char moved[32];
      std::snprintf(moved, sizeof moved, "%.1f", engine::Vector3::Distance(from, now));
      engine::Debug::Log(body->gameObject()->name() + " pushed " + moved +
                         " m by the explosion, now at " + Text(now));
    }
  }

 private:
  static std::string Text(engine::Vector3 v) {
    char text[64];
    // One decimal per axis: (1, 2.5, -3) becomes "(1.0, 2.5, -3.0)". A longer text is cut to fit
    // the buffer.
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
    return text;
  }

  struct Pushed {
    engine::Ref<engine::Rigidbody> body;
    engine::Vector3 from;
  };
  std::vector<Pushed> pushed_;
};

ROBOCITY_REGISTER(DemoBlast, t) {
  t.Field("delay", &DemoBlast::delay)
      .Field("force", &DemoBlast::force)
      .Field("radius", &DemoBlast::radius)
      .Field("upwardsModifier", &DemoBlast::upwardsModifier)
      .Field("effect", &DemoBlast::effect)
      .Method("Explode", &DemoBlast::Explode)
      .Method("Report", &DemoBlast::Report);
}

}  // namespace app
