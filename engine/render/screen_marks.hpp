// ScreenMarks: where tagged objects stand in a picture the main camera draws, as the box of their
// drawn meshes in pixels from the top-left corner, for screenshots that say what they show; and a
// scope that hides those objects' meshes so the same frame can be drawn without them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace engine {

class Camera;
class GameObject;
class MeshRenderer;

struct ScreenMark {
  std::string name;
  std::string tag;
  Vector3 position;    // the object's world position
  float depth = 0.0f;  // distance in front of the camera of its nearest drawn corner
  int x0 = 0, y0 = 0;  // box of its drawn meshes, clipped to the picture, x1 and y1 excluded;
  int x1 = 0, y1 = 0;  // empty when nothing of it is in view
  [[nodiscard]] bool visible() const { return x1 > x0 && y1 > y0; }
  [[nodiscard]] int area() const { return visible() ? (x1 - x0) * (y1 - y0) : 0; }
};

// Every active object carrying one of the tags whose parents carry none of them (a robot and its
// tagged model are one mark), with the box of its enabled mesh renderers in a picture of
// width x height drawn by `camera`.
[[nodiscard]] std::vector<ScreenMark> MarkTagged(const std::vector<std::string>& tags,
                                                 const Camera& camera, int width, int height);

// The enabled mesh renderers of the active objects carrying one of the tags (and of their
// children) are disabled while the scope lives, and enabled again when it ends.
class HiddenTagged {
 public:
  explicit HiddenTagged(const std::vector<std::string>& tags);
  ~HiddenTagged();
  HiddenTagged(const HiddenTagged&) = delete;
  HiddenTagged& operator=(const HiddenTagged&) = delete;

 private:
  std::vector<Ref<MeshRenderer>> hidden_;
};

}  // namespace engine
