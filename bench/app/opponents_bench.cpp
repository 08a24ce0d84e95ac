// The city with its opponents, headless on one core: the frame at full load (traffic at a given
// density up to 200 cars, 20 enemy robots in robot form shooting, 20 police cars parked with
// their policemen out and shooting) as time per frame and how it grows with the traffic; and one
// hour of free mode against a player who fights the opponents off, with the object count, the
// navigation agents and the resident memory every minute.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/class_state.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/data/build_list.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/data/templates.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/navigation/nav_mesh_scenes.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"
#include "kits/traffic/traffic_system.hpp"
#include "tests/gameplay/city_run.hpp"

namespace {

namespace fs = std::filesystem;

void Prepare() {
  const fs::path assets = fs::path(ROBOCITY_BINARY_DIR) / "app" / "assets";
  const fs::path data =
      fs::temp_directory_path() / ("robocity_opponents_bench_" + std::to_string(::getpid()));
  fs::create_directories(data);
  engine::Debug::SetConsole(false);
  engine::ResetAllClassState();
  engine::Application::SetPersistentDataPath(data.string());
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  engine::PlayerPrefs::Open(data.string());
  engine::PlayerPrefs::DeleteAll();
  engine::SceneManager::SetBuildList(
      engine::BuildList::Load((assets / "build_list.json").string()));
  engine::Templates::SetFolder((assets / "templates").string());
  engine::NavMeshScenes::Enable();
}

void RunFor(double seconds) {
  const double until = engine::Time::time() + seconds;
  while (engine::Time::time() < until) {
    citytest::KeepPlaying();
    engine::Engine::Step();
  }
}

// Twenty robots and twenty police cars sent at the player from points round it.
void SendOpponents(engine::GameObject* player) {
  const engine::Vector3 at = player->transform()->position();
  engine::GameObject* robot = engine::Templates::Prototype("EnemyRobot");
  engine::GameObject* police = engine::Templates::Prototype("PoliceCar");
  for (int i = 0; i < 40; ++i) {
    const float angle = static_cast<float>(i) * 9.0f * engine::Mathf::Deg2Rad;
    const float radius = 30.0f + static_cast<float>(i % 4) * 6.0f;
    const engine::Vector3 from =
        at + engine::Vector3{std::cos(angle) * radius, 0.0f, std::sin(angle) * radius};
    engine::GameObject* go = engine::Object::Instantiate(i % 2 == 0 ? robot : police, from,
                                                         engine::Quaternion::identity());
    if (auto* brain = go->GetComponent<gameplay::RobotAI>()) brain->SetTarget(player->transform());
    if (auto* car = go->GetComponent<gameplay::PoliceCar>()) {
      car->Target = player->transform();
      car->TargetDistance = 45.0f;  // twenty cars cannot all park within the usual reach
    }
  }
}

void BM_FullLoadFrame(benchmark::State& state) {
  Prepare();
  engine::SceneManager::LoadNow("Gameplay");
  auto* traffic = engine::GameObject::Find("Traffic")->GetComponent<kits::TrafficSystem>();
  traffic->density = static_cast<int>(state.range(0));
  traffic->spawnsPerFrame = 8;
  traffic->despawnDistance = 400.0f;  // the whole city, so the streets can take 200 cars
  traffic->spawnMinDistance = 20.0f;
  engine::GameObject* player = citytest::StandInPlayer();
  SendOpponents(player);
  RunFor(60.0);  // the robots have turned, the police are out, the streets have filled
  for (auto _ : state) engine::Engine::Step();
  state.counters["cars"] = traffic->liveCars();
  state.counters["agents"] = citytest::CountAgents();
  state.counters["robots"] =
      static_cast<double>(engine::Object::FindObjectsOfType<gameplay::RobotAI>().size());
  state.counters["policemen"] =
      static_cast<double>(engine::Object::FindObjectsOfType<gameplay::PoliceManAI>().size());
  state.counters["objects"] = citytest::CountObjects();
}
BENCHMARK(BM_FullLoadFrame)->Arg(50)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_FreeModeHour(benchmark::State& state) {
  for (auto _ : state) {
    Prepare();
    engine::PlayerPrefs::SetInt("FreeMode", 1);
    engine::SceneManager::LoadNow("Gameplay");
    citytest::StandInPlayer();
    citytest::Fighter fighter(20.0);
    std::fprintf(stderr, "minute objects agents rss_mb\n");
    for (int minute = 1; minute <= 60; ++minute) {
      const double until = minute * 60.0 + 25.0;
      while (engine::Time::time() < until) {
        citytest::KeepPlaying();
        fighter.Step();
        engine::Engine::Step();
      }
      const int objects = citytest::CountObjects();
      const int agents = citytest::CountAgents();
      const double rss = citytest::ResidentMegabytes();
      std::fprintf(stderr, "%6d %7d %6d %6.1f\n", minute, objects, agents, rss);
      if (minute == 2 || minute == 60) {
        const std::string at = minute == 2 ? "_m2" : "_m60";
        state.counters["objects" + at] = objects;
        state.counters["agents" + at] = agents;
        state.counters["rss_mb" + at] = rss;
      }
    }
    state.counters["kills"] = fighter.kills();
  }
}
BENCHMARK(BM_FreeModeHour)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
