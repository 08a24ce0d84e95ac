/*
 * Moves a range of engine classes away from their starting values, calls ResetClassState once and
 * checks that they are back, while object identities and phase hooks survive. The order matters:
 * references and hooks are made before the reset and tested after it.
 */
#include "engine/class_state.hpp"

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/time.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/platform/application.hpp"
#include "tests/engine/engine_fixture.hpp"

namespace {

using enginetest::EngineTest;

class ClassState : public EngineTest {};

TEST_F(ClassState, OneResetBringsEveryEngineClassBackToItsStartValues) {
  engine::Ref<engine::GameObject> before = engine::GameObject::Create("Before");
  int hookRuns = 0;
  // The hook captures a local counter by reference, so it must be removed before the test returns.
  // Three frames before the reset and one after it give the expected 4.
  int hook = engine::Engine::AddPhaseHook(engine::FramePhase::Update, [&] { ++hookRuns; });
  Frames(3);
  engine::Time::SetTimeScale(0.5f);
  engine::Input::SetAxis("Horizontal", 1.0f);
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  engine::Physics::SetGravity({0.0f, -1.0f, 0.0f});
  engine::SceneManager::SetBuildList(
      engine::BuildList::FromEntries({{0, "Menu", "scenes/menu.json"}}));

  engine::ResetClassState();

  EXPECT_EQ(engine::Time::frameCount(), 0);
  EXPECT_EQ(engine::Time::time(), 0.0);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(engine::Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(engine::Application::platform(), engine::RuntimePlatform::Other);
  EXPECT_FLOAT_EQ(engine::Physics::gravity().y, -9.81f);
  EXPECT_EQ(engine::SceneManager::sceneCountInBuildSettings(), 0);
  EXPECT_EQ(engine::GameObject::Find("Before"), nullptr);

  // Identities and wiring outlive the reset: an old Ref never names a new object, and hooks
  // go on running.
  for (int i = 0; i < 8; ++i) engine::GameObject::Create("After");
  // The eight new objects give a stale reference something to resolve to by mistake; it must still
  // read as empty.
  EXPECT_FALSE(before);
  Frames(1);
  EXPECT_EQ(hookRuns, 4);
  engine::Engine::RemovePhaseHook(hook);
}

}  // namespace
