// The small time-driven parts: the level clock's display, its one failure and its stillness while
// paused or in free mode; the frame-rate probe's buckets, its report every ten seconds and its one
// instance; the timed spawner, the object lifetime and the blob shadow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/io/player_prefs.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "gameplay/damage/destroy_object.hpp"
#include "gameplay/flow/fps_reader.hpp"
#include "gameplay/flow/time_controller.hpp"
#include "gameplay/opponents/spawner.hpp"
#include "gameplay/player/move_blob_shadow.hpp"
#include "menus/global_scripts.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Object;
using engine::Time;
using gameplay::FPSReader;
using gameplay::TimeController;

// Steps the virtual clock to just before and just after a deadline and compares what a component
// shows on either side. RunFor counts game seconds but gives up after the same span of unscaled
// time, so it returns even when the start panel freezes the game; RealSeconds counts unscaled time
// alone and suits a frozen game. Components that need their settings on waking are built on
// sleeping objects, filled in and then activated. Mode and level live in shared state and stored
// preferences, so tests set them before building the flow and the clock.
class Timers : public gameplaytest::GameplayTest {
 protected:
  TimeController* Clock(std::vector<int> limits) {
    auto* go = Sleeping("TimeController");
    auto* clock = go->AddComponent<TimeController>();
    clock->timeTM = Label("Clock");
    clock->timeToCompleteLevels = std::move(limits);
    // Waking comes last so that the component finds its label and its list of limits already
    // filled in.
    go->SetActive(true);
    return clock;
  }
  static int Count(const std::string& event) {
    auto names = sdk::analytics::AnalyticsJournal::EventNames("events");
    return static_cast<int>(std::count(names.begin(), names.end(), event));
  }
};

TEST_F(Timers, TheClockShowsTwoDigitMinutesAndSeconds) {
  // Fractions are cut, not rounded: 89.98 is one minute and 29.98 seconds and shows 01:29. A value
  // just below zero shows 00:00 rather than a negative time.
  const std::pair<float, const char*> rows[] = {
      {125.4f, "02:05"}, {9.0f, "00:09"},   {600.0f, "10:00"}, {89.98f, "01:29"},
      {0.5f, "00:00"},   {-0.01f, "00:00"}, {3599.0f, "59:59"}};
  for (const auto& [seconds, shown] : rows)
    EXPECT_EQ(TimeController::Format(seconds), shown) << seconds;
}

TEST_F(Timers, TheClockFailsOnceWhenTimeRunsOutAndStandsStillWhilePaused) {
  GlobalScripts::state.modeSelection = true;
  GlobalScripts::state.CurrLevelIndex = 1;
  engine::PlayerPrefs::SetInt("LevelSelection", 1);
  MakeFlow();
  // Level index 1 picks the second limit, 5 seconds, and one frame later the cut fraction already
  // makes it 00:04.
  TimeController* clock = Clock({30, 5});
  Frames(1);
  EXPECT_EQ(clock->timeTM->text, "00:04");
  RunFor(0.6);  // the start panel freezes the game
  const std::string frozen = clock->timeTM->text;
  RealSeconds(10.0);
  EXPECT_EQ(clock->timeTM->text, frozen);
  manager->StartGame();
  // The part second played before the freeze counts too. Still running after 4.2 more seconds and
  // over after 4.5 means that between 0.5 and 0.8 of the 5 seconds went by before the panel
  // stopped the clock.
  RunFor(4.2);
  EXPECT_FALSE(TimeController::state.isTimeOver);
  RunFor(0.3);
  EXPECT_TRUE(TimeController::state.isTimeOver);
  EXPECT_EQ(clock->timeTM->text, "00:00");
  EXPECT_TRUE(dialogs->failedPanel->activeSelf());
  auto level = sdk::analytics::AnalyticsJournal::EventNames("level");
  EXPECT_EQ(std::count(level.begin(), level.end(), "level_failed_OnTapPause_1"), 1);

  // The call after a failure grants 10 seconds and clears the time-over flag, so the clock can run
  // again.
  clock->starton_failtime();
  EXPECT_EQ(clock->timeToCompleteLevel, 10.0f);
  EXPECT_FALSE(TimeController::state.isTimeOver);
}

TEST_F(Timers, FreeModeHidesTheClockAndNeverRunsOut) {
  engine::PlayerPrefs::SetInt("FreeMode", 1);
  MakeFlow();
  // A limit of one second would run out well within the five seconds played below, so a clock that
  // still counted in free mode would show up here.
  TimeController* clock = Clock({1});
  RunFor(0.6);
  manager->StartGame();
  RunFor(5.0);
  EXPECT_FALSE(clock->timeTM->gameObject()->activeSelf());
  EXPECT_FALSE(TimeController::state.isTimeOver);
  EXPECT_FALSE(dialogs->failedPanel->activeSelf());
}

TEST_F(Timers, FrameRateBucketsOfFive) {
  // A bucket includes its upper edge: 5 stays in 1-5 and 6 opens 6-10. Above 100 there is a single
  // open bucket, and zero or less has no name, which Report answers with a log line instead of an
  // event.
  const std::pair<int, const char*> rows[] = {{1, "FPS (1-5)"},
                                              {5, "FPS (1-5)"},
                                              {6, "FPS (6-10)"},
                                              {54, "FPS (51-55)"},
                                              {60, "FPS (56-60)"},
                                              {96, "FPS (96-100)"},
                                              {100, "FPS (96-100)"},
                                              {101, "FPS (100>>)"},
                                              {0, ""},
                                              {-3, ""}};
  for (const auto& [fps, name] : rows) EXPECT_EQ(FPSReader::BucketName(fps), name) << fps;
  FPSReader::Report(0);
  EXPECT_TRUE(Logged("Garbage Values"));
  EXPECT_TRUE(sdk::analytics::AnalyticsJournal::EventNames("events").empty());
}

TEST_F(Timers, TheProbeReportsItsAverageOnceEveryTenSecondsAndOnlyOneLives) {
  auto* go = GameObject::Create("FPSReader");
  auto* probe = go->AddComponent<FPSReader>();
  // Ten samples are counted shortly before the ten-second mark, yet the average stays zero until
  // the mark is passed at 10.1 seconds.
  RunFor(9.9);
  EXPECT_EQ(probe->SecCount, 10);
  EXPECT_EQ(probe->AvgFPS, 0);
  RunFor(0.2);
  ASSERT_GT(probe->AvgFPS, 0);
  EXPECT_EQ(probe->AvgFPS, static_cast<int>(std::nearbyint(1.0f / Time::deltaTime())));
  const std::string bucket = FPSReader::BucketName(probe->AvgFPS);
  EXPECT_EQ(Count(bucket), 1);
  EXPECT_TRUE(Logged(bucket));
  // This reaches 19.8 seconds in total, just short of the second report; the next 0.4 crosses 20.
  RunFor(9.7);
  EXPECT_EQ(Count(bucket), 1);
  RunFor(0.4);
  EXPECT_EQ(Count(bucket), 2);

  // Frozen: no samples, no division by a zero frame time.
  Time::SetTimeScale(0.0f);
  // Thirty real seconds would hold three reports if the probe ran on unscaled time.
  RealSeconds(30.0);
  EXPECT_TRUE(std::isfinite(probe->fps));
  EXPECT_GT(probe->fps, 0.0f);
  EXPECT_EQ(Count(bucket), 2);
  Time::SetTimeScale(1.0f);

  auto* second = GameObject::Create("FPSReader");
  second->AddComponent<FPSReader>();
  // After one frame the first probe is still the registered instance and the second has been
  // removed.
  Frames(1);
  EXPECT_EQ(FPSReader::state._Instance.Get(), probe);
  EXPECT_EQ(engine::Object::FindObjectsOfType<FPSReader>().size(), 1u);
}

TEST_F(Timers, TheSpawnerDropsScaledCopiesAboveItsSquareWhileFewEnemiesLive) {
  auto* original = GameObject::Create("Crate");
  original->SetTag("Enemy");
  original->transform()->SetPosition({0, -50, 0});
  auto* go = Sleeping("Spawner");
  go->transform()->SetPosition({100, 0, 100});
  auto* spawner = go->AddComponent<gameplay::Spawner>();
  spawner->ObjectSpawn = original;
  spawner->ObjectCount = 4;
  spawner->Radiun = 10;
  spawner->TimeSpawn = 2.0f;
  go->SetActive(true);
  // Thirty seconds leave room for about fifteen drops at one every two seconds, so it is the enemy
  // limit that stops the spawner.
  RunFor(30.0);
  // The original is an enemy too: three copies reach the limit of four.
  auto enemies = GameObject::FindGameObjectsWithTag("Enemy");
  ASSERT_EQ(enemies.size(), 4u);
  for (GameObject* copy : enemies) {
    if (copy == original) continue;
    const engine::Vector3 at = copy->transform()->position();
    EXPECT_EQ(at.y, 20.0f);
    // Offsets are whole numbers from -10 to 9 around the spawner's 100, the upper bound being
    // excluded; scales are whole numbers from 5 to 19.
    for (float v : {at.x - 100.0f, at.z - 100.0f}) {
      EXPECT_GE(v, -10.0f);
      EXPECT_LT(v, 10.0f);
      EXPECT_EQ(v, std::floor(v));
    }
    const float scale = copy->transform()->localScale().x;
    EXPECT_GE(scale, 5.0f);
    EXPECT_LT(scale, 20.0f);
    EXPECT_EQ(scale, std::floor(scale));
  }
  // Only a copy may be destroyed, because the original is the template the next drop is made from.
  Object::Destroy(enemies.back() == original ? enemies.front() : enemies.back());
  RunFor(2.1);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 4u);
}

TEST_F(Timers, LifetimeAndShadow) {
  auto* debris = Sleeping("Debris");
  debris->AddComponent<gameplay::DestroyObject>()->lifeTime = 2.0f;
  debris->SetActive(true);
  engine::Ref<GameObject> kept = debris;
  RunFor(1.9);
  EXPECT_TRUE(kept);
  RunFor(0.2);
  EXPECT_FALSE(kept);

  auto* player = GameObject::Create("Player");
  auto* shadow = GameObject::Create("Shadow");
  shadow->transform()->SetPosition({0, 0.05f, 0});
  shadow->AddComponent<gameplay::MoveBlobShadow>()->player = player;
  player->transform()->SetPosition({4, 3, -7});
  // The shadow takes x and z from the player and keeps its own height, so the player's y of 3 does
  // not lift it off the ground.
  Frames(1);
  const engine::Vector3 at = shadow->transform()->position();
  EXPECT_EQ(at.x, 4.0f);
  EXPECT_EQ(at.y, 0.05f);
  EXPECT_EQ(at.z, -7.0f);

  // Put away (the robot while the player drives), the body leaves no disc behind.
  auto* disc = shadow->AddComponent<engine::MeshRenderer>();
  player->SetActive(false);
  Frames(1);
  EXPECT_FALSE(disc->enabled());
  player->SetActive(true);
  Frames(1);
  EXPECT_TRUE(disc->enabled());
}

}  // namespace
