// Transform: an object's place in the hierarchy (parent and ordered children) and in the world
// (position, rotation, scale, local to the parent or in world space). Every game object has
// exactly one; it goes with its object.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/math.hpp"

namespace engine {

class Transform final : public Component {
 public:
  Transform() { Touch(); }
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  [[nodiscard]] Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 value) {
    localPosition_ = value;
    Touch();
  }
  [[nodiscard]] Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion value) {
    localRotation_ = Quaternion::Normalize(value);
    Touch();
  }
  [[nodiscard]] Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) {
    localRotation_ = Quaternion::Euler(degrees);
    Touch();
  }
  [[nodiscard]] Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 value) {
    localScale_ = value;
    Touch();
  }

  [[nodiscard]] Vector3 position() const;
  void SetPosition(Vector3 value);
  [[nodiscard]] Quaternion rotation() const;
  void SetRotation(Quaternion value);
  [[nodiscard]] Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  void SetPositionAndRotation(Vector3 position, Quaternion rotation);
  // World scale, exact while no parent is both rotated and scaled unevenly.
  [[nodiscard]] Vector3 lossyScale() const;

  [[nodiscard]] Vector3 forward() const { return rotation() * Vector3::forward(); }
  [[nodiscard]] Vector3 right() const { return rotation() * Vector3::right(); }
  [[nodiscard]] Vector3 up() const { return rotation() * Vector3::up(); }

  [[nodiscard]] Vector3 TransformPoint(Vector3 local) const;
  [[nodiscard]] Vector3 InverseTransformPoint(Vector3 world) const;
  [[nodiscard]] Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  [[nodiscard]] Vector3 InverseTransformDirection(Vector3 world) const {
    return Quaternion::Inverse(rotation()) * world;
  }
  // Moves by `offset`, given in the object's own axes unless `inWorldSpace`.
  void Translate(Vector3 offset, bool inWorldSpace = false);
  // Turns by Euler angles in degrees about the object's own axes unless `inWorldSpace`.
  void Rotate(Vector3 degrees, bool inWorldSpace = false);
  void LookAt(Vector3 target, Vector3 worldUp = Vector3::up());

  [[nodiscard]] Transform* parent() const { return parent_; }
  // Re-parents (null: to the root of the object's scene). With `worldPositionStays` the object
  // keeps its world position, rotation and scale; otherwise its local values. A parent inside the
  // object's own hierarchy is refused (error line). Activity follows the new parent.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  [[nodiscard]] Transform* root() const;
  [[nodiscard]] int childCount() const { return static_cast<int>(children_.size()); }
  // Null when out of range.
  [[nodiscard]] Transform* GetChild(int index) const;
  // A child by name or by path below this one ("Panel/Ok"); inactive children are found too.
  [[nodiscard]] Transform* Find(std::string_view path) const;
  [[nodiscard]] bool IsChildOf(const Transform* ancestor) const;
  [[nodiscard]] int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();

  // The mark of the latest change to this transform's local values or parent, or to any of its
  // parents'. Marks only grow: a world pose read while the mark was m is still right while the
  // mark is m, so per-frame consumers (physics) skip what has not moved without comparing poses.
  [[nodiscard]] std::uint64_t changeMark() const { return ChangeMarkBelow(nullptr); }
  // The same for the chain from this transform up to, not including, `ancestor` (this one's
  // place relative to it).
  [[nodiscard]] std::uint64_t ChangeMarkBelow(const Transform* ancestor) const {
    std::uint64_t mark = 0;
    for (const Transform* t = this; t != nullptr && t != ancestor; t = t->parent_) {
      mark = t->changed_ > mark ? t->changed_ : mark;
    }
    return mark;
  }

 private:
  friend class GameObject;
  friend class detail::World;

  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::uint64_t changed_ = 0;

  // The pose in the world as last worked out, from the parent's; right while the chain's change
  // mark is `mark` (0: never worked out). A deep object is read many times a frame (animation,
  // physics, aiming) and moves far less often.
  struct WorldPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    std::uint64_t mark = 0;
  };
  mutable WorldPose world_;
  [[nodiscard]] const WorldPose& World() const;

  // Every write to the fields above goes through here (the world's hierarchy code included).
  void Touch() { changed_ = ++changes_; }
  static inline std::uint64_t changes_ = 0;
};

}  // namespace engine
