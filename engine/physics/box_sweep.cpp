#include "engine/physics/box_sweep.hpp"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

// Where the sweep enters the box [-half, half], if it does before its end.
std::optional<btScalar> SlabEntry(const btVector3& s, const btVector3& d, btScalar length,
                                  const btVector3& half) {
  btScalar enter = 0;
  btScalar leave = length;
  for (int a = 0; a < 3; ++a) {
    if (std::fabs(d[a]) < btScalar(1e-9)) {
      if (std::fabs(s[a]) > half[a]) return std::nullopt;
      continue;
    }
    btScalar t0 = (-half[a] - s[a]) / d[a];
    btScalar t1 = (half[a] - s[a]) / d[a];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return std::nullopt;
  }
  return enter;
}

// The points within `reach` of the box [-e, e] are the union of three boxes (the box grown by
// `reach` along one axis each), twelve cylinders round its edges and eight spheres on its
// corners; the sweep enters that union where it enters the first of them.
class Entry {
 public:
  Entry(const btVector3& s, const btVector3& d, btScalar length, const btVector3& e, btScalar reach)
      : s_(s), d_(d), length_(length), e_(e), reach_(reach), best_(length) {}

  [[nodiscard]] bool found() const { return found_; }
  [[nodiscard]] btScalar distance() const { return best_; }

  // The box grown by `grow` along each axis.
  void Grown(const btVector3& grow) {
    if (auto t = SlabEntry(s_, d_, length_, e_ + grow)) Offer(*t);
  }

  // The cylinder round the edge along axis `k` at the corner signs (si, sj) of the other two.
  void Cylinder(int k, btScalar si, btScalar sj) {
    const int i = (k + 1) % 3;
    const int j = (k + 2) % 3;
    const btScalar pi = s_[i] - si * e_[i];
    const btScalar pj = s_[j] - sj * e_[j];
    const btScalar a = d_[i] * d_[i] + d_[j] * d_[j];
    if (a < btScalar(1e-12)) return;  // along the edge: its ends and faces meet the sweep first
    const btScalar b = pi * d_[i] + pj * d_[j];
    const btScalar c = pi * pi + pj * pj - reach_ * reach_;
    const btScalar disc = b * b - a * c;
    if (disc < 0) return;
    const btScalar t = (-b - std::sqrt(disc)) / a;
    if (std::fabs(s_[k] + t * d_[k]) <= e_[k]) Offer(t);
  }

  void Corner(const btVector3& corner) {
    const btVector3 p = s_ - corner;
    const btScalar b = p.dot(d_);
    const btScalar c = p.length2() - reach_ * reach_;
    const btScalar disc = b * b - c;
    if (disc < 0) return;
    Offer(-b - std::sqrt(disc));
  }

 private:
  void Offer(btScalar t) {
    if (t < 0 || t > best_) return;
    best_ = t;
    found_ = true;
  }

  btVector3 s_, d_;
  btScalar length_;
  btVector3 e_;
  btScalar reach_;
  btScalar best_;
  bool found_ = false;
};

btVector3 Clamp(const btVector3& p, const btVector3& e) {
  return {std::clamp(p.x(), -e.x(), e.x()), std::clamp(p.y(), -e.y(), e.y()),
          std::clamp(p.z(), -e.z(), e.z())};
}

// From the box towards `p`; inside the box, out through the nearest face.
btVector3 Outward(const btVector3& p, const btVector3& e, const btVector3& closest) {
  const btVector3 diff = p - closest;
  const btScalar length = diff.length();
  if (length > btScalar(1e-6)) return diff / length;
  int axis = 0;
  for (int a = 1; a < 3; ++a) {
    if (std::fabs(p[a]) - e[a] > std::fabs(p[axis]) - e[axis]) axis = a;
  }
  btVector3 n(0, 0, 0);
  n[axis] = p[axis] < 0 ? -1 : 1;
  return n;
}

}  // namespace

std::optional<BoxSweepHit> SweepSphereBox(const btVector3& start, const btVector3& direction,
                                          btScalar length, btScalar radius, const btTransform& box,
                                          const btVector3& innerHalfExtents, btScalar rounding) {
  const btVector3 s = box.invXform(start);
  const btVector3 d = box.getBasis().transpose() * direction;
  const btVector3& e = innerHalfExtents;
  const btScalar reach = radius + rounding;
  auto hitAt = [&](btScalar t, const btVector3& n, const btVector3& closest) {
    BoxSweepHit hit;
    hit.distance = t;
    hit.normal = box.getBasis() * n;
    hit.point = box * (closest + n * rounding);
    return hit;
  };

  const btVector3 startClosest = Clamp(s, e);
  if ((s - startClosest).length2() <= reach * reach) {
    // Touching already: a hit only when the sweep closes in.
    const btVector3 n = Outward(s, e, startClosest);
    if (-d.dot(n) * length <= SIMD_EPSILON) return std::nullopt;
    return hitAt(0, n, startClosest);
  }

  // Most boxes a sweep is asked about lie beside it: the box grown all round is missed too.
  if (!SlabEntry(s, d, length, e + btVector3(reach, reach, reach))) return std::nullopt;
  Entry entry(s, d, length, e, reach);
  for (int k = 0; k < 3; ++k) {
    btVector3 grow(0, 0, 0);
    grow[k] = reach;
    entry.Grown(grow);
    for (btScalar si : {btScalar(-1), btScalar(1)}) {
      for (btScalar sj : {btScalar(-1), btScalar(1)}) entry.Cylinder(k, si, sj);
    }
  }
  for (int corner = 0; corner < 8; ++corner) {
    entry.Corner({(corner & 1) != 0 ? e.x() : -e.x(), (corner & 2) != 0 ? e.y() : -e.y(),
                  (corner & 4) != 0 ? e.z() : -e.z()});
  }
  if (!entry.found()) return std::nullopt;
  const btScalar t = entry.distance();
  const btVector3 p = s + d * t;
  const btVector3 closest = Clamp(p, e);
  return hitAt(t, Outward(p, e, closest), closest);
}

}  // namespace engine::detail
