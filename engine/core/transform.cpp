/*
 * Keeps each object's placement as local values and derives the world pose by composing it down
 * the parent chain. World-space setters convert their input into the parent's space, store it
 * locally and call Touch, whose growing counter tells cached poses below that they are out of
 * date. Re-parenting goes through the world object, while path lookup and sibling order work on
 * the child lists, or on the scene's root list for objects without a parent.
 */
#include "engine/core/transform.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace engine {

namespace {
// Divides per axis and gives 0 where the divisor is 0, so a parent flattened on one axis doesn't
// put infinities or NaN into local positions.
Vector3 Divide(Vector3 v, Vector3 s) {
  auto safe = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {safe(v.x, s.x), safe(v.y, s.y), safe(v.z, s.z)};
}
}  // namespace

// The cached pose holds while the highest change mark on the chain is unchanged. With marks 5 here
// and 9 on the parent the pose is stored under 9; moving the parent gives it a newer mark, so the
// next read recomputes. The constructor's Touch makes marks start at 1, so the initial cache mark
// of 0 never matches.
const Transform::WorldPose& Transform::World() const {
  const std::uint64_t mark = changeMark();
  if (world_.mark == mark) return world_;
  if (parent_ == nullptr) {
    world_ = {localPosition_, localRotation_, localScale_, mark};
    return world_;
  }
  const WorldPose& up = parent_->World();
  // The offset is scaled, then rotated, then moved; InverseTransformPoint undoes these steps in
  // reverse order, so the two must change together.
  world_.position = up.position + up.rotation * Vector3::Scale(up.scale, localPosition_);
  world_.rotation = up.rotation * localRotation_;
  world_.scale = Vector3::Scale(up.scale, localScale_);
  world_.mark = mark;
  return world_;
}

Vector3 Transform::position() const {
  return parent_ ? World().position : localPosition_;
}

// With an unrotated parent at x = 10 and scale 2, a world x of 14 is stored as (14 - 10) / 2 = 2,
// which World() turns back into 10 + 2 * 2 = 14.
void Transform::SetPosition(Vector3 value) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(value) : value;
  Touch();
}

Quaternion Transform::rotation() const {
  return parent_ ? World().rotation : localRotation_;
}

void Transform::SetRotation(Quaternion value) {
  value = Quaternion::Normalize(value);
  // World() computes parent * local, so the parent's inverse has to be multiplied on the left.
  localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * value : value;
  Touch();
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

Vector3 Transform::lossyScale() const {
  return parent_ ? World().scale : localScale_;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  const WorldPose& pose = World();
  return pose.position + pose.rotation * Vector3::Scale(pose.scale, local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const WorldPose& pose = World();
  Vector3 p = Quaternion::Inverse(pose.rotation) * (world - pose.position);
  return Divide(p, pose.scale);
}

void Transform::Translate(Vector3 offset, bool inWorldSpace) {
  SetPosition(position() + (inWorldSpace ? offset : TransformDirection(offset)));
}

void Transform::Rotate(Vector3 degrees, bool inWorldSpace) {
  Quaternion turn = Quaternion::Euler(degrees);
  if (inWorldSpace) {
    // Multiplying on the left turns about the world axes; the right-hand product below turns about
    // the object's own axes and needs no parent rotation.
    SetRotation(turn * rotation());
  } else {
    localRotation_ = Quaternion::Normalize(localRotation_ * turn);
    Touch();
  }
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  Vector3 dir = target - position();
  // A target closer than about 1e-6 units gives no usable direction, so the rotation is left as it
  // is.
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  detail::TheWorld().SetParent(this, parent, worldPositionStays);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

// Takes the first child with a matching name at each level and never backtracks to a later
// namesake. Empty parts are skipped, so "Panel//Ok" finds the same child as "Panel/Ok", and a path
// with no names in it gives null rather than this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  std::size_t start = 0;
  while (at != nullptr && start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* child : at->children_) {
      if (child->gameObject()->name() == part) {
        next = child;
        break;
      }
    }
    at = next;
  }
  return at == this ? nullptr : const_cast<Transform*>(at);
}

// A transform counts as a child of itself; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == ancestor) return true;
  }
  return false;
}

int Transform::GetSiblingIndex() const {
  if (parent_ == nullptr) {
    const auto* scene = detail::TheWorld().FindScene(gameObject()->scene().handle());
    if (scene == nullptr) return 0;
    auto it = std::find(scene->roots.begin(), scene->roots.end(), gameObject());
    return static_cast<int>(it - scene->roots.begin());
  }
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto move = [index](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    // The index applies to the list after the item was taken out: moving A to 1 in [A, B, C] gives
    // [B, A, C]. Negative values become 0 and large ones the end.
    std::size_t at = std::min(static_cast<std::size_t>(std::max(index, 0)), list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
  };
  if (parent_ != nullptr) {
    move(parent_->children_, this);
  } else if (auto* scene = detail::TheWorld().FindScene(gameObject()->scene().handle())) {
    move(scene->roots, gameObject());
  }
}

void Transform::SetAsLastSibling() {
  // Any index past the end is clamped, so a huge one means last.
  SetSiblingIndex(1 << 30);
}

// Tests the live list on every pass instead of iterating it, since re-parenting changes children_;
// the loop relies on SetParent removing the child.
void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

}  // namespace engine
