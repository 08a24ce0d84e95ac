// Physics against a city: 2,000 static boxes (buildings) on a ground slab, with vehicles, robot
// capsules and police vehicles driving its streets.
//   BM_CityStep/<moving>: one physics step (scene sync, simulation, write-back, contacts and
//     their callbacks) with `moving` bodies in the proportions 200 : 20 : 20; the 240 row is the
//     game's load. The fitted complexity line says how the step grows with the moving bodies;
//     per_moving_body is the step's time divided by them.
//   BM_CityRaycasts: 10,000 ray casts (half down onto roofs and streets, half along the streets
//     at robot height); per_ray is the time of one, hit_share the share that hit something.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/class_state.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/log.hpp"

namespace {

using engine::Vector3;

constexpr int kBlocks = 45;          // 45 x 45 blocks = 2,025 buildings
constexpr float kBlockSize = 20.0f;  // a 12 m building and an 8 m street per block
constexpr int kBuildings = 2000;

struct City {
  std::vector<engine::Rigidbody*> moving;
  std::vector<float> speeds;
};

engine::Rigidbody* Vehicle(const char* name, Vector3 at, Vector3 size, float mass) {
  auto* go = engine::GameObject::Create(name);
  go->transform()->SetPosition(at);
  go->AddComponent<engine::BoxCollider>()->size = size;
  auto* body = go->AddComponent<engine::Rigidbody>();
  body->mass = mass;
  body->centerOfMass = {0, -0.3f, 0};
  return body;
}

engine::Rigidbody* Robot(Vector3 at) {
  auto* go = engine::GameObject::Create("Robot");
  go->transform()->SetPosition(at);
  auto* capsule = go->AddComponent<engine::CapsuleCollider>();
  capsule->height = 2.0f;
  capsule->radius = 0.4f;
  capsule->center = {0, 1, 0};
  auto* body = go->AddComponent<engine::Rigidbody>();
  body->mass = 100.0f;
  body->freezeRotation = true;
  return body;
}

City BuildCity(int moving) {
  engine::Debug::SetConsole(false);
  engine::ResetAllClassState();
  City city;
  float extent = kBlocks * kBlockSize;
  auto* ground = engine::GameObject::Create("Ground");
  ground->transform()->SetPosition({extent / 2, -0.5f, extent / 2});
  ground->AddComponent<engine::BoxCollider>()->size = {extent, 1, extent};
  std::mt19937 random(7);
  std::uniform_real_distribution<float> height(6.0f, 40.0f);
  for (int i = 0; i < kBuildings; ++i) {
    int bx = i % kBlocks, bz = i / kBlocks;
    float h = height(random);
    auto* go = engine::GameObject::Create("Building");
    go->transform()->SetPosition({bx * kBlockSize + 6, h / 2, bz * kBlockSize + 6});
    go->AddComponent<engine::BoxCollider>()->size = {12, h, 12};
  }
  // Streets run along z at x = 16 + 20 k; bodies drive up and down them, 30 m apart.
  for (int i = 0; i < moving; ++i) {
    int kind = i % 12;  // 10 vehicles, 1 robot, 1 police vehicle in every 12
    float x = 14.5f + static_cast<float>((i % kBlocks)) * kBlockSize + (i % 2 ? 3.0f : 0.0f);
    float z = 20.0f + static_cast<float>(i / kBlocks) * 30.0f;
    Vector3 at{x, 1.0f, z};
    engine::Rigidbody* body = kind == 10   ? Robot({x, 0.05f, z})
                              : kind == 11 ? Vehicle("Police", at, {2, 1.6f, 4.5f}, 1800.0f)
                                           : Vehicle("Car", at, {1.9f, 1.5f, 4.2f}, 1500.0f);
    city.moving.push_back(body);
    city.speeds.push_back(kind == 10 ? 4.0f : 12.0f);
  }
  // Let everything settle onto the ground.
  for (int i = 0; i < 20; ++i) engine::detail::ThePhysics().Step(0.02f);
  return city;
}

// Drives every body along its street, turning round every 5 seconds.
void Drive(City& city, int step) {
  float sign = (step / 250) % 2 == 0 ? 1.0f : -1.0f;
  for (std::size_t i = 0; i < city.moving.size(); ++i) {
    engine::Rigidbody* body = city.moving[i];
    Vector3 v = body->velocity();
    body->SetVelocity({0, v.y, sign * city.speeds[i]});
  }
}

void BM_CityStep(benchmark::State& state) {
  City city = BuildCity(static_cast<int>(state.range(0)));
  auto& physics = engine::detail::ThePhysics();
  int step = 0;
  for (auto _ : state) {
    Drive(city, step++);
    physics.Step(0.02f);
  }
  state.SetComplexityN(state.range(0));
  state.counters["per_moving_body"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  engine::ResetAllClassState();
}
BENCHMARK(BM_CityStep)
    ->Arg(60)
    ->Arg(120)
    ->Arg(240)
    ->Arg(480)
    ->Arg(960)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_CityRaycasts(benchmark::State& state) {
  City city = BuildCity(240);
  constexpr int kRays = 10000;
  std::mt19937 random(11);
  float extent = kBlocks * kBlockSize;
  std::uniform_real_distribution<float> across(0.0f, extent);
  std::uniform_real_distribution<float> turn(0.0f, 2 * engine::Mathf::PI);
  struct Ray {
    Vector3 origin;
    Vector3 direction;
    float length;
  };
  std::vector<Ray> rays;
  for (int i = 0; i < kRays; ++i) {
    if (i % 2 == 0) {
      rays.push_back({{across(random), 60.0f, across(random)}, Vector3::down(), 100.0f});
    } else {
      float a = turn(random);
      rays.push_back(
          {{across(random), 1.5f, across(random)}, {std::cos(a), 0, std::sin(a)}, 100.0f});
    }
  }
  long hits = 0;
  engine::RaycastHit hit;
  for (auto _ : state) {
    for (const Ray& r : rays) {
      hits += engine::Physics::Raycast(r.origin, r.direction, hit, r.length) ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(hits);
  state.counters["per_ray"] = benchmark::Counter(
      kRays, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["hit_share"] =
      static_cast<double>(hits) / (static_cast<double>(kRays) * state.iterations());
  engine::ResetAllClassState();
}
BENCHMARK(BM_CityRaycasts)->Unit(benchmark::kMillisecond);

}  // namespace
