// StreetKeeper: no dead ends for the player. Whichever body is out (robot, car, dragon on the
// ground) that ends up off the streets (beyond the city's edge, up on a roof, under the ground),
// inside a building, or held in one place for several seconds while the player steers, is put
// back on the nearest street point with a short notice on screen, so the fight goes on (and the
// robot, grounded again, gets its transform buttons back).
#pragma once

#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace gameplay {

class Transformation;

class StreetKeeper : public engine::Behaviour {
 public:
  engine::Ref<Transformation> transformation;
  // The short notice; hidden again after `noticeSeconds`.
  engine::Ref<engine::Text> notice;
  float noticeSeconds = 2.5f;
  // Seconds without moving while the move input is held.
  float stillFor = 8.0f;
  // How far from the streets (m, flat) and how far above or below them a body may stand, and for
  // how long (s) before it is brought back.
  float offStreetBy = 4.0f;
  float offStreetHeight = 3.0f;
  float offStreetFor = 1.5f;

  void Update() override;

  // Puts `body` on the street point nearest `near`; false when there is no street to put it on.
  bool PutBack(engine::GameObject& body, engine::Vector3 near, const std::string& why);

 private:
  [[nodiscard]] engine::GameObject* BodyOut() const;
  void Show(const std::string& text);

  engine::Ref<engine::GameObject> watched_;
  double offSince_ = -1.0;
  double stillSince_ = -1.0;
  engine::Vector3 stillAt_;
  double noticeUntil_ = -1.0;
  double nextCheck_ = 0.0;
};

// One of the city's buildings (they stand in its "Buildings" group).
[[nodiscard]] bool IsBuilding(const engine::GameObject& object);

}  // namespace gameplay
