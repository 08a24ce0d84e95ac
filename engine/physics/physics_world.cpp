/*
 * Keeps a Bullet dynamics world in step with the scene and turns its results into hits and
 * callbacks. A trigger, or a collider without a body, gets a collision object of its own; a solid
 * collider under a body becomes a child of that body's compound shape. A step copies scene changes
 * into Bullet, simulates, writes moved bodies back, gathers contacts and then calls the scripts,
 * in that order. Queries run the same scene sync first unless one was already done in this frame
 * and step. Change marks and cached keys keep the sync cheap while nothing changes.
 */
#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_sweep.hpp"
#include "engine/platform/log.hpp"

namespace engine::detail {
namespace {

// Contact points closer than this count as touching (Bullet keeps points a little apart too).
constexpr btScalar kTouching = 0.01f;
// Rays and sweeps of unlimited length stop this far away.
constexpr float kFarAway = 1.0e5f;

btVector3 Bt(Vector3 v) {
  return {v.x, v.y, v.z};
}
btQuaternion Bt(Quaternion q) {
  return {q.x, q.y, q.z, q.w};
}
Vector3 Ours(const btVector3& v) {
  // Bullet can be built with double scalars, so the casts narrow openly to the engine's floats.
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
Quaternion Ours(const btQuaternion& q) {
  return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
          static_cast<float>(q.w())};
}
btTransform Pose(Vector3 p, Quaternion q) {
  return btTransform(Bt(Quaternion::Normalize(q)), Bt(p));
}
bool SamePose(const btTransform& a, const btTransform& b) {
  // q and -q are the same turn, so the absolute value of the dot product is compared, and near 1
  // means equal. Tiny differences count as equal, which spares Bullet an update for rounding
  // noise.
  return (a.getOrigin() - b.getOrigin()).fuzzyZero() &&
         std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}
float MaxAbs(float a, float b) {
  return std::max(std::fabs(a), std::fabs(b));
}

// Group bits: scenery never meets scenery, kinematic bodies meet neither scenery nor each other.
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kAll = btBroadphaseProxy::AllFilter;

// Decides which objects the broadphase may pair. The group bits are tested both ways, since each
// side's mask must admit the other, and a pair that passes goes on to MayCollide for owners,
// layers and ignored pairs.
class LayerFilter : public btOverlapFilterCallback {
 public:
  explicit LayerFilter(const PhysicsWorld& world) : world_(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    bool groups = (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                  (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    if (!groups) return false;
    return world_.MayCollide(static_cast<const btCollisionObject*>(p0->m_clientObject),
                             static_cast<const btCollisionObject*>(p1->m_clientObject));
  }

 private:
  const PhysicsWorld& world_;
};

// The user pointer leads to the PhysicsOwner inside a collider's or body's state. That state is
// held by a unique_ptr, so the address stays good until the component leaves the world. Null means
// an object without an owner, such as the probe in Overlap.
const PhysicsOwner* OwnerOf(const btCollisionObject* o) {
  return o == nullptr ? nullptr : static_cast<const PhysicsOwner*>(o->getUserPointer());
}

// An object can still be active while an ancestor waits to be destroyed, so the walk goes up the
// whole parent chain.
bool ChainLive(const GameObject* go) {
  if (go == nullptr || !go->activeInHierarchy()) return false;
  for (const Transform* t = go->transform(); t != nullptr; t = t->parent()) {
    if (t->gameObject()->isDestroyPending()) return false;
  }
  return true;
}

// Settled with dynamic_cast when a collider joins and cached in its state, so that KeyOf and
// CenterOf can use static_cast in the frequent sync. A type that is none of the first three counts
// as a mesh.
ShapeKind KindOf(const Collider& c) {
  if (dynamic_cast<const BoxCollider*>(&c) != nullptr) return ShapeKind::Box;
  if (dynamic_cast<const SphereCollider*>(&c) != nullptr) return ShapeKind::Sphere;
  if (dynamic_cast<const CapsuleCollider*>(&c) != nullptr) return ShapeKind::Capsule;
  return ShapeKind::Mesh;
}

}  // namespace

PhysicsWorld& ThePhysics() {
  // Never destroyed: components that outlive static destruction still find it.
  static PhysicsWorld* world = new PhysicsWorld();
  return *world;
}

// Bullet keeps raw pointers to the parts handed to it, so they are made in order of dependency and
// owned as members. The filter goes in before an object can join, and `this` in the hook stays
// valid because ThePhysics does not delete the world.
PhysicsWorld::PhysicsWorld() {
  configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), configuration_.get());
  filter_ = std::make_unique<LayerFilter>(*this);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  // Scenery that does not move keeps its bounds; what moves is updated where it moves.
  world_->setForceUpdateAllAabbs(false);
  world_->setGravity(Bt(gravity_));
  Engine::AddPhaseHook(FramePhase::PhysicsStep, [this] { Step(Time::fixedDeltaTime()); });
}

// ---- Settings ----

void PhysicsWorld::SetGravity(Vector3 g) {
  // Kept as well as handed to Bullet: ApplySettings reads gravity_ when it switches gravity back
  // on for a single body.
  gravity_ = g;
  world_->setGravity(Bt(g));
  for (Rigidbody* rb : bodies_) Wake(*rb->state_);
}

// Writes both halves of the matrix, so a lookup gives the same answer whichever layer comes first:
// for layers 3 and 8, row 3 gets bit 8 and row 8 gets bit 3. A layer outside 0 to 31 is logged and
// changes nothing, as it must not reach the shift or the array.
void PhysicsWorld::IgnoreLayers(int a, int b, bool ignore) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) {
    Debug::LogError("Physics.IgnoreLayerCollision: layers must be 0 to 31, got " +
                    std::to_string(a) + " and " + std::to_string(b));
    return;
  }
  // Adding objects again touches the whole world, so a request that changes nothing stops here.
  if (LayersIgnored(a, b) == ignore) return;
  auto set = [&](int x, int y) {
    if (ignore) {
      layerIgnores_[x] |= 1u << y;
    } else {
      layerIgnores_[x] &= ~(1u << y);
    }
  };
  set(a, b);
  set(b, a);
  // Pairs already found stay unless their objects are looked at again.
  for (Collider* c : colliders_) {
    // Colliders that are part of a body have no object of their own; the loop over the bodies
    // covers them.
    if (c->state_->object) Readd(c->state_->object.get(), false);
  }
  for (Rigidbody* rb : bodies_) Readd(rb->state_->body.get(), true);
}

bool PhysicsWorld::LayersIgnored(int a, int b) const {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
  return (layerIgnores_[a] & (1u << b)) != 0;
}

void PhysicsWorld::IgnorePair(Collider* a, Collider* b, bool ignore) {
  if (a == nullptr || b == nullptr || a == b) return;
  // Ids in ascending order make one key for (a, b) and (b, a): 9 and 4 give (4, 9) either way.
  // std::minmax returns references to the two temporaries, so the result has to be copied into
  // ints in this statement; with auto it would dangle.
  std::pair<int, int> key = std::minmax(a->GetInstanceID(), b->GetInstanceID());
  if (ignore) {
    // insert and erase tell whether the set changed; if it did not, there is nothing to refresh in
    // the broadphase.
    if (!ignoredPairs_.insert(key).second) return;
  } else if (ignoredPairs_.erase(key) == 0) {
    return;
  }
  ReaddOwnerOf(a);
  ReaddOwnerOf(b);
}

bool PhysicsWorld::PairIgnored(const Collider* a, const Collider* b) const {
  if (a == nullptr || b == nullptr || ignoredPairs_.empty()) return false;
  std::pair<int, int> key = std::minmax(a->GetInstanceID(), b->GetInstanceID());
  return ignoredPairs_.count(key) != 0;
}

void PhysicsWorld::ResetSettings() {
  layerIgnores_ = {};
  ignoredPairs_.clear();
  // Contacts and the last sync belong to the world that went with the reset.
  previous_.clear();
  // -1 marks the scene as not synced, so the next query syncs it again.
  syncedFrame_ = -1;
  queriesHitTriggers = true;
  SetGravity({0.0f, -9.81f, 0.0f});
}

// Answers the broadphase for two objects. Objects without an owner pass; otherwise a shared body,
// the layers and the ignored pairs can each refuse. The ignored pairs come last because they need
// a search through the colliders on both sides.
bool PhysicsWorld::MayCollide(const btCollisionObject* a, const btCollisionObject* b) const {
  const PhysicsOwner* oa = OwnerOf(a);
  const PhysicsOwner* ob = OwnerOf(b);
  if (oa == nullptr || ob == nullptr) return true;
  // A trigger that belongs to a body never meets that body.
  Rigidbody* ba = oa->body ? oa->body : oa->collider->state_->host;
  Rigidbody* bb = ob->body ? ob->body : ob->collider->state_->host;
  if (ba != nullptr && ba == bb) return false;
  // A body is judged here by the layer of its own object, not by the layers of its child
  // colliders.
  const Component* ca = oa->body ? static_cast<const Component*>(oa->body) : oa->collider;
  const Component* cb = ob->body ? static_cast<const Component*>(ob->body) : ob->collider;
  if (LayersIgnored(ca->gameObject()->layer(), cb->gameObject()->layer())) return false;
  if (ignoredPairs_.empty()) return true;
  auto collidersOf = [](const PhysicsOwner* o) {
    return o->body ? o->body->state_->children : std::vector<Collider*>{o->collider};
  };
  for (Collider* x : collidersOf(oa)) {
    for (Collider* y : collidersOf(ob)) {
      if (PairIgnored(x, y)) return false;
    }
  }
  return true;
}

// ---- Membership ----

void PhysicsWorld::AddToWorld(btCollisionObject* o, bool body) {
  if (body) {
    auto* rb = static_cast<btRigidBody*>(o);
    bool kinematic = rb->isKinematicObject();
    // The bits follow the kinematic flag at the moment of joining, so a change of that flag needs
    // a fresh join. XOR on a mask with all bits set clears the named ones.
    world_->addRigidBody(rb, kinematic ? kKinematicGroup : kDynamicGroup,
                         kinematic ? kAll ^ (kStaticGroup | kKinematicGroup) : kAll);
    return;
  }
  // A trigger joins in the dynamic group, so that scenery, whose mask leaves out the static group,
  // still meets it.
  bool trigger = (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
  world_->addCollisionObject(o, trigger ? kDynamicGroup : kStaticGroup,
                             trigger ? kAll : kAll ^ kStaticGroup);
}

void PhysicsWorld::RemoveFromWorld(btCollisionObject* o, bool body) {
  if (body) {
    world_->removeRigidBody(static_cast<btRigidBody*>(o));
  } else {
    world_->removeCollisionObject(o);
  }
}

// Leaving the world drops the object's pairs, and joining makes the broadphase ask the filter
// about them afresh. `body` must match the object's kind, because Bullet keeps rigid bodies in
// lists of their own.
void PhysicsWorld::Readd(btCollisionObject* o, bool body) {
  RemoveFromWorld(o, body);
  AddToWorld(o, body);
}

// Finds the Bullet object that stands for the collider: its own or its body's. A collider outside
// the world needs nothing, as it is filtered when it joins.
void PhysicsWorld::ReaddOwnerOf(Collider* c) {
  if (!c->state_) return;
  if (c->state_->object) {
    Readd(c->state_->object.get(), false);
  } else if (Rigidbody* host = c->state_->host) {
    Readd(host->state_->body.get(), true);
  }
}

// Records what later syncs compare against (trigger flag, layer, mark, key), so that the first one
// sees no false change. The collider then becomes a child of the nearest body above it, or a lone
// object if it is a trigger or has no such body.
void PhysicsWorld::AddCollider(Collider* c) {
  if (c->state_) return;
  // Its fields are often set just after it joined: the next query looks again.
  syncedFrame_ = -1;
  c->state_ = std::make_unique<ColliderState>();
  ColliderState& s = *c->state_;
  s.owner.collider = c;
  s.trigger = c->isTrigger;
  s.layer = c->gameObject()->layer();
  // Set before the key and the pose are made, because KeyOf and ColliderPose read it.
  s.kind = KindOf(*c);
  s.mark = c->transform()->changeMark();
  s.key = KeyOf(*c, c->transform()->lossyScale());
  s.listIndex = colliders_.size();
  colliders_.push_back(c);
  Rigidbody* host = c->GetComponentInParent<Rigidbody>();
  // A body that has not joined yet is passed over; AddBody picks the collider up when it does.
  if (host != nullptr && !host->state_) host = nullptr;
  if (host != nullptr && !c->isTrigger) {
    Attach(c, host);
  } else {
    MakeStandalone(c, s);
    SetTriggerHost(s, host);
  }
}

void PhysicsWorld::RemoveCollider(Collider* c, bool teardown) {
  if (!c->state_) return;
  ColliderState& s = *c->state_;
  if (s.object) {
    // The host is cleared while the object still exists, because SetTriggerHost takes the object
    // as the sign that the collider is in the body's hosted list.
    SetTriggerHost(s, nullptr);
    DropStandalone(s);
  } else if (s.host != nullptr && teardown) {
    // Objects around may be half gone: take the shape out now, rebuild the body when it is next
    // looked at.
    BodyState& host = *s.host->state_;
    auto it = std::find(host.children.begin(), host.children.end(), c);
    if (it != host.children.end()) {
      // The body is out of the world while its compound changes, so pairs and contacts made with
      // the old child indices go too.
      RemoveFromWorld(host.body.get(), true);
      auto index = static_cast<std::size_t>(it - host.children.begin());
      // With children A, B, C, D, taking out B leaves A, D, C in the compound and in the list.
      host.compound->removeChildShapeByIndex(static_cast<int>(index));
      // The compound moved its last child into the gap; the list follows.
      host.children[index] = host.children.back();
      host.children.pop_back();
      host.dirty = true;
      AddToWorld(host.body.get(), true);
    }
  } else if (s.host != nullptr) {
    Detach(c);
  }
  // Swapping in the last entry avoids shifting the rest, at the price of a changing order. If c is
  // itself the last entry, these lines write to its own state, so state_ may be reset only after
  // them.
  std::size_t index = s.listIndex;
  colliders_[index] = colliders_.back();
  colliders_[index]->state_->listIndex = index;
  colliders_.pop_back();
  c->state_.reset();
}

// The shape may be a triangle mesh here, since forces do not move this object. The pose is
// remembered so that SyncCollider can tell a real move from an unchanged one.
void PhysicsWorld::MakeStandalone(Collider* c, ColliderState& s) {
  s.shape = BuildShape(*c, false, s.mesh);
  s.object = std::make_unique<btCollisionObject>();
  s.object->setCollisionShape(s.shape.get());
  s.object->setUserPointer(&s.owner);
  s.pose = ColliderPose(*c);
  s.object->setWorldTransform(s.pose);
  if (c->isTrigger) {
    // Overlaps are reported but push nothing. Staying awake keeps a trigger's pairs processed even
    // while the other object sleeps.
    s.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
    s.object->setActivationState(DISABLE_DEACTIVATION);
  }
  AddToWorld(s.object.get(), false);
}

// The order matters: the world lets go of the object first, then the object, the shape it points
// to and the mesh the shape reads are freed in turn.
void PhysicsWorld::DropStandalone(ColliderState& s) {
  RemoveFromWorld(s.object.get(), false);
  s.object.reset();
  s.shape.reset();
  s.mesh.reset();
}

// Moves a trigger between the hosted lists of two bodies, either of which may be null. The lists
// hold lone objects only, hence the tests of s.object. SyncMoved walks them to bring a body's
// triggers along.
void PhysicsWorld::SetTriggerHost(ColliderState& s, Rigidbody* host) {
  if (s.host == host) return;
  if (s.object && s.host != nullptr && s.host->state_) {
    auto& hosted = s.host->state_->hosted;
    hosted.erase(std::remove(hosted.begin(), hosted.end(), s.owner.collider), hosted.end());
  }
  s.host = host;
  if (s.object && host != nullptr) host->state_->hosted.push_back(s.owner.collider);
}

void PhysicsWorld::Attach(Collider* c, Rigidbody* host) {
  ColliderState& s = *c->state_;
  if (s.object) {
    SetTriggerHost(s, nullptr);
    DropStandalone(s);
  }
  s.host = host;
  // The flag asks for a shape fit for a body that forces move, which turns a triangle mesh into a
  // convex hull.
  s.shape = BuildShape(*c, !host->isKinematic, s.mesh);
  host->state_->children.push_back(c);
  RebuildBody(host);
}

void PhysicsWorld::Detach(Collider* c) {
  ColliderState& s = *c->state_;
  Rigidbody* host = s.host;
  s.host = nullptr;
  if (host == nullptr) return;
  auto& children = host->state_->children;
  auto it = std::find(children.begin(), children.end(), c);
  if (it == children.end()) return;
  children.erase(it);
  RebuildBody(host);
  // Freed only now, because the old compound pointed at this shape until RebuildBody replaced it.
  s.shape.reset();
  s.mesh.reset();
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
  if (rb->state_) return;
  syncedFrame_ = -1;
  rb->state_ = std::make_unique<BodyState>();
  BodyState& s = *rb->state_;
  s.owner.body = rb;
  s.listIndex = bodies_.size();
  bodies_.push_back(rb);
  s.compound = std::make_unique<btCompoundShape>();
  // The body starts with zero mass and an empty compound; ApplySettings and the colliders attached
  // below fill them in.
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, s.compound.get());
  s.body = std::make_unique<btRigidBody>(info);
  s.body->setUserPointer(&s.owner);
  // Cached before BodyPose, which reads it, and before ApplySettings, which would take a
  // difference for a change and rebuild a body that has not joined yet.
  s.centerOfMass = rb->centerOfMass;
  s.layer = rb->gameObject()->layer();
  btTransform pose = BodyPose(*rb);
  s.body->setWorldTransform(pose);
  s.body->setInterpolationWorldTransform(pose);
  // What the transform holds now counts as already written, so the first sync does not see a move.
  s.writtenPosition = rb->transform()->position();
  s.writtenRotation = rb->transform()->rotation();
  s.writtenMark = rb->transform()->changeMark();
  // Goes before AddToWorld, which picks the collision group from the kinematic flag set here.
  ApplySettings(s);
  AddToWorld(s.body.get(), true);
  // Colliders already in the world whose nearest body this is become part of it.
  for (Collider* c : rb->GetComponentsInChildren<Collider>()) {
    // A collider below a nested body belongs to that inner body, so the outer one skips it.
    if (!c->state_ || c->GetComponentInParent<Rigidbody>() != rb) continue;
    if (c->isTrigger || c->state_->trigger) {
      SetTriggerHost(*c->state_, rb);
    } else if (c->state_->host != rb) {
      Attach(c, rb);
    }
  }
}

void PhysicsWorld::RemoveBody(Rigidbody* rb, bool teardown) {
  if (!rb->state_) return;
  BodyState& s = *rb->state_;
  std::vector<Collider*> children = std::move(s.children);
  s.children.clear();
  // The body leaves before the shapes of its children are freed, as its compound still points at
  // them.
  RemoveFromWorld(s.body.get(), true);
  // Hosted triggers have objects of their own and stay in the world; only their link to this body
  // goes.
  for (Collider* c : s.hosted) c->state_->host = nullptr;
  s.hosted.clear();
  // Its colliders stay as scenery until they are disabled too; in a teardown they just wait to go.
  for (Collider* c : children) {
    c->state_->host = nullptr;
    c->state_->shape.reset();
    c->state_->mesh.reset();
    if (!teardown) MakeStandalone(c, *c->state_);
  }
  std::size_t index = s.listIndex;
  bodies_[index] = bodies_.back();
  bodies_[index]->state_->listIndex = index;
  bodies_.pop_back();
  rb->state_.reset();
}

// Builds a fresh compound in which child i is children[i]; ColliderOf and SyncBody rely on that
// match. The new shape is on the body before the old compound is released, and the mass comes
// after it because inertia is computed from the shape.
void PhysicsWorld::RebuildBody(Rigidbody* rb) {
  BodyState& s = *rb->state_;
  RemoveFromWorld(s.body.get(), true);
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(s.children.size()));
  for (Collider* c : s.children) {
    compound->addChildShape(ChildPose(*rb, *c), c->state_->shape.get());
    // Recorded along with the child pose, so that SyncBody works the pose out again only after a
    // move between collider and body.
    c->state_->childMark = c->transform()->ChangeMarkBelow(rb->transform());
  }
  s.body->setCollisionShape(compound.get());
  s.compound = std::move(compound);
  s.dirty = false;
  ApplyMass(s);
  AddToWorld(s.body.get(), true);
  Wake(s);
}

// ---- Shapes and poses ----

ShapeKey PhysicsWorld::KeyOf(const Collider& c, Vector3 scale) {
  // Slots 0 to 2 hold the scale, slot 3 the kind of shape, and the rest what tells shapes of that
  // kind apart. A sphere of radius 0.5 at scale 1 gives 1, 1, 1, 2, then its centre, then 0.5. The
  // syncs rebuild a shape when its key differs from the stored one.
  ShapeKey key{scale.x, scale.y, scale.z};
  switch (c.state_->kind) {
    case ShapeKind::Box: {
      const auto& box = static_cast<const BoxCollider&>(c);
      key[3] = 1;
      key[4] = box.center.x, key[5] = box.center.y, key[6] = box.center.z;
      key[7] = box.size.x, key[8] = box.size.y, key[9] = box.size.z;
      break;
    }
    case ShapeKind::Sphere: {
      const auto& sphere = static_cast<const SphereCollider&>(c);
      key[3] = 2;
      key[4] = sphere.center.x, key[5] = sphere.center.y, key[6] = sphere.center.z;
      key[7] = sphere.radius;
      break;
    }
    case ShapeKind::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(c);
      key[3] = 3;
      key[4] = capsule.center.x, key[5] = capsule.center.y, key[6] = capsule.center.z;
      key[7] = capsule.radius, key[8] = capsule.height;
      key[9] = static_cast<float>(capsule.direction);
      break;
    }
    case ShapeKind::Mesh: {
      const auto& mesh = static_cast<const MeshCollider&>(c);
      key[3] = 4;
      key[7] = static_cast<float>(mesh.vertices.size());
      key[8] = static_cast<float>(mesh.triangles.size());
      key[9] = mesh.convex ? 1.0f : 0.0f;
      break;
    }
  }
  return key;
}

// An unchanged mark means the transform has not moved since the key was made, so the scale is
// taken from the old key instead of being worked out again. Callers must update the stored mark
// only after this call.
ShapeKey PhysicsWorld::CurrentKey(const Collider& c, std::uint64_t mark) {
  const ShapeKey& was = c.state_->key;
  Vector3 scale =
      mark == c.state_->mark ? Vector3{was[0], was[1], was[2]} : c.transform()->lossyScale();
  return KeyOf(c, scale);
}

// The world scale is baked into the shape, because Bullet poses carry none; centres are left to
// the pose. Triangle data is handed back through `mesh` and must outlive the shape that reads it.
std::unique_ptr<btCollisionShape> PhysicsWorld::BuildShape(
    const Collider& c, bool dynamicHost, std::unique_ptr<btTriangleMesh>& mesh) const {
  Vector3 scale = c.transform()->lossyScale();
  mesh.reset();
  if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    // A mirrored object has a negative scale, but half extents must be positive: size 2 at scale
    // -3 gives -3, and fabs makes it 3.
    Vector3 half = Vector3::Scale(box->size, scale) * 0.5f;
    return std::make_unique<btBoxShape>(
        btVector3(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)));
  }
  if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    // A sphere cannot be stretched, so the largest axis scale counts: radius 0.5 at scale (1, 3,
    // 2) becomes 1.5.
    float s = std::max(MaxAbs(scale.x, scale.y), std::fabs(scale.z));
    return std::make_unique<btSphereShape>(std::fabs(sphere->radius) * s);
  }
  if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    // A direction outside 0 to 2 goes to the nearest axis, so 5 means z.
    int axis = std::clamp(capsule->direction, 0, 2);
    float along = axis == 0 ? scale.x : (axis == 1 ? scale.y : scale.z);
    float across = axis == 0 ? MaxAbs(scale.y, scale.z)
                             : (axis == 1 ? MaxAbs(scale.x, scale.z) : MaxAbs(scale.x, scale.y));
    float radius = std::fabs(capsule->radius) * across;
    // Bullet's capsule height leaves out the two caps. Height 2 with radius 0.5 leaves a cylinder
    // of 1. If the scale across is 4, the radius is 2 and 2 - 4 is held at 0, which makes a ball.
    float cylinder = std::max(0.0f, std::fabs(capsule->height * along) - 2.0f * radius);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    return std::make_unique<btCapsuleShape>(radius, cylinder);
  }
  const auto& meshCollider = dynamic_cast<const MeshCollider&>(c);
  const auto& v = meshCollider.vertices;
  const auto& t = meshCollider.triangles;
  auto scaled = [&](int i) { return Bt(Vector3::Scale(v[static_cast<std::size_t>(i)], scale)); };
  bool badIndex = false;
  auto valid = [&](std::size_t k) {
    for (std::size_t j = k; j < k + 3; ++j) {
      if (t[j] < 0 || static_cast<std::size_t>(t[j]) >= v.size()) return false;
    }
    return true;
  };
  // Bullet's triangle mesh shape is meant for objects that forces do not move, so a dynamic host
  // gets the convex hull of the vertices. The triangles are not read in this case.
  if (meshCollider.convex || dynamicHost) {
    auto hull = std::make_unique<btConvexHullShape>();
    // `false` puts off the update of the bounds, which is done once after the last point.
    for (const Vector3& p : v) hull->addPoint(Bt(Vector3::Scale(p, scale)), false);
    hull->recalcLocalAabb();
    return hull;
  }
  mesh = std::make_unique<btTriangleMesh>();
  // The bound leaves out an incomplete last triangle: 8 indices give triangles at 0 and 3, and the
  // last two are only reported.
  for (std::size_t k = 0; k + 2 < t.size(); k += 3) {
    // Checked first, because scaled() indexes the vertices without a check of its own.
    if (!valid(k)) {
      badIndex = true;
      continue;
    }
    mesh->addTriangle(scaled(t[k]), scaled(t[k + 1]), scaled(t[k + 2]));
  }
  if (badIndex || t.size() % 3 != 0) {
    Debug::LogError("MeshCollider on " + c.gameObject()->path() +
                    ": triangles with an index outside its " + std::to_string(v.size()) +
                    " vertices (or an incomplete triangle) were left out");
  }
  if (mesh->getNumTriangles() == 0) {
    mesh.reset();
    // An empty mesh still needs a shape; a point-sized sphere collides with nothing that matters.
    return std::make_unique<btSphereShape>(0.0f);
  }
  return std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
}

namespace {
// Meshes have no centre field, as their vertices already say where they lie, so they get zero.
Vector3 CenterOf(const Collider& c, ShapeKind kind) {
  switch (kind) {
    case ShapeKind::Box:
      return static_cast<const BoxCollider&>(c).center;
    case ShapeKind::Sphere:
      return static_cast<const SphereCollider&>(c).center;
    case ShapeKind::Capsule:
      return static_cast<const CapsuleCollider&>(c).center;
    case ShapeKind::Mesh:
      return {};
  }
  return {};
}
}  // namespace

// The centre is a local offset, so it is scaled, turned and then added: centre (0, 1, 0) at scale
// 2 on an unturned object at (1, 0, 0) lands at (1, 2, 0).
btTransform PhysicsWorld::ColliderPose(const Collider& c) const {
  const Transform* t = c.transform();
  Vector3 center = Vector3::Scale(CenterOf(c, c.state_->kind), t->lossyScale());
  Quaternion rotation = t->rotation();
  return Pose(t->position() + rotation * center, rotation);
}

// Bullet takes a body's origin as its centre of mass, so the offset is added here and taken off
// again in WriteBack. It is turned but not scaled.
btTransform PhysicsWorld::BodyPose(const Rigidbody& rb) const {
  const Transform* t = rb.transform();
  Quaternion rotation = t->rotation();
  return Pose(t->position() + rotation * rb.state_->centerOfMass, rotation);
}

btTransform PhysicsWorld::ChildPose(const Rigidbody& rb, const Collider& c) const {
  // On the body's own object the rotations are equal, so only the offset from the centre of mass
  // remains: centre (0, 1, 0) at scale 1 with centre of mass (0, 0.5, 0) gives (0, 0.5, 0).
  if (c.gameObject() == rb.gameObject()) {
    Vector3 center = Vector3::Scale(CenterOf(c, c.state_->kind), c.transform()->lossyScale());
    return btTransform(btQuaternion::getIdentity(), Bt(center - rb.state_->centerOfMass));
  }
  return BodyPose(rb).inverse() * ColliderPose(c);
}

// ---- Bodies ----

void PhysicsWorld::ApplyMass(BodyState& s) {
  btRigidBody& body = *s.body;
  // Bullet reads zero mass as a body that forces cannot move, which is what a kinematic body
  // needs.
  if (s.kinematic) {
    body.setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    // The floor keeps a mass of zero from making a dynamic body immovable.
    btScalar mass = std::max(s.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (s.compound->getNumChildShapes() > 0) s.compound->calculateLocalInertia(mass, inertia);
    // A body without colliders (or with flat ones) still turns like a small ball.
    btScalar fallback = 0.1f * mass;
    for (int i = 0; i < 3; ++i) {
      // Written with ! so that NaN gets the fallback too; for mass 2 that is 0.2. With zero
      // inertia Bullet would not turn the body about that axis at all.
      if (!(inertia[i] > 1e-6f)) inertia[i] = fallback;
    }
    body.setMassProps(mass, inertia);
  }
  // setMassProps leaves the world-space tensor as it was, so it is refreshed here.
  body.updateInertiaTensor();
}

// Compares the component's fields with the values last given to Bullet and passes on the
// differences, so plain field writes take effect at the next sync. Waking, joining again and
// rebuilding are noted in flags and left to the end, so that several changes share them.
void PhysicsWorld::ApplySettings(BodyState& s) {
  Rigidbody& rb = *s.owner.body;
  btRigidBody& body = *s.body;
  bool rejoin = false;
  bool changed = false;
  // A negative cached mass marks a body whose settings were not applied yet. It is set up here but
  // does not rejoin, because AddBody adds it afterwards.
  if (rb.isKinematic != s.kinematic || s.mass < 0.0f) {
    rejoin = s.mass >= 0.0f;
    s.kinematic = rb.isKinematic;
    // The speed Bullet gave a kinematic body from its moves is not the body's own.
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(s.kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT : flags);
    // The plain setter refuses to leave DISABLE_DEACTIVATION, the state a body is in after being
    // kinematic, so the state is forced.
    body.forceActivationState(s.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    if (!s.kinematic) body.setDeactivationTime(0.0f);
    s.mass = rb.mass;
    ApplyMass(s);
    changed = true;
  }
  if (rb.mass != s.mass) {
    s.mass = rb.mass;
    ApplyMass(s);
    changed = true;
  }
  float dt = Time::fixedDeltaTime();
  if (rb.drag != s.drag || rb.angularDrag != s.angularDrag || dt != s.dampingStep) {
    s.drag = rb.drag;
    s.angularDrag = rb.angularDrag;
    s.dampingStep = dt;
    // Each step slows a body by 1 / (1 + drag * dt); Bullet's damping is per second.
    auto damping = [dt](float d) {
      if (!(d > 0.0f) || !(dt > 0.0f)) return 0.0f;
      // Bullet scales velocity by (1 - damping)^dt in a step, so this solves (1 - damping)^dt = 1
      // / (1 + d * dt). With drag 1 and dt 0.02, 1.02^-50 is about 0.372 and the damping about
      // 0.628; one step then keeps 1 / 1.02, about 0.980, of the speed.
      return static_cast<float>(1.0 - std::pow(1.0 + d * dt, -1.0 / dt));
    };
    body.setDamping(damping(rb.drag), damping(rb.angularDrag));
  }
  // 0xffffffff in the cached constraints means they were not set yet. The constraints block below
  // replaces that value, so this test has to come before it.
  if (rb.useGravity != s.gravity || rejoin || s.constraints == 0xffffffffu) {
    s.gravity = rb.useGravity;
    changed = true;
    int flags = body.getFlags();
    // With the flag set, Bullet does not hand the world's gravity to the body when it joins.
    body.setFlags(s.gravity ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(s.gravity ? Bt(gravity_) : btVector3(0, 0, 0));
  }
  unsigned constraints =
      static_cast<unsigned>(rb.constraints) | (rb.freezeRotation ? kFreezeRotation : 0u);
  if (constraints != s.constraints) {
    s.constraints = constraints;
    changed = true;
    // A factor of 0 blocks motion on an axis and 1 lets it through; freezing y alone gives (1, 0,
    // 1).
    auto free = [constraints](unsigned bit) { return (constraints & bit) != 0 ? 0.0f : 1.0f; };
    body.setLinearFactor(
        btVector3(free(kFreezePositionX), free(kFreezePositionY), free(kFreezePositionZ)));
    body.setAngularFactor(
        btVector3(free(kFreezeRotationX), free(kFreezeRotationY), free(kFreezeRotationZ)));
  }
  if (!(rb.centerOfMass == s.centerOfMass)) {
    s.centerOfMass = rb.centerOfMass;
    s.dirty = true;
  }
  if (changed) Wake(s);
  if (rejoin) Readd(s.body.get(), true);
  // Reached after a new centre of mass or after a child was taken out in a teardown. The centre is
  // the body's origin, so the body is placed anew once the compound is rebuilt.
  if (s.dirty) {
    RebuildBody(&rb);
    btTransform pose = BodyPose(rb);
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
  }
}

// Bullet does not move sleeping bodies, so a changed one is woken to react. Kinematic ones are
// kept awake by their activation state.
void PhysicsWorld::Wake(BodyState& s) {
  if (!s.kinematic) s.body->activate(true);
}

// Brings one body up to date: layer, settings, child shapes and poses, then its own pose.
// ApplySettings comes before the child loop because it rebuilds a dirty compound, and the loop
// uses list positions as child indices.
void PhysicsWorld::SyncBody(Rigidbody* rb) {
  BodyState& s = *rb->state_;
  int layer = rb->gameObject()->layer();
  if (layer != s.layer) {
    s.layer = layer;
    Readd(s.body.get(), true);
  }
  ApplySettings(s);
  // Colliders on other objects of the body may have moved (or changed shape) with animation.
  bool moved = false;
  // Replaced shapes live on until the compound that holds them is gone.
  std::vector<std::unique_ptr<btCollisionShape>> oldShapes;
  std::vector<std::unique_ptr<btTriangleMesh>> oldMeshes;
  for (std::size_t i = 0; i < s.children.size(); ++i) {
    Collider* c = s.children[i];
    ColliderState& cs = *c->state_;
    std::uint64_t mark = c->transform()->changeMark();
    ShapeKey key = CurrentKey(*c, mark);
    cs.mark = mark;
    if (key != cs.key) {
      cs.key = key;
      oldShapes.push_back(std::move(cs.shape));
      oldMeshes.push_back(std::move(cs.mesh));
      cs.shape = BuildShape(*c, !rb->isKinematic, cs.mesh);
      s.dirty = true;
      // The rebuild below sets this child's pose and mark, so the rest of the turn is not needed.
      continue;
    }
    // Here the child pose depends on scale, centre and centre of mass, and changes of those are
    // caught by the key or by ApplySettings.
    if (c->gameObject() == rb->gameObject()) continue;
    // Only a move below the body changes where the collider sits on it.
    std::uint64_t below = c->transform()->ChangeMarkBelow(rb->transform());
    if (below == cs.childMark) continue;
    cs.childMark = below;
    btTransform local = ChildPose(*rb, *c);
    const btTransform& was = s.compound->getChildTransform(static_cast<int>(i));
    if (!SamePose(local, was)) {
      // `false` leaves the compound's bounds alone; they are recomputed once after the loop.
      s.compound->updateChildTransform(static_cast<int>(i), local, false);
      moved = true;
    }
  }
  if (s.dirty) {
    RebuildBody(rb);
  } else if (moved) {
    s.compound->recalculateLocalAabb();
  }
  Transform* t = rb->transform();
  std::uint64_t mark = t->changeMark();
  // The transform is as the last sync or WriteBack left it. The velocity is still recorded,
  // because contacts report the speed from before the step.
  if (mark == s.writtenMark) {
    s.preStepVelocity = Ours(s.body->getLinearVelocity());
    return;
  }
  s.writtenMark = mark;
  // A mark can change while position and rotation stay the same, so the values are compared before
  // Bullet's own pose is overwritten.
  Vector3 position = t->position();
  Quaternion rotation = t->rotation();
  if (s.kinematic) {
    // Kinematic bodies go where their transforms are; Bullet derives their velocity.
    if (!(position == s.writtenPosition) || !(rotation == s.writtenRotation)) {
      // The interpolation transform is left at the old pose, because the velocity comes from the
      // difference between the two.
      s.body->setWorldTransform(BodyPose(*rb));
      world_->updateSingleAabb(s.body.get());
      s.writtenPosition = position;
      s.writtenRotation = rotation;
    }
  } else if (!(position == s.writtenPosition) || !(rotation == s.writtenRotation)) {
    // A dynamic body moved from outside is a teleport. Both transforms are set, so neither keeps
    // the old place, and the bounds follow at once because a query may come before the next step.
    btTransform pose = BodyPose(*rb);
    s.body->setWorldTransform(pose);
    s.body->setInterpolationWorldTransform(pose);
    world_->updateSingleAabb(s.body.get());
    s.writtenPosition = position;
    s.writtenRotation = rotation;
    Wake(s);
  }
  s.preStepVelocity = Ours(s.body->getLinearVelocity());
}

// Updates a lone collider. One whose trigger flag changed has to leave and join again, so it goes
// into `refresh` for the caller to handle after its loop.
void PhysicsWorld::SyncCollider(Collider* c, std::vector<Collider*>& refresh) {
  ColliderState& s = *c->state_;
  if (c->isTrigger != s.trigger) {
    refresh.push_back(c);
    return;
  }
  if (!s.object) return;  // part of a body: the body looks after it
  // Scenery that nothing moved costs a look at its fields and its transforms' marks.
  std::uint64_t mark = c->transform()->changeMark();
  ShapeKey key = CurrentKey(*c, mark);
  bool moved = mark != s.mark;
  s.mark = mark;
  if (key != s.key) {
    // Out of the world first: nothing may hold on to the old shape.
    RemoveFromWorld(s.object.get(), false);
    s.key = key;
    s.shape = BuildShape(*c, false, s.mesh);
    s.object->setCollisionShape(s.shape.get());
    s.pose = ColliderPose(*c);
    s.object->setWorldTransform(s.pose);
    // Joining below already filters by the current layer; noting it here saves the next sync from
    // adding the object again.
    s.layer = c->gameObject()->layer();
    AddToWorld(s.object.get(), false);
    return;
  }
  int layer = c->gameObject()->layer();
  if (layer != s.layer) {
    s.layer = layer;
    Readd(s.object.get(), false);
  }
  if (!moved) return;
  btTransform pose = ColliderPose(*c);
  if (!SamePose(pose, s.pose)) {
    s.pose = pose;
    s.object->setWorldTransform(pose);
    world_->updateSingleAabb(s.object.get());
  }
}

// Colliders go first, because one that changes between trigger and solid leaves or joins a body,
// and the body sync must see the final list of children.
void PhysicsWorld::SyncScene() {
  std::vector<Collider*> refresh;
  for (std::size_t i = 0; i < colliders_.size(); ++i) SyncCollider(colliders_[i], refresh);
  // RemoveCollider and AddCollider reorder colliders_, so doing this inside the loop above could
  // skip an entry.
  for (Collider* c : refresh) {
    RemoveCollider(c);
    AddCollider(c);
  }
  for (std::size_t i = 0; i < bodies_.size(); ++i) SyncBody(bodies_[i]);
  // Set last, because AddCollider puts syncedFrame_ back to -1 during the refresh.
  syncedFrame_ = Time::frameCount();
  syncedStep_ = stepCount_;
}

// Syncs one body and its hosted triggers instead of the whole scene. syncedFrame_ is not set, as
// the rest has not been looked at, and the refresh waits for the end of the loop because it edits
// `hosted`.
void PhysicsWorld::SyncMoved(Rigidbody* rb) {
  if (!rb->state_) return;
  SyncBody(rb);
  std::vector<Collider*> refresh;
  for (Collider* c : rb->state_->hosted) SyncCollider(c, refresh);
  for (Collider* c : refresh) {
    RemoveCollider(c);
    AddCollider(c);
  }
}

void PhysicsWorld::SyncForQuery() {
  // Both numbers are needed: a frame can hold several fixed steps, and a step must count as a
  // change even within one frame.
  if (syncedFrame_ == Time::frameCount() && syncedStep_ == stepCount_) return;
  SyncScene();
}

void PhysicsWorld::WriteBack() {
  for (Rigidbody* rb : bodies_) {
    BodyState& s = *rb->state_;
    // Kinematic bodies follow their transforms, not the other way round, and a sleeping body has
    // not moved.
    if (s.kinematic || !s.body->isActive()) continue;
    // Undoes BodyPose by taking off the turned centre of mass: an unturned body at (0, 2, 0) with
    // centre (0, 0.5, 0) puts its object at (0, 1.5, 0).
    btTransform object =
        s.body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), Bt(-s.centerOfMass));
    Vector3 position = Ours(object.getOrigin());
    Quaternion rotation = Ours(object.getRotation());
    rb->transform()->SetPositionAndRotation(position, rotation);
    // Read back what the transform holds, so a parent's rounding does not look like a move.
    s.writtenPosition = rb->transform()->position();
    s.writtenRotation = rb->transform()->rotation();
    s.writtenMark = rb->transform()->changeMark();
  }
}

// A dt of zero, below zero or NaN does nothing.
void PhysicsWorld::Step(float dt) {
  if (!(dt > 0.0f)) return;
  SyncScene();
  // With zero substeps Bullet advances once by exactly dt and keeps no leftover time.
  world_->stepSimulation(dt, 0, dt);
  // Counted before the callbacks run, so that a query made in one of them syncs again.
  ++stepCount_;
  WriteBack();
  CollectContacts();
  DispatchContacts();
}

// ---- Contacts ----

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) const {
  // A lone object has one collider. For a body the index picks the child; an index outside the
  // list, such as -1, falls back to the first child, and a body without children gives null.
  const PhysicsOwner* owner = OwnerOf(o);
  if (owner == nullptr) return nullptr;
  if (owner->collider != nullptr) return owner->collider;
  const auto& children = owner->body->state_->children;
  if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= children.size()) {
    return children.empty() ? nullptr : children.front();
  }
  return children[static_cast<std::size_t>(childIndex)];
}

bool PhysicsWorld::PairBefore(const ContactPair& x, const ContactPair& y) {
  // A pair whose collider turned into a trigger (or back) is a new contact: the old one exits.
  if (x.idA != y.idA) return x.idA < y.idA;
  if (x.idB != y.idB) return x.idB < y.idB;
  return x.trigger < y.trigger;
}

void PhysicsWorld::CollectContacts() {
  // Rebuilds current_ from Bullet's manifolds: one entry per touching pair of colliders, sorted
  // for the merge in DispatchContacts.
  current_.clear();
  auto velocityOf = [](const Collider* c) {
    Rigidbody* host = c->state_->host;
    // The solver has already changed the present velocity, so the one from before the step is
    // used. A collider without a body counts as standing still.
    return host != nullptr && host->state_ ? host->state_->preStepVelocity : Vector3{};
  };
  int manifolds = dispatcher_->getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
    int touching = -1;
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      if (manifold->getContactPoint(p).getDistance() <= kTouching) {
        touching = p;
        break;
      }
    }
    if (touching < 0) continue;
    const btManifoldPoint& first = manifold->getContactPoint(touching);
    Collider* c0 = ColliderOf(manifold->getBody0(), first.m_index0);
    Collider* c1 = ColliderOf(manifold->getBody1(), first.m_index1);
    if (c0 == nullptr || c1 == nullptr || c0 == c1) continue;
    // The lower id becomes a, so a pair keeps its identity between steps even if Bullet swaps its
    // bodies. For ids 9 and 4, a is the collider with 4.
    bool swap = c0->GetInstanceID() > c1->GetInstanceID();
    ContactPair pair;
    pair.a = swap ? c1 : c0;
    pair.b = swap ? c0 : c1;
    pair.idA = pair.a.Get()->GetInstanceID();
    pair.idB = pair.b.Get()->GetInstanceID();
    pair.trigger = c0->isTrigger || c1->isTrigger;
    pair.velocityA = velocityOf(pair.a.Get());
    pair.velocityB = velocityOf(pair.b.Get());
    for (int p = touching; p < manifold->getNumContacts() && pair.count < 4; ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      if (point.getDistance() > kTouching) continue;
      // Bullet's normal points from body 1 into body 0.
      Vector3 normal = Ours(point.m_normalWorldOnB);
      // Normals are stored pointing into a, and points lie on b's surface. When the sides are
      // swapped, the normal is negated and the point is taken from Bullet's body 0.
      pair.points[static_cast<std::size_t>(pair.count++)] = {
          Ours(swap ? point.getPositionWorldOnA() : point.getPositionWorldOnB()),
          swap ? -normal : normal, static_cast<float>(point.getDistance())};
    }
    current_.push_back(pair);
  }
  std::sort(current_.begin(), current_.end(), PairBefore);
  // Two manifolds of one pair of colliders (a compound against a mesh) make one contact.
  std::size_t out = 0;
  for (std::size_t i = 0; i < current_.size(); ++i) {
    if (out > 0 && current_[out - 1].idA == current_[i].idA &&
        current_[out - 1].idB == current_[i].idB) {
      // Points of further manifolds fill the free places up to four, and the rest are dropped.
      ContactPair& kept = current_[out - 1];
      for (int p = 0; p < current_[i].count && kept.count < 4; ++p) {
        kept.points[static_cast<std::size_t>(kept.count++)] =
            current_[i].points[static_cast<std::size_t>(p)];
      }
      continue;
    }
    // Compacts in place; `out` never passes i, so no unread entry is overwritten.
    if (out != i) current_[out] = current_[i];
    ++out;
  }
  current_.resize(out);
}

void PhysicsWorld::DispatchContacts() {
  // Enter and Stay for the pairs touching now, in pair order, then Exit for those that parted.
  // Kept across steps for their capacity: a steady step allocates nothing here.
  auto& events = events_;
  auto& exits = exits_;
  events.clear();
  exits.clear();
  std::size_t i = 0;
  std::size_t j = 0;
  auto before = PairBefore;
  // Walks two lists sorted by PairBefore. With (1,2), (3,4) now and (1,2), (2,5) before, (1,2) is
  // a Stay, (2,5) goes to the exits and (3,4) is an Enter.
  while (i < current_.size() || j < previous_.size()) {
    if (j >= previous_.size() || (i < current_.size() && before(current_[i], previous_[j]))) {
      events.emplace_back(&current_[i++], ContactPhase::Enter);
    } else if (i >= current_.size() || before(previous_[j], current_[i])) {
      exits.push_back(&previous_[j++]);
    } else {
      events.emplace_back(&current_[i++], ContactPhase::Stay);
      ++j;
    }
  }
  // The events point into current_ and previous_, so neither list may change until the deliveries
  // below are done.
  for (const ContactPair* exit : exits) events.emplace_back(exit, ContactPhase::Exit);
  dispatching_ = true;
  for (const auto& [pair, phase] : events) {
    Deliver(*pair, phase, true);
    Deliver(*pair, phase, false);
  }
  dispatching_ = false;
  std::swap(previous_, current_);
}

// Tells one side of the pair about the other. The handles are read afresh because an earlier
// callback may have destroyed a collider. The collider's own object is called first, then its
// body's object if that is a different one.
void PhysicsWorld::Deliver(const ContactPair& pair, ContactPhase phase, bool toA) {
  Collider* self = toA ? pair.a.Get() : pair.b.Get();
  Collider* other = toA ? pair.b.Get() : pair.a.Get();
  // Nothing reaches a destroyed object, nor hears about one.
  if (self == nullptr || other == nullptr || self->isDestroyPending() ||
      other->isDestroyPending() || !ChainLive(self->gameObject()) ||
      other->gameObject()->isDestroyPending()) {
    return;
  }
  // Unlike self, the other side may be inactive here; a pending destruction in its parent chain
  // stops the call.
  for (const Transform* t = other->transform(); t != nullptr; t = t->parent()) {
    if (t->gameObject()->isDestroyPending()) return;
  }
  GameObject* own = self->gameObject();
  CallContact(own, pair, phase, toA, self, other);
  Rigidbody* host = self->state_ ? self->state_->host : nullptr;
  if (host != nullptr && host->gameObject() != own && pair.a.Get() != nullptr &&
      pair.b.Get() != nullptr && ChainLive(host->gameObject())) {
    CallContact(host->gameObject(), pair, phase, toA, self, other);
  }
}

// Calls the contact hooks on the target's components. The Collision is built when a solid contact
// finds its first listener and is shared by those that follow.
void PhysicsWorld::CallContact(GameObject* target, const ContactPair& pair, ContactPhase phase,
                               bool toA, Collider* self, Collider* other) {
  Collision collision;
  bool built = false;
  auto build = [&] {
    if (built) return;
    built = true;
    collision.collider = other;
    collision.rigidbody = other->attachedRigidbody();
    collision.gameObject = other->gameObject();
    collision.transform = other->transform();
    collision.relativeVelocity =
        toA ? pair.velocityB - pair.velocityA : pair.velocityA - pair.velocityB;
    // Exit pairs come from the previous step's list, so their points are out of date and are left
    // out.
    if (phase == ContactPhase::Exit) return;
    for (int p = 0; p < pair.count; ++p) {
      const RawContact& raw = pair.points[static_cast<std::size_t>(p)];
      collision.contacts.push_back(
          {raw.point, toA ? raw.normal : -raw.normal, raw.separation, self, other});
    }
  };
  static const char* const kTriggerNames[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
  static const char* const kCollisionNames[] = {"OnCollisionEnter", "OnCollisionStay",
                                                "OnCollisionExit"};
  // The phase is used as an index into the name tables, so its values must run Enter, Stay, Exit
  // from 0.
  const int which = static_cast<int>(phase);
  World& world = TheWorld();
  // Held by handle: a callback may destroy the object at once.
  Ref<GameObject> targetRef(target);
  // Index and count are checked anew on each turn, since a callback can change the component list.
  for (std::size_t k = 0;; ++k) {
    target = targetRef.Get();
    if (target == nullptr || k >= target->componentCount()) return;
    Component* c = target->componentAt(k);
    if ((c->type().phases & kPhaseContacts) == 0) continue;
    auto* b = static_cast<Behaviour*>(c);
    if (!b->isActiveAndEnabled() || b->isDestroyPending()) continue;
    // An earlier callback may have destroyed either side or switched this object off.
    if ((toA ? pair.a.Get() : pair.b.Get()) == nullptr ||
        (toA ? pair.b.Get() : pair.a.Get()) == nullptr || other->isDestroyPending() ||
        other->gameObject()->isDestroyPending() || !ChainLive(target)) {
      return;
    }
    if (pair.trigger) {
      world.Call(b, kTriggerNames[which], [&] {
        if (phase == ContactPhase::Enter) b->OnTriggerEnter(other);
        if (phase == ContactPhase::Stay) b->OnTriggerStay(other);
        if (phase == ContactPhase::Exit) b->OnTriggerExit(other);
      });
    } else {
      build();
      world.Call(b, kCollisionNames[which], [&] {
        if (phase == ContactPhase::Enter) b->OnCollisionEnter(collision);
        if (phase == ContactPhase::Stay) b->OnCollisionStay(collision);
        if (phase == ContactPhase::Exit) b->OnCollisionExit(collision);
      });
    }
  }
}

// ---- Queries ----

bool PhysicsWorld::Accepts(const Collider* c, LayerMask layers, bool hitTriggers) const {
  // Reads the collider's present trigger flag and its own layer, also when it is part of a body.
  if (c == nullptr) return false;
  if (c->isTrigger && !hitTriggers) return false;
  return layers.Contains(c->gameObject()->layer());
}

namespace {

// Gathers the nearest hit or all of them. The fraction returned to Bullet says how far the search
// goes on: unchanged to look as far as before, lower to cut off what lies behind a hit.
class RayCollector : public btCollisionWorld::RayResultCallback {
 public:
  RayCollector(const PhysicsWorld& world, LayerMask layers, bool triggers, bool all)
      : world_(world), layers_(layers), triggers_(triggers), all_(all) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const PhysicsOwner* owner = OwnerOf(o);
    if (owner == nullptr) return false;
    // A body's colliders are told apart by their hit; a lone collider can be judged now.
    return owner->body != nullptr || world_.Accepts(owner->collider, layers_, triggers_);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const PhysicsOwner* owner = OwnerOf(r.m_collisionObject);
    // One index serves two uses: for a body it is read as the child that was hit, for a lone
    // collider as the triangle of its mesh.
    int part = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = world_.ColliderOf(r.m_collisionObject, owner->body ? part : -1);
    // A refused hit leaves the fraction as it was, so it does not hide what lies behind it.
    if (!world_.Accepts(c, layers_, triggers_)) return m_closestHitFraction;
    btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() *
                                                r.m_hitNormalLocal;
    Hit hit{r.m_hitFraction, normal.normalized(), c,
            owner->body == nullptr && r.m_localShapeInfo ? part : -1};
    if (all_) {
      hits.push_back(hit);
      return m_closestHitFraction;
    }
    if (hits.empty() || r.m_hitFraction < hits.front().fraction) {
      hits.assign(1, hit);
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
    }
    return r.m_hitFraction;
  }

  struct Hit {
    btScalar fraction;
    btVector3 normal;
    Collider* collider;
    int triangle;
  };
  std::vector<Hit> hits;

 private:
  const PhysicsWorld& world_;
  LayerMask layers_;
  bool triggers_;
  bool all_;
};

// Finds the first thing a moving sphere meets. Boxes are solved here while Bullet asks which
// objects to test, other shapes go through Bullet's cast. Both compare against
// m_closestHitFraction and write the same fields, so the nearer hit wins whatever the order.
class SweepCollector : public btCollisionWorld::ConvexResultCallback {
 public:
  struct Cast {
    btVector3 start;
    btVector3 direction;  // unit length
    btScalar length;
    btScalar radius;
  };

  SweepCollector(const PhysicsWorld& world, LayerMask layers, bool triggers,
                 const GameObject* ignore, const Cast& cast)
      : world_(world), layers_(layers), triggers_(triggers), ignore_(ignore), cast_(cast) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const PhysicsOwner* owner = OwnerOf(o);
    if (owner == nullptr) return false;
    if (owner->body != nullptr) {
      if (ignore_ != nullptr && owner->body->gameObject() == ignore_) return false;
    } else {
      if (ignore_ != nullptr && owner->collider->gameObject() == ignore_) return false;
      if (!world_.Accepts(owner->collider, layers_, triggers_)) return false;
    }
    // Bullet asks through a const hook; boxes are met here in closed form all the same, and only
    // other shapes are left to its general cast.
    return !const_cast<SweepCollector*>(this)->SweepBoxes(o, *owner);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override {
    const PhysicsOwner* owner = OwnerOf(r.m_hitCollisionObject);
    int part = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = world_.ColliderOf(r.m_hitCollisionObject, owner->body ? part : -1);
    if (!world_.Accepts(c, layers_, triggers_)) return m_closestHitFraction;
    if (collider != nullptr && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    collider = c;
    triangle = owner->body == nullptr && r.m_localShapeInfo ? part : -1;
    normal = normalInWorldSpace
                 ? r.m_hitNormalLocal
                 : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Despite its name, Bullet gives this point in world space for convex sweeps, so it is not
    // transformed as the normal is.
    point = r.m_hitPointLocal;
    return r.m_hitFraction;
  }

  Collider* collider = nullptr;
  int triangle = -1;
  btVector3 normal;
  btVector3 point;

 private:
  // True when the object is a box or a body of boxes, whose hit (if any) is taken now.
  bool SweepBoxes(const btCollisionObject* o, const PhysicsOwner& owner) {
    const btCollisionShape* shape = o->getCollisionShape();
    if (!(cast_.length > 0)) return shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      SweepBox(static_cast<const btBoxShape&>(*shape), o->getWorldTransform(), owner.collider);
      return true;
    }
    if (owner.body == nullptr || shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
    const auto& compound = static_cast<const btCompoundShape&>(*shape);
    const int count = compound.getNumChildShapes();
    // Checked for all children before one is swept: returning false hands the whole body to
    // Bullet, which would then test boxes already taken here a second time.
    for (int i = 0; i < count; ++i) {
      if (compound.getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    }
    for (int i = 0; i < count; ++i) {
      Collider* c = world_.ColliderOf(o, i);
      if (!world_.Accepts(c, layers_, triggers_)) continue;
      SweepBox(static_cast<const btBoxShape&>(*compound.getChildShape(i)),
               o->getWorldTransform() * compound.getChildTransform(i), c);
    }
    return true;
  }

  void SweepBox(const btBoxShape& box, const btTransform& pose, Collider* c) {
    auto hit = SweepSphereBox(cast_.start, cast_.direction, cast_.length, cast_.radius, pose,
                              box.getHalfExtentsWithoutMargin(), box.getMargin());
    if (!hit) return;
    // The distance becomes a share of the sweep, the unit Bullet compares in: 3 of a length of 12
    // is 0.25. SweepBoxes has returned before this if the length is zero.
    const btScalar fraction = hit->distance / cast_.length;
    if (!(fraction < m_closestHitFraction)) return;
    m_closestHitFraction = fraction;
    collider = c;
    triangle = -1;
    normal = hit->normal;
    point = hit->point;
  }

  const PhysicsWorld& world_;
  LayerMask layers_;
  bool triggers_;
  const GameObject* ignore_;
  Cast cast_;
};

// Collects the colliders that the probe touches. One pair can produce several contact points, so
// the list is searched before a collider is added.
class OverlapCollector : public btCollisionWorld::ContactResultCallback {
 public:
  OverlapCollector(const PhysicsWorld& world, const btCollisionObject* probe, LayerMask layers,
                   bool triggers)
      : world_(world), probe_(probe), layers_(layers), triggers_(triggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysicsOwner* owner =
        OwnerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (owner == nullptr) return false;
    return owner->body != nullptr || world_.Accepts(owner->collider, layers_, triggers_);
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    // Bullet can also report points that are a little apart; a distance above zero is no touch.
    if (cp.getDistance() > 0) return 0;
    // The probe can be on either side of the point, which decides whose object and child index are
    // used.
    bool firstIsProbe = w0->getCollisionObject() == probe_;
    const btCollisionObject* o = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
    Collider* c = world_.ColliderOf(o, firstIsProbe ? i1 : i0);
    if (!world_.Accepts(c, layers_, triggers_)) return 0;
    if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }

  std::vector<Collider*> found;

 private:
  const PhysicsWorld& world_;
  const btCollisionObject* probe_;
  LayerMask layers_;
  bool triggers_;
};

}  // namespace

// Gives the distance at which the ray leaves the world's bounds, at most `length`, or -1 if it
// misses them. Straight down from height 10, with bounds -1 to 3 widened to -2 and 4, the ray is
// inside from 6 to 12: length 100 becomes 12, and length 5 gives -1.
float PhysicsWorld::ClipToWorld(Vector3 origin, Vector3 dir, float length) const {
  // Bullet's mesh trees lose rays that run far beyond them: a ray ends where the world does.
  btVector3 lo, hi;
  broadphase_->getBroadphaseAabb(lo, hi);
  if (world_->getNumCollisionObjects() == 0) return -1.0f;
  float enter = 0.0f;
  float leave = length;
  for (int axis = 0; axis < 3; ++axis) {
    float o = axis == 0 ? origin.x : (axis == 1 ? origin.y : origin.z);
    float d = axis == 0 ? dir.x : (axis == 1 ? dir.y : dir.z);
    float min = static_cast<float>(lo[axis]) - 1.0f;
    float max = static_cast<float>(hi[axis]) + 1.0f;
    // The ray runs along this pair of planes, so it is between them for its whole length or not at
    // all, and a division by d would be useless.
    if (std::fabs(d) < 1e-9f) {
      if (o < min || o > max) return -1.0f;
      continue;
    }
    float t0 = (min - o) / d;
    float t1 = (max - o) / d;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
  }
  return enter > leave ? -1.0f : leave;
}

// On a miss the outputs are left untouched. A zero direction, or a distance that is not above
// zero, NaN included, counts as a miss.
bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layers,
                           QueryTriggerInteraction triggers, RaycastHit* hit,
                           std::vector<RaycastHit>* all) {
  Vector3 dir = direction.normalized();
  if (dir == Vector3::zero() || !(maxDistance > 0.0f)) return false;
  SyncForQuery();
  float length = ClipToWorld(origin, dir, std::min(maxDistance, kFarAway));
  if (length < 0.0f) return false;
  btVector3 from = Bt(origin);
  btVector3 to = Bt(origin + dir * length);
  RayCollector collector(*this, layers, HitsTriggers(triggers), all != nullptr);
  world_->rayTest(from, to, collector);
  if (collector.hits.empty()) {
    // The default cast can miss the face of a large box (a street-long slab) by centimetres
    // near the ray's end; the GJK cast keeps its precision there, so a short ground probe asks
    // it before it reports nothing.
    RayCollector again(*this, layers, HitsTriggers(triggers), all != nullptr);
    again.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    world_->rayTest(from, to, again);
    collector.hits = std::move(again.hits);
  }
  if (collector.hits.empty()) return false;
  auto convert = [&](const RayCollector::Hit& h) {
    RaycastHit out;
    // The fraction is relative to the clipped ray, not to maxDistance: 0.25 of a ray clipped to 12
    // is 3.
    out.distance = static_cast<float>(h.fraction) * length;
    out.point = origin + dir * out.distance;
    out.normal = Ours(h.normal);
    out.collider = h.collider;
    out.triangleIndex = h.triangle;
    return out;
  };
  if (all != nullptr) {
    // Hits are gathered in no fixed order; sorting also puts the nearest in front, where `hit` is
    // taken from below.
    std::sort(collector.hits.begin(), collector.hits.end(),
              [](const auto& x, const auto& y) { return x.fraction < y.fraction; });
    all->clear();
    for (const auto& h : collector.hits) all->push_back(convert(h));
  }
  if (hit != nullptr) *hit = convert(collector.hits.front());
  return true;
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                              LayerMask layers, QueryTriggerInteraction triggers, RaycastHit& hit,
                              const GameObject* ignore) {
  Vector3 dir = direction.normalized();
  if (dir == Vector3::zero() || !(maxDistance > 0.0f) || !(radius > 0.0f)) return false;
  SyncForQuery();
  // The radius is added for the clip, and the sweep is then cut back: 10 with radius 0.5 is
  // clipped as 10.5 and swept for at most 10.
  float length = ClipToWorld(origin, dir, std::min(maxDistance, kFarAway) + radius);
  if (length < 0.0f) return false;
  length = std::min(length, std::min(maxDistance, kFarAway));
  btSphereShape sphere(radius);
  btTransform from(btQuaternion::getIdentity(), Bt(origin));
  btTransform to(btQuaternion::getIdentity(), Bt(origin + dir * length));
  SweepCollector collector(*this, layers, HitsTriggers(triggers), ignore,
                           {from.getOrigin(), Bt(dir), length, radius});
  world_->convexSweepTest(&sphere, from, to, collector);
  if (collector.collider == nullptr) return false;
  // This is how far the sphere's centre travels, not how far the hit point lies from the origin.
  hit.distance = static_cast<float>(collector.m_closestHitFraction) * length;
  hit.point = Ours(collector.point);
  hit.normal = Ours(collector.normal.normalized());
  hit.collider = collector.collider;
  hit.triangleIndex = collector.triangle;
  return true;
}

bool PhysicsWorld::Overlap(Vector3 position, float radius, LayerMask layers,
                           QueryTriggerInteraction triggers, OverlapEach each,
                           std::vector<Collider*>* out) {
  // Cleared before the first return, so a negative or NaN radius also leaves an empty list. Radius
  // 0 is allowed and tests a point.
  if (out != nullptr) out->clear();
  if (!(radius >= 0.0f)) return false;
  SyncForQuery();
  btSphereShape sphere(radius);
  // The probe is not added to the world and has no owner, so it lives for this call alone.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(position)));
  OverlapCollector collector(*this, &probe, layers, HitsTriggers(triggers));
  world_->contactTest(&probe, collector);
  if (out == nullptr) return !collector.found.empty();
  if (each == OverlapEach::Collider) {
    *out = std::move(collector.found);
  } else {
    // The first collider found stands for its object: three colliders on one body give one entry,
    // and a collider without a body counts by its own object.
    std::vector<const GameObject*> seen;
    for (Collider* c : collector.found) {
      Rigidbody* body = c->attachedRigidbody();
      const GameObject* object = body != nullptr ? body->gameObject() : c->gameObject();
      if (std::find(seen.begin(), seen.end(), object) != seen.end()) continue;
      seen.push_back(object);
      out->push_back(c);
    }
  }
  return !out->empty();
}

}  // namespace engine::detail
