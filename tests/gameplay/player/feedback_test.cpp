// What the player is told on screen: the edges flash red and the hurt sound plays when the body
// that is out loses health (a burst of hits is one cry, a body put away flashes nothing), and the
// aim marker shows exactly while a weapon is out.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/image.hpp"
#include "gameplay/damage/damage_manager.hpp"
#include "gameplay/player/hurt_feedback.hpp"
#include "gameplay/player/weapon_controller.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace {

using engine::GameObject;

class Feedback : public gameplaytest::GameplayTest {
 protected:
  [[nodiscard]] static int Cries() {
    int n = 0;
    for (const auto& sound : engine::AudioSource::Played()) n += sound.clip == "hurt" ? 1 : 0;
    return n;
  }
};

TEST_F(Feedback, TheEdgesFlashRedAndTheHurtSoundPlaysWhenTheBodyOutIsHurt) {
  auto* robot = Sleeping("Robot");
  robot->SetTag("Player");
  auto* robotHealth = robot->AddComponent<gameplay::DamageManager>();
  auto* car = Sleeping("Car");
  car->SetTag("Player");
  auto* carHealth = car->AddComponent<gameplay::DamageManager>();
  robot->SetActive(true);
  car->SetActive(true);
  auto* edgeObject = Panel("Edge");
  auto* edge = edgeObject->AddComponent<engine::Image>();
  edge->color = {1, 0, 0, 0};
  auto* feedback = Sleeping("HurtFeedback");
  feedback->AddComponent<engine::AudioSource>();
  auto* hurt = feedback->AddComponent<gameplay::HurtFeedback>();
  hurt->bodies = {robotHealth, carHealth};
  hurt->edges = {edge};
  hurt->sound = std::make_shared<engine::AudioClip>("hurt", 0.3f);
  feedback->SetActive(true);
  car->SetActive(false);  // the robot is out
  Frames(2);
  EXPECT_FALSE(edgeObject->activeSelf());

  robotHealth->ApplyDamage(10);
  Frames(1);
  EXPECT_TRUE(edgeObject->activeSelf());
  EXPECT_GT(edge->color.a, 0.3f);
  robotHealth->ApplyDamage(10);  // the next shot of the burst
  Frames(1);
  EXPECT_EQ(Cries(), 1);
  RunFor(0.6);
  EXPECT_FALSE(edgeObject->activeSelf());
  EXPECT_EQ(edge->color.a, 0.0f);

  // A flash the game freezes in (a pause, a result dialog) still fades.
  robotHealth->ApplyDamage(10);
  Frames(1);
  engine::Time::SetTimeScale(0.0f);
  RealSeconds(0.6);
  EXPECT_FALSE(edgeObject->activeSelf());
  engine::Time::SetTimeScale(1.0f);

  // A body that is put away is not the player's to feel.
  carHealth->ApplyDamage(10);
  Frames(2);
  EXPECT_FALSE(edgeObject->activeSelf());
  EXPECT_EQ(Cries(), 2);  // the burst's, and the one before the freeze
}

TEST_F(Feedback, TheAimMarkerShowsWhileAWeaponIsOut) {
  auto* robot = Sleeping("Robot");
  auto* weapons = robot->AddComponent<gameplay::WeaponController>();
  auto* gun = Panel("Gun");
  weapons->WeaponLists = {gun};
  weapons->aimMark = Panel("Crosshair");
  robot->SetActive(true);
  weapons->SetEnabled(false);
  EXPECT_FALSE(weapons->aimMark->activeSelf());
  weapons->SetEnabled(true);
  EXPECT_TRUE(weapons->aimMark->activeSelf());
  EXPECT_TRUE(gun->activeSelf());
  weapons->SetEnabled(false);
  EXPECT_FALSE(weapons->aimMark->activeSelf());
  EXPECT_FALSE(gun->activeSelf());
}

}  // namespace
