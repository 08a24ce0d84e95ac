// A gameplay scene run in process with a stand-in player: the scene's robot body (or a hand-made
// one at the city's player start), tagged "Player" with a health too large to lose, standing still,
// and a fighter that kills each opponent once it has been fighting for a while, as a player holding
// their ground would. Shared by the long free-mode runs of the tests and the benchmarks, with the
// counts they watch.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/navigation/nav_crowd.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "gameplay/damage/damage_manager.hpp"
#include "gameplay/flow/game_manager.hpp"
#include "gameplay/opponents/police_car.hpp"
#include "gameplay/opponents/police_car_ai.hpp"
#include "gameplay/opponents/police_man_ai.hpp"
#include "gameplay/opponents/robot_ai.hpp"
#include "gameplay/player/my_third_person_character.hpp"

namespace citytest {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

inline GameObject* StandInPlayer() {
  // The scene's own robot when it has one, made to last; else a hand-made body at the start.
  if (GameObject* robot = GameObject::FindWithTag("Player")) {
    if (auto* health = robot->GetComponent<gameplay::DamageManager>()) {
      health->HP = health->hp = 1000000000;
      return robot;
    }
  }
  Vector3 at{116, 0, 116};
  if (GameObject* start = GameObject::Find("City/PlayerStart")) at = start->transform()->position();
  auto* go = GameObject::Create("StandInPlayer");
  go->SetTag("Player");
  go->SetLayer(8);
  go->transform()->SetPosition(at);
  auto* capsule = go->AddComponent<engine::CapsuleCollider>();
  capsule->center = {0, 1, 0};
  go->AddComponent<engine::Rigidbody>()->isKinematic = true;
  go->AddComponent<gameplay::DamageManager>()->HP = 1000000000;
  go->AddComponent<gameplay::MyThirdPersonCharacter>();
  return go;
}

// What a person does about the game flow's panels in a long free-mode run: presses play on the
// start panel and closes each commercial break or rating prompt as it comes.
inline void KeepPlaying() {
  gameplay::GameManager* flow = gameplay::GameManager::state.instance;
  if (flow == nullptr || engine::Time::timeScale() > 0.0f) return;
  if (!flow->GamePlayed) {
    flow->StartGame();
    return;
  }
  flow->closeRate();
  flow->closeCAdds();
}

// Kills opponents `patience` seconds of game time after they start fighting: robots once in
// robot form, policemen once out of their car, police cars once parked.
class Fighter {
 public:
  explicit Fighter(double patience) : patience_(patience) {}

  void Step() {
    const double now = engine::Time::time();
    for (auto* robot : engine::Object::FindObjectsOfType<gameplay::RobotAI>()) {
      if (!robot->dead && robot->TransformState == gameplay::TransformStates::robot) {
        Watch(robot->gameObject(), now);
      }
    }
    for (auto* policeman : engine::Object::FindObjectsOfType<gameplay::PoliceManAI>()) {
      if (!policeman->dead && policeman->isActiveAndEnabled()) Watch(policeman->gameObject(), now);
    }
    for (auto* car : engine::Object::FindObjectsOfType<gameplay::PoliceCarAI>()) {
      if (car->GetComponent<gameplay::PoliceCar>() == nullptr) Watch(car->gameObject(), now);
    }
    for (auto& [target, since] : watched_) {
      if (target && now - since >= patience_) {
        Kill(*target);
        target.Reset();
        ++kills_;
      }
    }
    std::erase_if(watched_, [](const auto& entry) { return !entry.first; });
  }
  [[nodiscard]] int kills() const { return kills_; }

 private:
  void Watch(GameObject* target, double now) {
    for (const auto& entry : watched_) {
      if (entry.first == target) return;
    }
    watched_.emplace_back(Ref<GameObject>(target), now);
  }
  static void Kill(GameObject& target) {
    if (auto* health = target.GetComponent<gameplay::DamageManager>()) health->ApplyDamage(100000);
    // Where the health's destruction step leaves the body standing, the death comes directly.
    if (auto* robot = target.GetComponent<gameplay::RobotAI>()) {
      if (!robot->dead) robot->Die();
    } else if (auto* policeman = target.GetComponent<gameplay::PoliceManAI>()) {
      if (!policeman->dead) policeman->Die();
    } else if (target.activeSelf() && !target.isDestroyPending()) {
      engine::Object::Destroy(&target);
    }
  }

  double patience_;
  std::vector<std::pair<Ref<GameObject>, double>> watched_;
  int kills_ = 0;
};

// Objects of every loaded scene, children included.
inline int CountObjects() {
  int count = 0;
  auto walk = [&](auto& self, engine::Transform* t) -> void {
    ++count;
    for (int i = 0; i < t->childCount(); ++i) self(self, t->GetChild(i));
  };
  for (const engine::Scene& scene : engine::Scenes::Loaded()) {
    for (GameObject* root : scene.GetRootGameObjects()) walk(walk, root->transform());
  }
  return count;
}

inline int CountAgents() {
  return engine::NavCrowd::agentCount();
}

// Resident memory of this process, in megabytes.
inline double ResidentMegabytes() {
  long pages = 0;
  long resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1048576.0;
}

}  // namespace citytest
