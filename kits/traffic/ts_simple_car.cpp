#include "kits/traffic/ts_simple_car.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/math/random.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/log.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "kits/traffic/lane_graph.hpp"

namespace kits {

using engine::Vector3;

namespace {

constexpr float kDetectRadius = 20.0f;
constexpr float kNodeReached = 3.0f;  // turns start this far before the node
constexpr float kJunctionLookahead = 12.0f;
constexpr float kTurnSpeed = 6.0f;
constexpr float kProbeHeight = 1.0f;
constexpr float kProbeRadius = 0.7f;
constexpr float kAtRest = 1e-4f;  // (m/s)²: a body slower than a centimetre a second stands still

Vector3 Flat(Vector3 v) {
  return {v.x, 0, v.z};
}

// Highest speed from which the car can still stop within `distance`, braking at half strength.
float StopSpeed(float distance, float deceleration) {
  // From v² = 2·a·d with a as half the deceleration. At 8 m/s², 8 m of room allows 8 m/s and 2 m
  // allows 4 m/s. An infinite distance gives an infinite speed, which sets no limit.
  return distance <= 0 ? 0.0f : std::sqrt(deceleration * distance);
}

bool ReadMask(engine::LayerMask& mask, const nlohmann::json& value) {
  if (value.is_number_unsigned() && value.get<std::uint64_t>() <= 0xFFFFFFFFu) {
    mask.value = value.get<std::uint32_t>();
    return true;
  }
  if (!value.is_array()) return false;
  mask.value = 0;
  for (const nlohmann::json& name : value) {
    if (!name.is_string()) return false;
    int layer = engine::LayerMask::NameToLayer(name.get<std::string>());
    if (layer < 0) return false;
    mask.Add(layer);
  }
  return true;
}

}  // namespace

engine::Ref<TSSimpleCar> TSSimpleCar::instance;

ROBOCITY_REGISTER(TSSimpleCar, t) {
  t.FieldReader("PlayerLayer",
                [](TSSimpleCar& car, const nlohmann::json& value,
                   engine::FieldContext&) -> engine::FieldError {
                  if (ReadMask(car.PlayerLayer, value)) return std::nullopt;
                  return "expected a mask number or an array of layer names, got " + value.dump();
                })
      .Field("crashed", &TSSimpleCar::crashed)
      .Field("DeadIts", &TSSimpleCar::DeadIts)
      .Field("lanes", &TSSimpleCar::lanes)
      .Field("edge", &TSSimpleCar::edge)
      .Field("cruiseSpeed", &TSSimpleCar::cruiseSpeed)
      .Field("speedVariation", &TSSimpleCar::speedVariation)
      .Field("maxMotorTorque", &TSSimpleCar::maxMotorTorque)
      .Field("brakeTorque", &TSSimpleCar::brakeTorque)
      .Field("acceleration", &TSSimpleCar::acceleration)
      .Field("deceleration", &TSSimpleCar::deceleration)
      .Field("maxSteerAngle", &TSSimpleCar::maxSteerAngle)
      .Field("wheelBase", &TSSimpleCar::wheelBase)
      .Field("length", &TSSimpleCar::length)
      .Field("gap", &TSSimpleCar::gap)
      .Field("crashSpeed", &TSSimpleCar::crashSpeed)
      .Method("DetectToCrash", &TSSimpleCar::DetectToCrash)
      .Method("disableIt", &TSSimpleCar::disableIt);
}

// The pace is drawn once, so later changes to cruiseSpeed do not alter it. With the defaults it
// lies between 8.8 and 13.2 m/s.
void TSSimpleCar::Awake() {
  instance = engine::Ref<TSSimpleCar>(this);
  // Each car keeps its own pace, so traffic does not move as one block.
  ownSpeed_ = cruiseSpeed *
              (1.0f + speedVariation * static_cast<float>(2.0 * engine::Random::Value() - 1.0));
}

void TSSimpleCar::OnEnable() {
  auto* body = GetComponent<engine::Rigidbody>();
  body_ = engine::Ref<engine::Rigidbody>(body);
  if (body != nullptr) {
    // A low centre of mass keeps the car on its wheels when it is pushed.
    body->centerOfMass = {0, -0.4f, 0};
    // Apply sets the heading itself, so contacts are kept from turning the body.
    body->freezeRotation = true;
  }
  speed_ = 0;
  crashed = false;
  // The method is found by this string, which must match the one in OnDisable; cancelling there
  // keeps a re-enabled car from running two timers.
  InvokeRepeating("DetectToCrash", 1.0f, 1.0f);
}

void TSSimpleCar::OnDisable() {
  CancelInvoke("DetectToCrash");
  // A car switched off in a junction would otherwise block it for the others.
  ReleaseJunction();
}

void TSSimpleCar::Start() {
  // The traffic system hands its cars their lanes; a car placed by hand finds the scene's own.
  if (!lanes) lanes = engine::Ref<TrafficLaneGraph>(FindObjectOfType<TrafficLaneGraph>());
}

void TSSimpleCar::Update() {
  if (crashed) return;
  // Copies the last fixed step's command once per frame; after a crash the flag keeps its last
  // value.
  braking_ = command_.brakeTorque > 0;
}

void TSSimpleCar::FixedUpdate() {
  const float dt = engine::Time::fixedDeltaTime();
  DriveCommand command = Drive(dt);
  // Drive still runs for a crashed car, so its junction bookkeeping goes on and only the command
  // is replaced.
  if (crashed) command = {0, 0, brakeTorque, 0};
  command_ = command;
  Apply(command, dt);
}

void TSSimpleCar::OnCollisionEnter(const engine::Collision& collision) {
  // The speed is relative, so a standing car that is struck hard counts as crashed too.
  if (collision.relativeVelocity.magnitude() > crashSpeed) crashed = true;
}

void TSSimpleCar::DetectToCrash() {
  // Something on PlayerLayer within 20 m sets the same flag as a hard hit, and moving away again
  // does not clear it.
  if (engine::Physics::CheckSphere(transform()->position(), kDetectRadius, PlayerLayer)) {
    crashed = true;
  }
}

// The replacement takes the colours of this car's parts of the same names (a repainted car stays
// the colour it was when it is picked up).
void TSSimpleCar::WearSameLook(engine::GameObject& copy) const {
  engine::Transform* root = copy.transform();
  for (auto* renderer : copy.GetComponentsInChildren<engine::MeshRenderer>(true)) {
    std::string path;
    // Builds the path from the part up to the root: a renderer on "Door" under "Body" gives
    // "Body/Door". One on the root gives an empty path and is matched with this car's own root.
    for (engine::Transform* t = renderer->transform(); t != nullptr && t != root; t = t->parent()) {
      path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
    }
    engine::Transform* mine = path.empty() ? transform() : transform()->Find(path);
    if (mine == nullptr) continue;
    if (auto* own = mine->gameObject()->GetComponent<engine::MeshRenderer>()) {
      renderer->color = own->color;
    }
  }
}

engine::GameObject* TSSimpleCar::SpawnDeadIts() {
  if (!DeadIts) {
    engine::Debug::LogError("TSSimpleCar \"" + gameObject()->path() +
                            "\": no replacement body (DeadIts) to spawn");
    return nullptr;
  }
  engine::GameObject* copy = engine::Object::Instantiate(
      DeadIts.operator->(), transform()->position(), transform()->rotation());
  WearSameLook(*copy);
  copy->SetActive(true);
  // The short delay leaves this car in place until the replacement is there. Without a replacement
  // the method returns earlier and the car stays on.
  Invoke("disableIt", 0.1f);
  return copy;
}

void TSSimpleCar::disableIt() {
  // Switching off runs OnDisable, which frees the junction; a TrafficSystem that manages the car
  // destroys it at its next Update.
  gameObject()->SetActive(false);
}

DriveCommand TSSimpleCar::Drive(float) {
  const DriveCommand standStill{0, 0, brakeTorque, 0};
  if (!lanes || !lanes->Consistent() || lanes->edgeFrom.empty()) return standStill;
  if (edge < 0 || edge >= static_cast<int>(lanes->edgeFrom.size())) PickNearestEdge();

  Vector3 here = transform()->position();
  // While leaving, the current edge starts at the node where the crossing ended. With the defaults
  // the junction is released 7.2 m past that node.
  if (leaving_ &&
      Flat(lanes->nodes[static_cast<std::size_t>(lanes->edgeFrom[edge])] - here).magnitude() >
          length + kNodeReached) {
    ReleaseJunction();
  }
  auto target = [&] { return lanes->nodes[static_cast<std::size_t>(lanes->edgeTo[edge])]; };
  // A junction's node is passed only by the car that holds the junction.
  auto mayPass = [&] {
    int waitsAt = lanes->nodeJunction[static_cast<std::size_t>(lanes->edgeTo[edge])];
    return waitsAt < 0 || waitsAt == heldJunction_;
  };
  // May change edge, so the target is worked out again below; the steering then already aims at
  // the new node.
  if (Flat(target() - here).magnitude() < kNodeReached && mayPass()) NextEdge();
  Vector3 toTarget = Flat(target() - here);
  float distance = toTarget.magnitude();

  Vector3 forward = Flat(transform()->forward()).normalized();
  float angle = Vector3::SignedAngle(forward, toTarget, Vector3::up());
  // The sign is kept, positive to the right, and a larger angle turns the wheels only to their
  // limit.
  float steer = std::clamp(angle, -maxSteerAngle, maxSteerAngle);

  float desired = ownSpeed_;
  if (std::abs(angle) > 20.0f) desired = std::min(desired, kTurnSpeed);
  // Right of way: the car that reaches a junction first holds it; the others wait at its edge.
  int junction = lanes->nodeJunction[static_cast<std::size_t>(lanes->edgeTo[edge])];
  // Asked again each step while within 12 m, so a waiting car gets the junction in the first step
  // it finds it free.
  if (junction >= 0 && junction != heldJunction_ && distance < kJunctionLookahead) {
    if (lanes->TakeJunction(junction, this)) {
      heldJunction_ = junction;
    } else {
      // Aims to stop 1 m short of the node: at 9 m the limit is 8 m/s, at 3 m it is 4 m/s.
      desired = std::min(desired, StopSpeed(distance - 1.0f, deceleration));
    }
  }
  // Applied last, so an obstacle also slows a car that holds the junction. With 5 m clear and a
  // gap of 3 m the limit is 4 m/s; at 3 m it is zero.
  desired = std::min(desired, StopSpeed(ClearAhead() - gap, deceleration));
  targetSpeed_ = desired;

  DriveCommand command;
  command.steerAngle = steer;
  // Between the wanted speed and 0.1 m/s above it the car coasts, which keeps it from switching
  // between throttle and brake. Being 1 m/s too fast gives half braking, 2 m/s or more gives full.
  if (desired < 0.05f || speed_ > desired + 0.1f) {
    float strength = desired < 0.05f ? 1.0f : std::clamp((speed_ - desired) / 2.0f, 0.2f, 1.0f);
    command.brakeTorque = strength * brakeTorque;
  } else if (speed_ < desired) {
    // The added 0.2 keeps the throttle useful near the wanted speed: 1 m/s short gives 0.7, and
    // 1.6 m/s or more gives full throttle.
    command.throttle = std::clamp((desired - speed_) / 2.0f + 0.2f, 0.0f, 1.0f);
    command.motorTorque = command.throttle * maxMotorTorque;
  }
  return command;
}

void TSSimpleCar::Apply(const DriveCommand& command, float dt) {
  float brake = brakeTorque > 0 ? command.brakeTorque / brakeTorque : 1.0f;
  float change = command.throttle * acceleration - brake * deceleration;
  const float was = speed_;
  speed_ = std::clamp(speed_ + change * dt, 0.0f, std::max(ownSpeed_, cruiseSpeed) * 1.5f);
  // A car that stood still and stays put leaves its body alone, so the body can fall asleep
  // (waiting in a queue, crashed); anything that pushes it wakes it, and it is stopped again.
  if (body_ && was == 0 && speed_ == 0 && Flat(body_->velocity()).sqrMagnitude() < kAtRest) return;

  // Bicycle steering: the yaw rate of a car of this wheel base at this speed and wheel angle.
  float yawRate = speed_ / wheelBase * std::tan(command.steerAngle * engine::Mathf::Deg2Rad);
  float yaw = transform()->eulerAngles().y + yawRate * engine::Mathf::Rad2Deg * dt;
  engine::Quaternion rotation = engine::Quaternion::Euler(0, yaw, 0);
  Vector3 velocity = rotation * Vector3::forward() * speed_;
  if (body_) {
    velocity.y = body_->velocity().y;
    body_->MoveRotation(rotation);
    body_->SetVelocity(velocity);
  } else {
    transform()->SetPositionAndRotation(transform()->position() + velocity * dt, rotation);
  }
}

float TSSimpleCar::ClearAhead() const {
  Vector3 forward = Flat(transform()->forward()).normalized();
  Vector3 origin =
      transform()->position() + forward * (length / 2 + 0.1f) + Vector3::up() * kProbeHeight;
  float reach = speed_ * speed_ / deceleration + gap + length + 2.0f;
  engine::RaycastHit hit;
  // The car's own body is left out of the sweep before any test (it starts inside it, so it could
  // never be the hit).
  if (engine::Physics::SphereCast(origin, kProbeRadius, forward, hit, reach,
                                  engine::Physics::kDefaultRaycastLayers,
                                  engine::QueryTriggerInteraction::UseGlobal, gameObject()) &&
      hit.collider->gameObject() != gameObject()) {
    return hit.distance;
  }
  return std::numeric_limits<float>::infinity();
}

void TSSimpleCar::NextEdge() {
  ++nodesReached_;
  // Read before edge changes: it is the node just reached, where the next edge has to start.
  int node = lanes->edgeTo[static_cast<std::size_t>(edge)];
  // The crossing starts at a junction's node; once off it, the car hands the junction on as soon
  // as its whole body is clear of it (see Drive).
  if (lanes->nodeJunction[static_cast<std::size_t>(node)] >= 0) {
    crossing_ = true;
  } else if (crossing_) {
    crossing_ = false;
    leaving_ = true;
  }
  std::vector<int> next;
  for (std::size_t e = 0; e < lanes->edgeFrom.size(); ++e) {
    if (lanes->edgeFrom[e] == node) next.push_back(static_cast<int>(e));
  }
  if (next.empty()) return;  // the end of a lane that leads nowhere: stay on it and stop there
  // The choice among the exits is random, so cars have no fixed route.
  edge = next[engine::Random::Below(next.size())];
}

void TSSimpleCar::PickNearestEdge() {
  // The lane nearest the car that runs the way it faces.
  Vector3 here = Flat(transform()->position());
  Vector3 facing = Flat(transform()->forward()).normalized();
  float best = std::numeric_limits<float>::infinity();
  for (std::size_t e = 0; e < lanes->edgeFrom.size(); ++e) {
    Vector3 a = Flat(lanes->nodes[static_cast<std::size_t>(lanes->edgeFrom[e])]);
    Vector3 b = Flat(lanes->nodes[static_cast<std::size_t>(lanes->edgeTo[e])]);
    Vector3 along = b - a;
    float length2 = Vector3::Dot(along, along);
    // Clamped so that the nearest point stays on the edge and not on its extension. An edge of
    // zero length uses its start point and avoids dividing by zero.
    float t = length2 > 0 ? std::clamp(Vector3::Dot(here - a, along) / length2, 0.0f, 1.0f) : 0;
    float off = (a + along * t - here).magnitude();
    float turn = length2 > 0 ? 1.0f - Vector3::Dot(along.normalized(), facing) : 1.0f;
    // Facing the wrong way costs up to 20 m: an oncoming lane 1 m away scores 21 and loses to one
    // 3 m away in the car's direction, which scores 3.
    float d = off + 10.0f * turn;
    if (d < best) {
      best = d;
      edge = static_cast<int>(e);
    }
  }
}

void TSSimpleCar::ReleaseJunction() {
  if (heldJunction_ >= 0 && lanes) lanes->ReleaseJunction(heldJunction_, this);
  // Cleared even when the graph is gone, and a second call then has nothing to release.
  heldJunction_ = -1;
  crossing_ = false;
  leaving_ = false;
}

}  // namespace kits
