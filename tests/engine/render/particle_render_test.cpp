/*
 * Checks how a particle system is turned into drawn instances. Particles are emitted by hand,
 * frames pass, and the render queue is collected to read each particle's matrix and colour. From
 * those the test works out the distance travelled, size and fading at a known age, then lets more
 * time pass and checks that each particle went on along its own straight line. The camera stands
 * at z = -10 looking along +z, which fixes both the facing of the quads and the drawing order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/effects/particle_system.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/particle_renderer.hpp"
#include "engine/render/render_queue.hpp"
#include "tests/engine/engine_fixture.hpp"

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;
using engine::ParticleSystemRenderer;
using engine::Vector3;

namespace {

class ParticleDrawing : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* cam = GameObject::Create("Cam");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>();
    GameObject* fx = GameObject::Create("Sparks");
    fx->transform()->SetPosition({1, 2, 3});
    system = fx->AddComponent<ParticleSystem>();
    // With neither play on awake nor a rate, the particles come from Emit alone and their number
    // is known exactly.
    system->playOnAwake = false;
    system->emissionRate = 0.0f;
    // Size and opacity both run from 1 to 0 over these 2 seconds, so a particle 0.5 s old has used
    // a quarter and stands at 0.75 in both.
    system->startLifetime = 2.0f;
    renderer = fx->AddComponent<ParticleSystemRenderer>();
    renderer->startColor = Color::red();
    renderer->endColor = {1, 0, 0, 0};
    renderer->startSize = 1.0f;
    renderer->endSize = 0.0f;
    renderer->speed = 4.0f;
    renderer->spread = 20.0f;
  }
  // Collects the frame anew and picks the batch by the default particle texture. Null means no
  // particles were drawn, and after more frames it has to be called again for current values.
  const engine::MeshBatch* ParticleBatch() {
    const auto& list = queue.CollectMain(1.0f);
    for (const auto* b : list.batches) {
      if (b->texture == ParticleSystemRenderer::DefaultTexture()) return b;
    }
    return nullptr;
  }

  ParticleSystem* system = nullptr;
  ParticleSystemRenderer* renderer = nullptr;
  engine::RenderQueue queue;
};

}  // namespace

TEST_F(ParticleDrawing, EachLiveParticleIsABillboardThatKeepsItsPathShrinksAndFades) {
  EXPECT_EQ(ParticleBatch(), nullptr) << "no particles, nothing drawn";
  system->Emit(20);
  Frames(30);  // half a second
  const engine::MeshBatch* batch = ParticleBatch();
  ASSERT_NE(batch, nullptr);
  ASSERT_EQ(batch->instances.size(), 20u);
  std::vector<Vector3> before;
  for (const auto& instance : batch->instances) {
    const Vector3 at = instance.model.MultiplyPoint3x4(Vector3::zero());
    // Measured from the emitter's place, so it is the particle's own path.
    const Vector3 travelled = at - Vector3(1, 2, 3);
    // Within 20 degrees of up, 3 to 5 units a second for half a second.
    EXPECT_LT(Vector3::Angle(travelled, Vector3::up()), 20.01f);
    EXPECT_GT(travelled.magnitude(), 1.5f * 0.99f);
    EXPECT_LT(travelled.magnitude(), 2.5f * 1.01f);
    EXPECT_NEAR(instance.color.a, 0.75f, 0.01f);
    // Facing the camera (which looks along +z): the quad keeps its x-y plane.
    EXPECT_TRUE(instance.model.MultiplyVector({0, 0, 1}).normalized() == Vector3::forward());
    EXPECT_NEAR(instance.model.MultiplyVector({1, 0, 0}).magnitude(), 0.75f, 0.01f);
    before.push_back(travelled);
  }
  EXPECT_GT(Vector3::Distance(before[0], before[1]), 0.05f) << "particles share one path";

  // A second later and with a newcomer, every old particle is further along its own line.
  system->Emit(1);
  // The old particles are now 1.5 s old, still within their life of 2 s, and the new one is 1 s
  // old.
  Frames(60);
  batch = ParticleBatch();
  ASSERT_EQ(batch->instances.size(), 21u);
  // Drawn farthest first (they blend), so each old particle is looked for among them all.
  std::vector<Vector3> now;
  for (const auto& instance : batch->instances) {
    now.push_back(instance.model.MultiplyPoint3x4(Vector3::zero()) - Vector3(1, 2, 3));
  }
  // The camera looks along +z, so a larger z is farther away.
  for (std::size_t i = 1; i < now.size(); ++i) EXPECT_GE(now[i - 1].z, now[i].z) << i;
  for (std::size_t i = 0; i < before.size(); ++i) {
    // At a steady speed three times the age, 1.5 s against 0.5 s, means three times the distance
    // in the same direction. The newcomer may stand anywhere in the list, so the index can't be
    // used to match them.
    const auto along = std::find_if(now.begin(), now.end(), [&](Vector3 travelled) {
      return Vector3::Angle(travelled, before[i]) < 0.1f &&
             std::abs(travelled.magnitude() / before[i].magnitude() - 3.0f) < 0.02f;
    });
    EXPECT_NE(along, now.end()) << "particle " << i << " left its path";
  }
  renderer->SetEnabled(false);
  EXPECT_EQ(ParticleBatch(), nullptr);
}
