#include "engine/effects/particle_system.hpp"

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "tests/engine/engine_fixture.hpp"

namespace {

using engine::ParticleSystem;

class ParticleSystemTest : public enginetest::EngineTest {
 protected:
  // An explosion: 20 particles at once, 10 a second for 1 s, each living 0.5 s.
  static ParticleSystem* Explosion(bool loop) {
    engine::Engine::SetClock(std::make_unique<engine::VirtualClock>(0.1));
    auto* go = engine::GameObject::Create("Explosion");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->duration = 1.0f;
    ps->loop = loop;
    ps->burst = 20;
    ps->emissionRate = 10.0f;
    ps->startLifetime = 0.5f;
    go->SetActive(true);
    return ps;
  }
};

TEST_F(ParticleSystemTest, AOneShotEffectPlaysItsDurationAndEndsWithItsLastParticle) {
  ParticleSystem* ps = Explosion(false);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 20);
  Frames(3);  // 0.3 s: the burst lives on, three more came
  EXPECT_EQ(ps->particleCount(), 23);
  Frames(3);  // 0.6 s: the burst is gone, the last five are alive
  EXPECT_EQ(ps->particleCount(), 5);
  Frames(5);  // 1.1 s: emission ended, particles of the last half second remain
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 4);
  Frames(5);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  // Played again, it starts a new cycle with its burst.
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 20);
}

TEST_F(ParticleSystemTest, ALoopingEffectBurstsEveryCycleUntilStopped) {
  ParticleSystem* ps = Explosion(true);
  Frames(10);
  EXPECT_TRUE(ps->isEmitting());
  EXPECT_NEAR(ps->time(), 0.0f, 1e-4f);
  EXPECT_GE(ps->particleCount(), 20);  // the second cycle's burst
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  int left = ps->particleCount();
  Frames(1);
  EXPECT_LE(ps->particleCount(), left);
  Frames(5);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, EmitPauseAndFrozenTime) {
  ParticleSystem* ps = Explosion(false);
  ps->StopAndClear();
  ps->maxParticles = 30;
  ps->Emit(25);
  ps->Emit(25);
  EXPECT_EQ(ps->particleCount(), 30);
  engine::Time::SetTimeScale(0.0f);
  Frames(20);
  EXPECT_EQ(ps->particleCount(), 30);
  engine::Time::SetTimeScale(1.0f);
  ps->Pause();
  Frames(20);
  EXPECT_EQ(ps->particleCount(), 30);
  ps->Play();
  Frames(5);
  EXPECT_EQ(ps->particleCount(), 0);
  // Shown again, an effect set to play on awake starts over.
  ps->gameObject()->SetActive(false);
  ps->gameObject()->SetActive(true);
  EXPECT_EQ(ps->particleCount(), 20);
  EXPECT_TRUE(ps->isEmitting());
}

}  // namespace
