// Component types that the scene tests' files place.
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

namespace enginetest {

// Leaves a trace of its delayed calls, routine steps and destruction in the journal.
class Probe : public engine::Behaviour {
 public:
  std::string label;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void Tick();

 private:
  engine::Routine Loop();
};

enum class Mood { Calm = 0, Angry = 2 };

struct Spawn {
  std::string name;
  engine::Vector3 at;
  int count = 1;
};

// One field of every kind scene data can set.
class Holder : public engine::Behaviour {
 public:
  int number = 0;
  float speed = 0.0f;
  bool flag = false;
  std::string word = "default";
  engine::Vector2 size;
  engine::Vector3 offset;
  engine::Quaternion turn;
  engine::Color tint;
  Mood mood = Mood::Calm;
  std::vector<int> numbers;
  std::vector<Spawn> spawns;
  engine::Ref<engine::GameObject> target;
  engine::Ref<Probe> probe;
  engine::Ref<engine::GameObject> prefab;
  engine::Ref<engine::Transform> pivot;
  bool awakeSawTarget = false;

  void Awake() override { awakeSawTarget = static_cast<bool>(target); }
};

}  // namespace enginetest

ROBOCITY_ENUM_NAMES(enginetest::Mood, {"Calm", enginetest::Mood::Calm},
                    {"Angry", enginetest::Mood::Angry});

ROBOCITY_RECORD(enginetest::Spawn, r) {
  r.Field("name", &enginetest::Spawn::name)
      .Field("at", &enginetest::Spawn::at)
      .Field("count", &enginetest::Spawn::count);
}
