// ScriptedPlayer: a stand-in for a person at the controls, for headless and window runs of whole
// games. It plays the robot through the inputs a player has: the named axes and buttons (as the
// keyboard feeds them), or, in touch mode, fingers on the on-screen sticks and buttons and taps
// on the screen's buttons. It picks the nearest enemy robot, policeman or traffic car the level
// still asks for, runs to it along the navigation mesh, turns the camera onto it, takes the gun
// out and shoots while the target stands in its line of fire. Like a person, it leaves a target
// it gets no nearer to and no shot at (one it cannot reach from the streets, one that drives away)
// for a while and fights another.
#pragma once

#include <string>
#include <vector>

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
  // The target was left for now: no way to it and no shot at it, or no progress against it.
  [[nodiscard]] bool GivenUpOn(const engine::GameObject& candidate) const;

  void Update() override;
  void OnDisable() override;

 private:
  struct Controls {
    float h = 0, v = 0;          // move stick
    float lookX = 0, lookY = 0;  // aim stick
    bool fire = false;
    bool jump = false;
  };
  // How the fight against one target goes: the nearest the robot came, the target's health
  // then, and since when neither changed for the better; since when there has been no way to it.
  struct Progress {
    engine::Ref<engine::GameObject> target;
    float nearest = 0;
    int hp = 0;
    double since = 0;
    double blockedSince = -1;
  };
  struct Left {
    engine::Ref<engine::GameObject> target;
    double until = 0;
  };

  void PickTarget(const engine::GameObject& robot);
  [[nodiscard]] Controls Steer(engine::GameObject& robot, engine::GameObject& target);
  // Notes how the fight against `target` goes; true when the robot gives up on it for now.
  bool GiveUpOnStalled(const engine::GameObject& robot, engine::GameObject& target);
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
  Progress progress_;
  bool blocked_ = false;  // this frame: no shot at the target and no path that ends at it
  std::vector<Left> left_;
};

}  // namespace gameplay
