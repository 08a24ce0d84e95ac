#include "kits/controls/touch_screen.hpp"

#include <algorithm>

#include "engine/input/input.hpp"

namespace kits {
namespace {

std::vector<TouchPoint>& State() {
  static std::vector<TouchPoint> points;
  return points;
}

TouchPoint* Find(int id) {
  for (TouchPoint& p : State()) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

// The mouse's button 0 joins and leaves the fingers as it is pressed and released.
void SyncMouse() {
  engine::Vector3 m = engine::Input::mousePosition();
  if (engine::Input::GetMouseButton(0)) {
    TouchScreen::Touch(TouchScreen::kMousePointer, {m.x, m.y});
  } else {
    TouchScreen::Lift(TouchScreen::kMousePointer);
  }
}

}  // namespace

void TouchScreen::Touch(int id, engine::Vector2 position) {
  if (TouchPoint* p = Find(id)) {
    p->position = position;
    return;
  }
  State().push_back({id, position, 0});
}

void TouchScreen::Lift(int id) {
  auto& points = State();
  points.erase(std::remove_if(points.begin(), points.end(),
                              [id](const TouchPoint& p) { return p.id == id; }),
               points.end());
}

std::vector<TouchPoint>& TouchScreen::Points() {
  SyncMouse();
  return State();
}

TouchPoint* TouchScreen::Claim(int owner, float x, float y, float width, float height) {
  for (TouchPoint& p : Points()) {
    if (p.owner != 0) continue;
    if (p.position.x >= x && p.position.x < x + width && p.position.y >= y &&
        p.position.y < y + height) {
      p.owner = owner;
      return &p;
    }
  }
  return nullptr;
}

TouchPoint* TouchScreen::HeldBy(int owner) {
  for (TouchPoint& p : Points()) {
    if (p.owner == owner) return &p;
  }
  return nullptr;
}

void TouchScreen::Release(int owner) {
  for (TouchPoint& p : State()) {
    // The finger stays spent until it lifts: it does not fall to the control beneath.
    if (p.owner == owner) p.owner = -1;
  }
}

void TouchScreen::Reset() {
  State().clear();
}

}  // namespace kits
