/*
 * Keeps one shared list of pressed pointers and lends each to a single control. Points, Claim and
 * HeldBy first sync that list with the engine's input, while Release only changes owners. A point
 * keeps its owner from call to call until its id is no longer down.
 */
#include "kits/controls/touch_screen.hpp"

#include <algorithm>

#include "engine/input/input.hpp"

namespace kits {
namespace {

// Brings the points up to the engine's fingers (and the mouse), keeping who holds each.
void Sync() {
  auto& points = TouchScreen::state.points;
  const auto& touches = engine::Input::touches();
  // A touch arriving while the button is held makes this false: the mouse point goes, and the
  // finger enters unowned.
  const bool mouse = touches.empty() && engine::Input::GetMouseButton(0);
  const engine::Vector3 m = engine::Input::mousePosition();
  auto down = [&](int id, engine::Vector2& at) {
    if (id == TouchScreen::kMousePointer) {
      at = {m.x, m.y};
      return mouse;
    }
    for (const engine::Input::Touch& t : touches) {
      if (t.fingerId == id) {
        at = t.position;
        return true;
      }
    }
    return false;
  };
  // The test also writes the current position into each point that stays, leaving its owner alone.
  std::erase_if(points, [&](TouchPoint& p) { return !down(p.id, p.position); });
  auto known = [&](int id) {
    return std::any_of(points.begin(), points.end(),
                       [id](const TouchPoint& p) { return p.id == id; });
  };
  for (const engine::Input::Touch& t : touches) {
    if (!known(t.fingerId)) points.push_back({t.fingerId, t.position, 0});
  }
  if (mouse && !known(TouchScreen::kMousePointer)) {
    points.push_back({TouchScreen::kMousePointer, {m.x, m.y}, 0});
  }
}

}  // namespace

TouchScreen::State TouchScreen::state;

std::vector<TouchPoint>& TouchScreen::Points() {
  Sync();
  return TouchScreen::state.points;
}

// The result points into the shared vector; the next sync may erase or append and invalidate it,
// so don't keep it.
TouchPoint* TouchScreen::Claim(int owner, const engine::Rect& r, const engine::UiHitFilter* mask) {
  for (TouchPoint& p : Points()) {
    if (p.owner != 0) continue;
    // Half-open: with x 100 and width 50, 100 hits and 150 misses, so adjoining areas don't
    // overlap.
    if (p.position.x >= r.x && p.position.x < r.x + r.width && p.position.y >= r.y &&
        p.position.y < r.y + r.height && (mask == nullptr || mask->AcceptsPoint(p.position, r))) {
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
  for (TouchPoint& p : TouchScreen::state.points) {
    // The finger stays spent until it lifts: it does not fall to the control beneath.
    if (p.owner == owner) p.owner = -1;
  }
}

}  // namespace kits
