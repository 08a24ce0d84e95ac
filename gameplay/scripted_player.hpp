// ScriptedPlayer: a stand-in for a person at the controls, for headless and window runs of whole
// games. It plays the robot through the inputs a player has: the named axes and buttons (as the
// keyboard feeds them), or, in touch mode, fingers on the on-screen sticks and buttons and taps
// on the screen's buttons. It picks the nearest enemy robot, policeman or traffic car the level
// still asks for, runs to it along the navigation mesh, turns the camera onto it, takes the gun
// out and shoots while the target stands in its line of fire.
#pragma once

#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace engine {
class GameObject;
}

namespace gameplay {

class Transformation;

class ScriptedPlayer : public engine::Behaviour {
 public:
  // Fingers on the on-screen controls instead of the named inputs.
  bool touch = false;

  [[nodiscard]] engine::GameObject* target() const { return target_.Get(); }

  void Update() override;
  void OnDisable() override;

 private:
  struct Controls {
    float h = 0, v = 0;          // move stick
    float lookX = 0, lookY = 0;  // aim stick
    bool fire = false;
    bool jump = false;
  };
  void PickTarget(const engine::GameObject& robot);
  [[nodiscard]] Controls Steer(engine::GameObject& robot, engine::GameObject& target);
  void Apply(const Controls& c);
  void TapButton(const std::string& path);
  void Finger(int id, const std::string& control, engine::Vector2 offset, bool down);
  void ReleaseAll();

  engine::Ref<engine::GameObject> target_;
  engine::Ref<Transformation> transformation_;
  double nextPick_ = 0;
  double nextTap_ = 0;
  double stuckSince_ = 0;
  engine::Vector3 stuckAt_;
};

}  // namespace gameplay
