/*
 * Projects the mesh boxes of tagged objects through a camera to get pixel rectangles, and can
 * switch the same objects' renderers off for a while. Both jobs start from TaggedRoots, so what
 * MarkTagged reports and what HiddenTagged hides are chosen by the same rule. Both also pass over
 * renderers that are already disabled, so marks taken while a HiddenTagged scope is alive have
 * empty boxes for the objects it hid.
 */
#include "engine/render/screen_marks.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace engine {
namespace {

bool Tagged(const GameObject& object, const std::vector<std::string>& tags) {
  return std::find(tags.begin(), tags.end(), object.tag()) != tags.end();
}

// The active tagged objects with no tagged parent, each once.
std::vector<GameObject*> TaggedRoots(const std::vector<std::string>& tags) {
  // The walk up the parents stops at the first tagged one. The search through `roots` matters when
  // `tags` names the same tag twice, which would otherwise list its objects twice.
  std::vector<GameObject*> roots;
  for (const std::string& tag : tags) {
    for (GameObject* object : GameObject::FindGameObjectsWithTag(tag)) {
      bool nested = false;
      for (Transform* up = object->transform()->parent(); up != nullptr && !nested;
           up = up->parent()) {
        nested = Tagged(*up->gameObject(), tags);
      }
      if (!nested && std::find(roots.begin(), roots.end(), object) == roots.end())
        roots.push_back(object);
    }
  }
  return roots;
}

}  // namespace

std::vector<ScreenMark> MarkTagged(const std::vector<std::string>& tags, const Camera& camera,
                                   int width, int height) {
  std::vector<ScreenMark> marks;
  for (GameObject* object : TaggedRoots(tags)) {
    ScreenMark mark{object->name(), object->tag(), object->transform()->position()};
    // The box starts inside out, so the first corner kept sets every side. `nearest` also serves
    // as the flag that some corner was kept.
    float left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    float nearest = INFINITY;
    for (MeshRenderer* renderer : object->GetComponentsInChildren<MeshRenderer>()) {
      if (!renderer->enabled()) continue;
      auto* filter = renderer->gameObject()->GetComponent<MeshFilter>();
      if (filter == nullptr || !filter->mesh) continue;
      const Bounds& bounds = filter->mesh->bounds();
      const Transform& at = *renderer->gameObject()->transform();
      // The eight corners of the mesh's box; those behind the camera are not drawn.
      for (int corner = 0; corner < 8; ++corner) {
        // Each bit of `corner` picks max or min on one axis: corner 5 (binary 101) is max x, min
        // y, max z.
        const Vector3 local(corner & 1 ? bounds.max().x : bounds.min().x,
                            corner & 2 ? bounds.max().y : bounds.min().y,
                            corner & 4 ? bounds.max().z : bounds.min().z);
        const Vector3 screen = camera.WorldToScreenPoint(at.TransformPoint(local), width, height);
        if (screen.z <= camera.nearClipPlane) continue;
        nearest = std::min(nearest, screen.z);
        left = std::min(left, screen.x);
        right = std::max(right, screen.x);
        bottom = std::min(bottom, screen.y);
        top = std::max(top, screen.y);
      }
    }
    // An object without a usable corner keeps its zero box and is still reported, with visible()
    // false.
    if (nearest != INFINITY) {
      mark.depth = nearest;
      // Screen points count from the bottom; the picture's rows from the top.
      mark.x0 = std::clamp(static_cast<int>(std::floor(left)), 0, width);
      // Edges round outwards, so partly covered pixels count. In a picture 100 high, a top of 80.2
      // gives y0 = 100 - 81 = 19 and a bottom of 20.5 gives y1 = 100 - 20 = 80. A box wholly past
      // the right edge clamps to x0 = x1 = width, which is empty.
      mark.x1 = std::clamp(static_cast<int>(std::ceil(right)), 0, width);
      mark.y0 = std::clamp(height - static_cast<int>(std::ceil(top)), 0, height);
      mark.y1 = std::clamp(height - static_cast<int>(std::floor(bottom)), 0, height);
    }
    marks.push_back(std::move(mark));
  }
  return marks;
}

// Only renderers switched off here are remembered, so the destructor does not enable one that was
// off before. A second scope opened inside the first finds them disabled and leaves their return
// to the outer one.
HiddenTagged::HiddenTagged(const std::vector<std::string>& tags) {
  for (GameObject* object : TaggedRoots(tags)) {
    for (MeshRenderer* renderer : object->GetComponentsInChildren<MeshRenderer>()) {
      if (!renderer->enabled()) continue;
      renderer->SetEnabled(false);
      hidden_.emplace_back(renderer);
    }
  }
}

HiddenTagged::~HiddenTagged() {
  for (const Ref<MeshRenderer>& renderer : hidden_) {
    if (MeshRenderer* alive = renderer.Get()) alive->SetEnabled(true);
  }
}

}  // namespace engine
