// ScriptedPlayer: a stand-in for a person at the controls, for headless and window runs of whole
// games. It plays through the inputs a player has: the named axes and buttons (as the keyboard
// feeds them), or, in touch mode, fingers on the on-screen sticks and buttons and taps on the
// screen's buttons. It picks the nearest enemy robot, policeman or car the level still asks for,
// goes to it along the navigation mesh, turns the camera onto it and fights it with the moves it
// is allowed: the gun, kicks, lifting a car and throwing it, or, as the dragon, flying there and
// breathing fire. Like a person, it leaves a target it gets no nearer to and no blow at (one it
// cannot reach from the streets, one that drives away) for a while and fights another.
//
// Sighted, it knows only what the screen shows: opponents inside the camera's view and not hidden
// behind a building, each noticed 0.3 s after it came into sight; with nothing in sight it looks
// round and walks on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace gameplay {

class Transformation;

class ScriptedPlayer : public engine::Behaviour {
 public:
  // The bodies it keeps to.
  enum class Body { Robot, Car, Dragon };

  // Fingers on the on-screen controls instead of the named inputs.
  bool touch = false;
  // Knows only the opponents the screen shows.
  bool sighted = false;
  Body body = Body::Robot;
  // The moves it may use ("gun", "kick", "throw", "fire"); empty: the body's usual one (the
  // robot's gun, the dragon's fire).
  std::vector<std::string> moves;

  [[nodiscard]] engine::GameObject* target() const { return target_.Get(); }
  // The target was left for now: no way to it and no shot at it, or no progress against it.
  [[nodiscard]] bool GivenUpOn(const engine::GameObject& candidate) const;
  // Sighted: the candidate has been in sight long enough to be noticed.
  [[nodiscard]] bool Noticed(const engine::GameObject& candidate) const;
  [[nodiscard]] bool Allows(std::string_view move) const;

  void Update() override;
  void OnDisable() override;

  // Reaction time of a sighted player: from coming into view to being noticed.
  static constexpr double kReaction = 0.3;

 private:
  struct Controls {
    float h = 0, v = 0;          // move stick
    float lookX = 0, lookY = 0;  // aim stick
    bool fire = false;           // the robot's trigger, the dragon's breath
    bool jump = false;
    bool kick = false;
    bool up = false, down = false;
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
  // An opponent in sight: since when, and when it was last seen where.
  struct Seen {
    engine::Ref<engine::GameObject> target;
    double since = 0;
    double last = 0;
    engine::Vector3 at;
  };

  [[nodiscard]] engine::GameObject* BodyOut(Transformation& t) const;
  // Taps the button that brings out the body asked for; true while a change is under way.
  bool ChangeBody(Transformation& t, engine::GameObject& out);
  void Look();
  [[nodiscard]] bool InSight(const engine::GameObject& candidate,
                             const engine::Transform& camera) const;
  void PickTarget(const engine::GameObject& self);
  [[nodiscard]] Controls Steer(engine::GameObject& robot, engine::GameObject& target);
  [[nodiscard]] Controls SteerMelee(engine::GameObject& robot, engine::GameObject& target);
  [[nodiscard]] Controls SteerDragon(engine::GameObject& dragon, engine::GameObject& target);
  [[nodiscard]] Controls Wander(engine::GameObject& self);
  // Stick values that turn the camera toward a heading and tilt (degrees).
  void LookToward(Controls& c, float yaw, float tilt) const;
  // Stick values that run toward `point` along the streets, camera-relative.
  void RunToward(Controls& c, const engine::GameObject& self, engine::Vector3 point);
  // Notes how the fight against `target` goes; true when the robot gives up on it for now.
  bool GiveUpOnStalled(const engine::GameObject& robot, engine::GameObject& target);
  [[nodiscard]] engine::Vector3 Where(const engine::GameObject& target) const;
  void Apply(const Controls& c, bool dragon);
  void TapButton(const std::string& path);
  void TapButton(engine::GameObject* button);
  void Finger(int id, const std::string& control, engine::Vector2 offset, bool down);
  void ReleaseAll();

  engine::Ref<engine::GameObject> target_;
  engine::Ref<Transformation> transformation_;
  double nextPick_ = 0;
  double nextTap_ = 0;
  double nextKick_ = 0;
  double stuckSince_ = 0;
  engine::Vector3 stuckAt_;
  Progress progress_;
  bool blocked_ = false;  // this frame: no shot at the target and no path that ends at it
  std::vector<Left> left_;
  std::vector<Seen> seen_;
  // Carrying a car: where it was lifted, and what it is to be thrown at.
  engine::Vector3 liftedAt_;
  engine::Ref<engine::GameObject> throwAt_;
  bool carrying_ = false;
  int throwTargetHp_ = 0;
  engine::Ref<engine::GameObject> kicked_;
  int kickedHp_ = 0;
  // The dragon: what it breathes fire at, and the building it is climbing over.
  engine::Ref<engine::GameObject> burning_;
  engine::Ref<engine::GameObject> below_;
  bool climbingOver_ = false;
  double hungSince_ = 0;
  engine::Vector3 wanderTo_;
  double wanderUntil_ = 0;
  bool wandering_ = false;
};

}  // namespace gameplay
