// PhysicsWorld: the Bullet side of the colliders and bodies, internal to engine/. It keeps one
// Bullet object per static collider or trigger and one rigid body (a compound of its colliders)
// per Rigidbody, brings them in line with the scene before each step and each frame's first
// query, writes moved bodies back to their transforms, and turns Bullet's contact manifolds
// into Enter/Stay/Exit callbacks.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/ref.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine::detail {

// What a Bullet object stands for: a body (its colliders by compound child index) or one
// collider of its own.
struct PhysicsOwner {
  Rigidbody* body = nullptr;
  Collider* collider = nullptr;
};

// The settings a shape was built from; a change rebuilds it. The first three are the world scale.
using ShapeKey = std::array<float, 12>;

// Which collider class a collider is, found once when it joins.
enum class ShapeKind { Box, Sphere, Capsule, Mesh };

struct ColliderState {
  PhysicsOwner owner;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> mesh;
  std::unique_ptr<btCollisionObject> object;  // when standalone (scenery or a trigger)
  Rigidbody* host = nullptr;                  // the body it belongs to, triggers included
  ShapeKey key{};
  ShapeKind kind = ShapeKind::Box;
  btTransform pose = btTransform::getIdentity();  // world pose of a standalone object
  // The transform's change mark when the key's scale and the pose (the compound child's for a
  // body's collider on another object) were last taken: while it holds, neither has moved.
  std::uint64_t mark = ~0ull;
  std::uint64_t childMark = ~0ull;
  int layer = 0;
  bool trigger = false;
  std::size_t listIndex = 0;
};

struct BodyState {
  PhysicsOwner owner;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<Collider*> children;  // compound child i is children[i]
  std::vector<Collider*> hosted;    // its triggers: the standalone colliders it is host of
  // Settings as last given to Bullet.
  float mass = -1.0f;
  float drag = -1.0f;
  float angularDrag = -1.0f;
  float dampingStep = -1.0f;
  bool kinematic = false;
  bool gravity = true;
  unsigned constraints = 0xffffffffu;
  Vector3 centerOfMass;
  int layer = 0;
  // The object's pose as physics last wrote or read it: a different transform is a move by code.
  Vector3 writtenPosition;
  Quaternion writtenRotation;
  std::uint64_t writtenMark = ~0ull;  // the transform's change mark when they were taken
  Vector3 preStepVelocity;
  std::size_t listIndex = 0;
  bool dirty = false;  // compound to rebuild
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // A teardown (a component destroyed without being disabled, as when everything goes at once)
  // touches no transform: the objects around may be gone already.
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c, bool teardown = false);
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb, bool teardown = false);

  // One physics step of `dt` seconds and the callbacks it produces.
  void Step(float dt);
  // Brings Bullet in line with the scene once per frame or step, before a query.
  void SyncForQuery();
  void SyncScene();
  // Brings one teleported body (its colliders and triggers) in line at once.
  void SyncMoved(Rigidbody* rb);

  // Settings before a body reads them (forces, velocity).
  void ApplySettings(BodyState& s);
  void Wake(BodyState& s);

  [[nodiscard]] Vector3 gravity() const { return gravity_; }
  void SetGravity(Vector3 g);
  bool queriesHitTriggers = true;
  void IgnoreLayers(int a, int b, bool ignore);
  [[nodiscard]] bool LayersIgnored(int a, int b) const;
  void IgnorePair(Collider* a, Collider* b, bool ignore);
  [[nodiscard]] bool PairIgnored(const Collider* a, const Collider* b) const;
  void ResetSettings();

  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layers,
               QueryTriggerInteraction triggers, RaycastHit* hit, std::vector<RaycastHit>* all);
  bool SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                  LayerMask layers, QueryTriggerInteraction triggers, RaycastHit& hit,
                  const GameObject* ignore = nullptr);
  // Fills `out` (when given) with the touching colliders; returns whether there was any.
  bool Overlap(Vector3 position, float radius, LayerMask layers, QueryTriggerInteraction triggers,
               OverlapEach each, std::vector<Collider*>* out);

  // How far along `dir` a query may look before it leaves every collider's reach; -1: never in.
  [[nodiscard]] float ClipToWorld(Vector3 origin, Vector3 dir, float length) const;

  // Filters used by Bullet's callbacks.
  [[nodiscard]] bool MayCollide(const btCollisionObject* a, const btCollisionObject* b) const;
  [[nodiscard]] Collider* ColliderOf(const btCollisionObject* o, int childIndex) const;
  [[nodiscard]] bool Accepts(const Collider* c, LayerMask layers, bool hitTriggers) const;
  [[nodiscard]] bool HitsTriggers(QueryTriggerInteraction q) const {
    return q == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers
                                                   : q == QueryTriggerInteraction::Collide;
  }

 private:
  struct RawContact {
    Vector3 point;
    Vector3 normal;  // from B into A
    float separation;
  };
  // One touching pair of colliders in one step; A has the lower instance id.
  struct ContactPair {
    int idA = 0;
    int idB = 0;
    Ref<Collider> a;
    Ref<Collider> b;
    bool trigger = false;
    int count = 0;
    std::array<RawContact, 4> points;
    Vector3 velocityA;
    Vector3 velocityB;
  };
  enum class ContactPhase { Enter, Stay, Exit };
  static bool PairBefore(const ContactPair& x, const ContactPair& y);

  void MakeStandalone(Collider* c, ColliderState& s);
  void DropStandalone(ColliderState& s);
  void SetTriggerHost(ColliderState& s, Rigidbody* host);
  void Attach(Collider* c, Rigidbody* host);
  void Detach(Collider* c);
  void RebuildBody(Rigidbody* rb);
  void ApplyMass(BodyState& s);
  void AddToWorld(btCollisionObject* o, bool body);
  void RemoveFromWorld(btCollisionObject* o, bool body);
  void Readd(btCollisionObject* o, bool body);
  void ReaddOwnerOf(Collider* c);
  [[nodiscard]] btTransform ColliderPose(const Collider& c) const;
  [[nodiscard]] btTransform BodyPose(const Rigidbody& rb) const;
  [[nodiscard]] btTransform ChildPose(const Rigidbody& rb, const Collider& c) const;
  // The key for the collider's fields at world scale `scale`.
  [[nodiscard]] static ShapeKey KeyOf(const Collider& c, Vector3 scale);
  // The key as the collider stands now; the scale is read again only when its transform changed.
  [[nodiscard]] static ShapeKey CurrentKey(const Collider& c, std::uint64_t mark);
  std::unique_ptr<btCollisionShape> BuildShape(const Collider& c, bool dynamicHost,
                                               std::unique_ptr<btTriangleMesh>& mesh) const;
  void SyncCollider(Collider* c, std::vector<Collider*>& refresh);
  void SyncBody(Rigidbody* rb);
  void WriteBack();
  void CollectContacts();
  void DispatchContacts();
  void Deliver(const ContactPair& pair, ContactPhase phase, bool toA);
  void CallContact(GameObject* target, const ContactPair& pair, ContactPhase phase, bool toA,
                   Collider* self, Collider* other);

  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;

  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  Vector3 gravity_{0.0f, -9.81f, 0.0f};
  std::array<std::uint32_t, 32> layerIgnores_{};  // bit b of entry a: layers a and b ignore
  std::set<std::pair<int, int>> ignoredPairs_;    // collider instance ids, lower first
  std::int64_t syncedFrame_ = -1;
  std::uint64_t syncedStep_ = ~0ull;
  std::uint64_t stepCount_ = 0;
  std::vector<ContactPair> previous_;
  std::vector<ContactPair> current_;
  std::vector<std::pair<const ContactPair*, ContactPhase>> events_;
  std::vector<const ContactPair*> exits_;
  bool dispatching_ = false;
};

PhysicsWorld& ThePhysics();

}  // namespace engine::detail
