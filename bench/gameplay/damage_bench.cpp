// Area damage in a crowd: one explosion among N destructible bodies (each with three colliders on
// its rigid body), which gathers each body once, damages it and pushes it. And the frame of a
// free-mode game with its kill counter and break clock running.
#include <benchmark/benchmark.h>

#include "engine/class_state.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/log.hpp"
#include "engine/ui/text.hpp"
#include "gameplay/damage/damage.hpp"
#include "gameplay/flow/game_manager.hpp"

namespace {

void Fresh() {
  engine::Debug::SetConsole(false);
  engine::ResetAllClassState();
}

void BM_AreaDamage(benchmark::State& state) {
  Fresh();
  const int bodies = static_cast<int>(state.range(0));
  for (int i = 0; i < bodies; ++i) {
    auto* go = engine::GameObject::Create("Car");
    go->SetTag("TrafficCar");
    go->transform()->SetPosition({static_cast<float>(i % 10) * 3.0f - 15.0f, 0.5f,
                                  static_cast<float>(i / 10) * 5.0f - 10.0f});
    go->AddComponent<engine::Rigidbody>()->useGravity = false;
    for (float z : {-1.5f, 0.0f, 1.5f}) {
      auto* part = engine::GameObject::Create("Part");
      part->transform()->SetParent(go->transform(), false);
      part->transform()->SetLocalPosition({0, 0, z});
      part->AddComponent<engine::BoxCollider>();
    }
    go->AddComponent<gameplay::DamageManager>()->HP = 1 << 30;
  }
  auto* bomb = engine::GameObject::Create("Bomb");
  auto* damage = bomb->AddComponent<gameplay::Damage>();
  damage->damage = 1;
  damage->ExplosionRadius = 40.0f;
  engine::Engine::Step();
  for (auto _ : state) damage->ExplosionDamage();
  state.SetItemsProcessed(state.iterations() * bodies);
}
BENCHMARK(BM_AreaDamage)->Arg(10)->Arg(50)->Arg(200);

void BM_FreeModeFlowFrame(benchmark::State& state) {
  Fresh();
  engine::PlayerPrefs::SetInt("FreeMode", 1);
  auto* go = engine::GameObject::Create("GameManager");
  auto* manager = go->AddComponent<gameplay::GameManager>();
  manager->enemycounter = engine::GameObject::Create("Counter")->AddComponent<engine::Text>();
  manager->TimeDelay = 1e9f;
  for (int i = 0; i < 40; ++i) engine::Engine::Step();
  manager->StartGame();
  for (auto _ : state) engine::Engine::Step();
}
BENCHMARK(BM_FreeModeFlowFrame);

}  // namespace
