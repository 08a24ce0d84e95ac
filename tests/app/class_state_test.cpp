/*
 * Checks that a single call clears static state across the engine, the kits, the ad code and the
 * game. A table pairs, for each layer, a function that changes some state with one that tells
 * whether that state has its start value. The test walks the table once to confirm and then spoil
 * each layer, resets, and walks it again. Entries run in table order while the earlier ones are
 * still dirty, so an entry must not disturb what a later one reads.
 */
#include "engine/class_state.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "adsdk/kestrova_ads.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/ui/event_system.hpp"
#include "gameplay/flow/time_controller.hpp"
#include "houseads/native_ad_area.hpp"
#include "kits/controls/touch_screen.hpp"
#include "kits/pedestrians/commotion.hpp"
#include "mediation/ads_main_manager_controller.hpp"
#include "menus/global_scripts.hpp"
#include "sdk/android/package_manager.hpp"
#include "services/a_game_utils.hpp"
#include "startup/kestronelocal.hpp"

namespace {

// One piece of class-wide state per layer, the engine's pointers among them: how a test dirties
// it and how it reads at the start of the process.
struct Layer {
  const char* name;
  std::function<void()> dirty;
  std::function<bool()> fresh;
};

std::vector<Layer> Layers() {
  // A start value that is not zero or empty turns the check round: onetimecall starts as true, so
  // the startup entry dirties it with false and returns the flag itself as fresh.
  return {
      {"engine world",
       [] {
         engine::GameObject::Create("Left over");
         engine::Engine::Step();
       },
       [] {
         // Both traces have to go: the frame counter is back at 0 and the object is no longer
         // found by name.
         return engine::Time::frameCount() == 0 && engine::GameObject::Find("Left over") == nullptr;
       }},
      {"engine input", [] { engine::Input::SetAxis("Horizontal", 1.0f); },
       [] { return engine::Input::GetAxis("Horizontal") == 0.0f; }},
      {"engine pointers",
       [] {
         engine::EventSystem::SetScreen(engine::PixelSize{800, 600});
         engine::EventSystem::QueueClick({10, 10});
       },
       [] { return !engine::EventSystem::screen() && !engine::EventSystem::hasQueued(); }},
      {"engine platform",
       [] { engine::Application::SetPlatform(engine::RuntimePlatform::Android); },
       [] { return engine::Application::platform() == engine::RuntimePlatform::Other; }},
      {"sdk", [] { sdk::android::PackageManager::SetInstalled({"com.left.over"}); },
       [] { return !sdk::android::PackageManager::IsInstalled("com.left.over"); }},
      {"kits",
       [] {
         kits::TouchScreen::Points().push_back({7, {1, 1}, 0});
         kits::Commotion::Raise({0, 0, 0}, 5.0f);
       },
       [] { return kits::TouchScreen::Points().empty() && kits::Commotion::Current().empty(); }},
      {"services", [] { AGameUtils::state.EMAIL_ID = "left@over"; },
       [] { return AGameUtils::state.EMAIL_ID.empty(); }},
      {"adsdk", [] { OrvAdSdk::KestrovaAds::state.HaltEverything = true; },
       [] { return !OrvAdSdk::KestrovaAds::state.HaltEverything; }},
      {"mediation",
       [] {
         (void)AdsMainManagerController::state.crossbtn.Add(
             [](const engine::Object*, const ManagerEvent::Args&) {});
       },
       [] { return AdsMainManagerController::state.crossbtn.count() == 0; }},
      {"houseads", [] { NativeAdTest::state.NativeLoaded = true; },
       [] { return !NativeAdTest::state.NativeLoaded; }},
      {"startup", [] { Kestronelocal::state.onetimecall = false; },
       [] { return Kestronelocal::state.onetimecall; }},
      {"menus", [] { GlobalScripts::state.enemycount = 3; },
       [] { return GlobalScripts::state.enemycount == 0; }},
      {"gameplay", [] { gameplay::TimeController::state.isTimeOver = true; },
       [] { return !gameplay::TimeController::state.isTimeOver; }},
  };
}

// A fixture that calls the one reset cannot forget a layer: state left in every layer at once is
// fresh after it.
TEST(ClassState, OneResetLeavesEveryLayerAsAtTheStartOfTheProcess) {
  // Tests that ran earlier in this process may have left state behind, and the first fresh() check
  // needs a known start.
  engine::ResetAllClassState();
  const std::vector<Layer> layers = Layers();
  for (const Layer& layer : layers) {
    ASSERT_TRUE(layer.fresh()) << layer.name << " is not fresh at the start";
    layer.dirty();
    // Without this check a dirty function that changed nothing would let its layer pass after the
    // reset with nothing cleared.
    ASSERT_FALSE(layer.fresh()) << layer.name << ": the test does not dirty it";
  }

  engine::ResetAllClassState();

  // EXPECT goes on after a failure, so one run names each layer the reset missed.
  for (const Layer& layer : layers) EXPECT_TRUE(layer.fresh()) << layer.name;
}

}  // namespace
