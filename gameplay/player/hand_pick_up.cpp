/*
 * Catches a car that enters the hand's trigger, parents it to the hand as a kinematic body and
 * releases it when the throw animation reaches its mark. Car is the shared state: Hold sets it,
 * Update waits on it, and Throw clears it so that each car is thrown once. Physics settings
 * changed in Hold are set again in Throw.
 */
#include "gameplay/player/hand_pick_up.hpp"

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "gameplay/player/thrown_car.hpp"
#include "kits/traffic/ts_simple_car.hpp"

namespace gameplay {

using engine::GameObject;
using engine::Vector3;

ROBOCITY_REGISTER(HandPickUp, t) {
  t.Field("ParentAnim", &HandPickUp::ParentAnim).Field("Ref", &HandPickUp::Ref);
}

namespace {

// Fraction of the throw clip that must have played before the car leaves the hand.
constexpr float kThrowAt = 0.21f;
constexpr float kThrownMass = 2500.0f;
constexpr float kThrowPush = 8000000.0f;
constexpr float kThrowSpin = 1000000.0f;

}  // namespace

void HandPickUp::Awake() {
  if (!ParentAnim) ParentAnim = transform()->root()->gameObject()->GetComponent<engine::Animator>();
}

void HandPickUp::OnTriggerEnter(engine::Collider* other) {
  GameObject* touched = other->gameObject();
  // A car's collider may sit on a child object, while the tag is looked for on the object that
  // owns the body.
  if (engine::Rigidbody* body = other->attachedRigidbody()) touched = body->gameObject();
  if (touched->CompareTag("TrafficCar")) {
    auto* traffic = touched->GetComponent<kits::TSSimpleCar>();
    // Without a replacement body, the traffic car itself is picked up.
    if (traffic != nullptr && traffic->DeadIts) {
      GameObject* copy =
          engine::Object::Instantiate(traffic->DeadIts.Get(), touched->transform()->position(),
                                      touched->transform()->rotation());
      Hold(copy);
      touched->SetActive(false);
    } else {
      Hold(touched);
    }
  } else if (touched->CompareTag("PoliceCar")) {
    Hold(touched);
  } else {
    return;
  }
  if (auto* box = GetComponent<engine::BoxCollider>(); box != nullptr && box->enabled()) {
    // With the box off, the hand does not collect a second car. Throw does not switch it back on,
    // so another pick-up needs it enabled again.
    box->SetEnabled(false);
  }
}

// The held car rides the hand as a kinematic body, so it follows the hand and pushes nothing
// back into the robot; the throw hands it back to the simulation.
void HandPickUp::Hold(GameObject* car) {
  if (car == nullptr) return;
  Car = car;
  if (auto* body = car->GetComponent<engine::Rigidbody>()) {
    body->isKinematic = true;
    body->mass = 1.0f;
    body->useGravity = false;
  }
  car->transform()->SetParent(transform(), true);
  if (Ref) {
    // The local pose is copied as it is, so it matches Ref only when Ref shares the hand's parent
    // space. Without Ref the car stays where it was touched, relative to the hand.
    car->transform()->SetLocalPosition(Ref->localPosition());
    car->transform()->SetLocalRotation(Ref->localRotation());
  }
}

void HandPickUp::Update() {
  const engine::Animator* anim = ParentAnim.Get();
  if (anim == nullptr || !Car) return;
  // The throw state is looked up on animator layer 2.
  const engine::AnimatorStateInfo carry = anim->GetCurrentAnimatorStateInfo(2);
  if (carry.IsName("car throw") && carry.normalizedTime > kThrowAt) Throw();
}

// Expects Car to be set, which Update has checked.
void HandPickUp::Throw() {
  GameObject* car = Car.Get();
  const engine::Transform* robot = transform()->root();
  car->transform()->SetParent(nullptr, true);
  if (auto* body = car->GetComponent<engine::Rigidbody>()) {
    // Mass and kinematic state must be restored before the push: a kinematic body ignores forces,
    // and at the held mass of 1 the same force would accelerate the car 2500 times as much.
    body->mass = kThrownMass;
    body->useGravity = true;
    body->isKinematic = false;
    body->AddForce(robot->forward() * kThrowPush);
    body->AddTorque(-(car->transform()->forward() * kThrowSpin));
  }
  auto* weapon = car->GetComponent<ThrownCar>();
  // A car that already carries a ThrownCar reuses it instead of gaining a second one.
  if (weapon == nullptr) weapon = car->AddComponent<ThrownCar>();
  weapon->Throw(robot->gameObject());
  Car = nullptr;
}

}  // namespace gameplay
