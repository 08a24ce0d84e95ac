/*
 * Simulates a car by adding forces to one Rigidbody at four wheel positions. Update gathers the
 * driver's input and watches for a flipped car; FixedUpdate turns that input into forces;
 * LateUpdate poses the wheel models from the results. The shared state is the wheel array: Suspend
 * writes each wheel's contact and load, ApplyAntiRoll shifts load between the two sides, and Grip
 * limits the tyre forces by what is left, so the three must run in that order.
 */
#include "kits/vehicle/vehicle_controller.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"

namespace kits {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

ROBOCITY_REGISTER(VehicleController, t) {
  t.Field("wheelBase", &VehicleController::wheelBase)
      .Field("trackWidth", &VehicleController::trackWidth)
      .Field("mountHeight", &VehicleController::mountHeight)
      .Field("wheelRadius", &VehicleController::wheelRadius)
      .Field("suspensionLength", &VehicleController::suspensionLength)
      .Field("springStiffness", &VehicleController::springStiffness)
      .Field("damperStiffness", &VehicleController::damperStiffness)
      .Field("centerOfMass", &VehicleController::centerOfMass)
      .Field("frontWheelDrive", &VehicleController::frontWheelDrive)
      .Field("rearWheelDrive", &VehicleController::rearWheelDrive)
      .Field("maxEngineTorque", &VehicleController::maxEngineTorque)
      .Field("idleRpm", &VehicleController::idleRpm)
      .Field("peakRpm", &VehicleController::peakRpm)
      .Field("maxRpm", &VehicleController::maxRpm)
      .Field("gearRatios", &VehicleController::gearRatios)
      .Field("reverseRatio", &VehicleController::reverseRatio)
      .Field("finalDrive", &VehicleController::finalDrive)
      .Field("shiftUpRpm", &VehicleController::shiftUpRpm)
      .Field("shiftDownRpm", &VehicleController::shiftDownRpm)
      .Field("topSpeed", &VehicleController::topSpeed)
      .Field("reverseSpeed", &VehicleController::reverseSpeed)
      .Field("brakeForce", &VehicleController::brakeForce)
      .Field("handbrakeForce", &VehicleController::handbrakeForce)
      .Field("tyreFriction", &VehicleController::tyreFriction)
      .Field("lateralGrip", &VehicleController::lateralGrip)
      .Field("handbrakeLateralGrip", &VehicleController::handbrakeLateralGrip)
      .Field("rollingResistance", &VehicleController::rollingResistance)
      .Field("airDrag", &VehicleController::airDrag)
      .Field("downforce", &VehicleController::downforce)
      .Field("maxSteerAngle", &VehicleController::maxSteerAngle)
      .Field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle)
      .Field("highSpeed", &VehicleController::highSpeed)
      .Field("antiRoll", &VehicleController::antiRoll)
      .Field("flipResetDelay", &VehicleController::flipResetDelay)
      .Field("throttleAxis", &VehicleController::throttleAxis)
      .Field("steerAxis", &VehicleController::steerAxis)
      .Field("handbrakeButton", &VehicleController::handbrakeButton)
      .Field("gasButton", &VehicleController::gasButton)
      .Field("brakeButton", &VehicleController::brakeButton)
      .Field("readInput", &VehicleController::readInput)
      .Field("controls", &VehicleController::controls)
      .Field("wheelModels", &VehicleController::wheelModels)
      .Method("ResetUpright", &VehicleController::ResetUpright);
}

namespace {

constexpr float kRadPerSecToRpm = 60.0f / (2.0f * 3.14159265f);

// The first solid hit along the ray that is not part of `self`.
bool GroundBelow(Vector3 origin, Vector3 down, float length, const engine::Rigidbody* self,
                 engine::RaycastHit& out) {
  auto hits =
      engine::Physics::RaycastAll(origin, down, length, engine::Physics::kDefaultRaycastLayers,
                                  engine::QueryTriggerInteraction::Ignore);
  for (const engine::RaycastHit& hit : hits) {
    // The ray starts at the chassis and may cross the car's own colliders; taking one of those as
    // ground would make the spring push the car off itself.
    if (hit.collider == nullptr || hit.collider->attachedRigidbody() == self) continue;
    out = hit;
    return true;
  }
  return false;
}

}  // namespace

// The order front left, front right, rear left, rear right is relied on elsewhere: ApplyAntiRoll
// pairs wheels by index and LateUpdate matches them to `wheelModels`. The mounts are worked out
// here only, so later changes to `trackWidth`, `wheelBase` or `mountHeight` do not move the
// wheels.
void VehicleController::Awake() {
  const float x = trackWidth * 0.5f;
  const float z = wheelBase * 0.5f;
  wheels_[0] = {.mount = {-x, mountHeight, z}, .front = true, .left = true};
  wheels_[1] = {.mount = {x, mountHeight, z}, .front = true, .left = false};
  wheels_[2] = {.mount = {-x, mountHeight, -z}, .front = false, .left = true};
  wheels_[3] = {.mount = {x, mountHeight, -z}, .front = false, .left = false};
  if (auto* rb = gameObject()->GetComponent<engine::Rigidbody>()) rb->centerOfMass = centerOfMass;
}

void VehicleController::LateUpdate() {
  // Each model's own turn (a cylinder laid on its side), kept before the first one is moved.
  while (modelRotations_.size() < wheelModels.size()) {
    const engine::GameObject* model = wheelModels[modelRotations_.size()].Get();
    // An empty slot still gets an entry, so that indices here stay in line with `wheelModels`.
    modelRotations_.push_back(model != nullptr ? model->transform()->localRotation()
                                               : Quaternion::identity());
  }
  // Distance over radius gives the turn in radians: 10 m/s on a 0.35 m wheel for 0.02 s is 0.57
  // rad, about 33 degrees. The remainder keeps the angle small over a long drive, and it runs
  // backwards in reverse.
  roll_ = std::fmod(
      roll_ + speed() / std::max(0.05f, wheelRadius) * engine::Time::deltaTime() * Mathf::Rad2Deg,
      360.0f);
  for (std::size_t i = 0; i < wheelModels.size() && i < wheels_.size(); ++i) {
    engine::GameObject* model = wheelModels[i].Get();
    if (model == nullptr || i >= modelRotations_.size()) continue;
    const Wheel& w = wheels_[i];
    // The wheel's centre hangs below its mount by what the spring leaves of its travel.
    const float drop = suspensionLength - (w.grounded ? w.compression : 0.0f);
    // With 0.3 of travel, a compression of 0.1 puts the centre 0.2 below the mount; a wheel in the
    // air hangs the full 0.3.
    model->transform()->SetLocalPosition(w.mount + Vector3::down() * drop);
    const Quaternion steer = Quaternion::AngleAxis(w.front ? steerAngle_ : 0.0f, Vector3::up());
    // Read from the right: the model's own turn, then the roll about the axle, then the steering.
    // With roll and steering swapped, a turned front wheel would roll about the car's axis instead
    // of its own.
    model->transform()->SetLocalRotation(steer * Quaternion::AngleAxis(roll_, Vector3::right()) *
                                         modelRotations_[i]);
  }
}

void VehicleController::OnEnable() {
  if (engine::GameObject* c = controls.Get()) c->SetActive(true);
}

void VehicleController::OnDisable() {
  if (engine::GameObject* c = controls.Get()) c->SetActive(false);
  // Input from Drive holds until the next call, so without this a car enabled again would carry on
  // with its old pedals.
  throttle_ = steer_ = 0.0f;
  handbrake_ = false;
}

void VehicleController::Drive(float throttle, float steer, bool handbrake) {
  throttle_ = Mathf::Clamp(throttle, -1.0f, 1.0f);
  steer_ = Mathf::Clamp(steer, -1.0f, 1.0f);
  handbrake_ = handbrake;
}

void VehicleController::ReadInput() {
  using engine::Input;
  float pedals =
      (Input::GetButton(gasButton) ? 1.0f : 0.0f) - (Input::GetButton(brakeButton) ? 1.0f : 0.0f);
  // Gas and brake held together cancel out, and an axis at 1 plus the gas button makes 2, which
  // Drive cuts back to 1.
  Drive(Input::GetAxis(throttleAxis) + pedals, Input::GetAxis(steerAxis),
        Input::GetButton(handbrakeButton));
}

float VehicleController::speed() const {
  auto* rb = gameObject()->GetComponent<engine::Rigidbody>();
  if (rb == nullptr) return 0.0f;
  return Vector3::Dot(rb->velocity(), transform()->forward());
}

int VehicleController::groundedWheels() const {
  return static_cast<int>(
      std::count_if(wheels_.begin(), wheels_.end(), [](const Wheel& w) { return w.grounded; }));
}

bool VehicleController::upsideDown() const {
  // 0.2 is the cosine of about 78 degrees, so a car on its side counts as well as one on its roof.
  return Vector3::Dot(transform()->up(), Vector3::up()) < 0.2f;
}

// Flat at 0.6 up to idle, rising to 1 at the peak, then falling to 0.7 at `maxRpm` and cut to 0
// above it. With the default speeds 2500 rpm is halfway up the rise and gives 0.8. The floors of 1
// keep the divisions valid when two of the speeds are equal.
float VehicleController::TorqueShare(float rpm) const {
  if (rpm > maxRpm) return 0.0f;
  if (rpm <= idleRpm) return 0.6f;
  if (rpm <= peakRpm)
    return Mathf::Lerp(0.6f, 1.0f, (rpm - idleRpm) / std::max(1.0f, peakRpm - idleRpm));
  return Mathf::Lerp(1.0f, 0.7f, (rpm - peakRpm) / std::max(1.0f, maxRpm - peakRpm));
}

void VehicleController::Update() {
  if (readInput) ReadInput();
  // Lying on its side or roof and nearly still: back on its wheels after a while.
  auto* rb = gameObject()->GetComponent<engine::Rigidbody>();
  if (rb != nullptr && upsideDown() && rb->velocity().magnitude() < 2.0f) {
    flippedFor_ += engine::Time::deltaTime();
    if (flippedFor_ >= flipResetDelay) ResetUpright();
  } else {
    // The time has to be unbroken: one frame upright or moving faster starts the count again.
    flippedFor_ = 0.0f;
  }
}

void VehicleController::FixedUpdate() {
  auto* rb = gameObject()->GetComponent<engine::Rigidbody>();
  if (rb == nullptr || rb->isKinematic) return;
  const float dt = engine::Time::fixedDeltaTime();
  const float forwardSpeed = speed();

  // Halfway to `highSpeed`, at 15 m/s, the defaults allow 21.5 degrees; the absolute value narrows
  // the steering in reverse too.
  const float limit = Mathf::Lerp(maxSteerAngle, highSpeedSteerAngle,
                                  std::fabs(forwardSpeed) / std::max(0.1f, highSpeed));
  steerAngle_ = steer_ * limit;

  // All four wheels are measured before the anti-roll step, which compares the two sides of an
  // axle.
  for (Wheel& w : wheels_) Suspend(w, *rb, dt);
  ApplyAntiRoll(*rb);
  // Comes before the drive force, which reads the gear and engine speed set here.
  ShiftGears(forwardSpeed);
  const float drive = DriveForcePerWheel(forwardSpeed);
  for (Wheel& w : wheels_) Grip(w, *rb, dt, drive);

  const Vector3 v = rb->velocity();
  const float v2 = v.sqrMagnitude();
  // Grows with the square of speed: at 30 m/s the default drag is 360 N and the downforce below is
  // 1350 N. The small limit avoids normalising a velocity of almost zero.
  if (v2 > 1e-6f) rb->AddForce(v.normalized() * (-airDrag * v2));
  if (groundedWheels() > 0) rb->AddForce(transform()->up() * (-downforce * v2));
}

void VehicleController::Suspend(Wheel& w, engine::Rigidbody& rb, float dt) {
  const Vector3 up = transform()->up();
  const Vector3 mount = transform()->TransformPoint(w.mount);
  // The ray runs from the mount to the bottom of a fully extended wheel, 0.65 with the defaults. A
  // hit at 0.5 means 0.15 of compression.
  const float reach = suspensionLength + wheelRadius;
  engine::RaycastHit hit;
  if (!GroundBelow(mount, -up, reach, &rb, hit)) {
    w.grounded = false;
    w.compression = 0.0f;
    w.load = 0.0f;
    return;
  }
  const float compression = Mathf::Clamp(reach - hit.distance, 0.0f, suspensionLength);
  // Needs the compression of the previous step, so it must be read before the new one is stored.
  const float rate = (compression - w.compression) / dt;
  w.grounded = true;
  w.compression = compression;
  w.contact = hit.point;
  w.normal = hit.normal;
  // For 0.15 of compression growing at 0.5 m/s the defaults give 5250 + 2000 = 7250 N. The floor
  // at zero stops a fast rebound from pulling the car down to the ground.
  w.load = std::max(0.0f, springStiffness * compression + damperStiffness * rate);
  rb.AddForceAtPosition(up * w.load, mount);
}

void VehicleController::ApplyAntiRoll(engine::Rigidbody& rb) {
  const Vector3 up = transform()->up();
  // Pairs (left, right): the front axle, then the rear.
  for (int axle = 0; axle < 2; ++axle) {
    Wheel& left = wheels_[axle * 2];
    Wheel& right = wheels_[axle * 2 + 1];
    // The more compressed side is pushed up and the other down by the same amount: 0.2 against 0.1
    // over 0.3 of travel gives 2000 N. The loads are changed to match, so that Grip sees the shift
    // of weight.
    const float push = (left.compression - right.compression) / suspensionLength * antiRoll;
    if (left.grounded) {
      rb.AddForceAtPosition(up * push, transform()->TransformPoint(left.mount));
      left.load = std::max(0.0f, left.load + push);
    }
    if (right.grounded) {
      rb.AddForceAtPosition(up * -push, transform()->TransformPoint(right.mount));
      right.load = std::max(0.0f, right.load - push);
    }
  }
}

void VehicleController::ShiftGears(float forwardSpeed) {
  const int gears = static_cast<int>(gearRatios.size());
  if (gears == 0) return;
  // Reverse engages only below 1 m/s; above that a negative throttle is braking, done in Grip.
  // Letting go of the throttle in reverse goes back to first, as does a gear beyond the end of the
  // list.
  if (throttle_ < 0.0f && forwardSpeed < 1.0f) {
    gear_ = -1;
  } else if (gear_ < 1 || gear_ > gears) {
    gear_ = 1;
  }
  const float ratio = gear_ < 0 ? reverseRatio : gearRatios[static_cast<std::size_t>(gear_ - 1)];
  // Engine speed follows from road speed: 20 m/s in third is 57.1 rad/s at the wheel, times 1.45
  // and 4.1, about 3240 rpm. It does not fall below idle.
  rpm_ = std::max(idleRpm,
                  std::fabs(forwardSpeed) / wheelRadius * ratio * finalDrive * kRadPerSecToRpm);
  if (gear_ < 1) return;
  // At most one gear per step. The two limits need a gap wider than the drop between gears:
  // leaving first at 5500 rpm lands near 3670 in second, well above the 2500 that would shift back
  // down.
  if (rpm_ > shiftUpRpm && gear_ < gears) {
    ++gear_;
  } else if (rpm_ < shiftDownRpm && gear_ > 1) {
    --gear_;
  }
}

float VehicleController::DriveForcePerWheel(float forwardSpeed) {
  const int driven = (frontWheelDrive ? 2 : 0) + (rearWheelDrive ? 2 : 0);
  if (driven == 0 || gearRatios.empty()) return 0.0f;
  float input = 0.0f;
  if (gear_ < 0) {
    // The throttle is negative here, so the force comes out backwards; it ends once the car
    // reaches `reverseSpeed`.
    if (throttle_ < 0.0f && forwardSpeed > -reverseSpeed) input = throttle_;
  } else if (throttle_ > 0.0f && forwardSpeed > -1.0f && forwardSpeed < topSpeed) {
    input = throttle_;
  }
  if (input == 0.0f) return 0.0f;
  // Relies on ShiftGears having run with the same list, which leaves the gear at -1 or within the
  // ratios.
  const float ratio = gear_ < 0 ? reverseRatio : gearRatios[static_cast<std::size_t>(gear_ - 1)];
  const float torque = maxEngineTorque * TorqueShare(rpm_) * ratio * finalDrive;
  // At peak torque in first gear: 400 × 3 × 4.1 = 4920 N m, over a 0.35 m radius and two driven
  // wheels, about 7030 N each.
  return input * torque / wheelRadius / static_cast<float>(driven);
}

void VehicleController::Grip(Wheel& w, engine::Rigidbody& rb, float dt, float driveForce) {
  if (!w.grounded || w.load <= 0.0f) return;
  const Vector3 n = w.normal;
  Vector3 heading = transform()->forward();
  if (w.front) heading = Quaternion::AngleAxis(steerAngle_, transform()->up()) * heading;
  // Both tyre directions lie in the ground plane, so these forces slide along the surface and
  // leave holding the car up to the suspension.
  const Vector3 f = Vector3::ProjectOnPlane(heading, n).normalized();
  const Vector3 s = Vector3::Cross(n, f).normalized();

  // Velocity of the body at the contact point: its spin adds to the motion of its centre, so a
  // turning car slips differently at each wheel.
  const Vector3 v =
      rb.velocity() + Vector3::Cross(rb.angularVelocity(), w.contact - rb.worldCenterOfMass());
  const float vf = Vector3::Dot(v, f);
  const float vs = Vector3::Dot(v, s);
  const Vector3 g = engine::Physics::gravity();
  // The share of the car's mass this wheel carries: what its tyre must hold still.
  const float carried = w.load / std::max(0.1f, g.magnitude());

  const bool rearHandbrake = handbrake_ && !w.front;
  const float grip = rearHandbrake ? handbrakeLateralGrip : lateralGrip;
  // The force that would end the side slip within one step, plus what gravity pulls sideways on a
  // slope, scaled by grip. A slip of 0.5 m/s over 0.02 s with 300 kg carried and 0.85 grip gives
  // 6375 N.
  float side = -(vs / dt + Vector3::Dot(g, s)) * carried * grip;

  const bool driven = w.front ? frontWheelDrive : rearWheelDrive;
  float along = driven ? driveForce : 0.0f;
  // Braking: the pedal against the way the car rolls (throttle opposite to the motion), the
  // handbrake on the rear wheels; either holds the wheel up to its force, on a slope too.
  const float forwardSpeed = Vector3::Dot(rb.velocity(), transform()->forward());
  float brake = 0.0f;
  // The 1 m/s margin matches the ones in ShiftGears and DriveForcePerWheel: closer to a standstill
  // the throttle drives the car instead of braking it.
  if ((throttle_ < 0.0f && forwardSpeed > 1.0f) || (throttle_ > 0.0f && forwardSpeed < -1.0f)) {
    brake = std::fabs(throttle_) * brakeForce;
  }
  if (rearHandbrake) brake = std::max(brake, handbrakeForce);
  const float hold = -(vf / dt + Vector3::Dot(g, f)) * carried;
  if (brake > 0.0f) {
    // Replaces any engine force on this wheel. Near a stop only the force needed to hold it is
    // used, so braking does not throw the car backwards; at speed the limit applies.
    along = Mathf::Clamp(hold, -brake, brake);
  } else if (along == 0.0f) {
    const float roll = rollingResistance * w.load;
    const float stop = -vf / dt * carried;
    // Capped by the force that would stop the wheel, so rolling resistance cannot push the car
    // back. Gravity is left out, so a car without brakes can roll downhill.
    along = Mathf::Clamp(stop, -roll, roll);
  }

  // The friction circle: the tyre gives at most its friction times its load.
  const float most = tyreFriction * w.load;
  const float total = std::sqrt(along * along + side * side);
  if (total > most) {
    // Both parts shrink by the same factor, keeping the direction. With a load of 3000 N the limit
    // is 3300; 4000 along and 3000 across total 5000, so they become 2640 and 1980.
    along *= most / total;
    side *= most / total;
  }
  rb.AddForceAtPosition(f * along + s * side, w.contact);
}

void VehicleController::ResetUpright() {
  auto* rb = gameObject()->GetComponent<engine::Rigidbody>();
  // Facing the way it faced, on the level; a car standing on its nose faces the way its roof did.
  Vector3 ahead = Vector3::ProjectOnPlane(transform()->forward(), Vector3::up());
  if (ahead.sqrMagnitude() < 1e-4f)
    ahead = Vector3::ProjectOnPlane(-transform()->up(), Vector3::up());
  if (ahead.sqrMagnitude() < 1e-4f) ahead = Vector3::forward();
  // Lifted by 1.15 with the defaults, more than the full reach of a wheel, so the car drops onto
  // its springs.
  const Vector3 position =
      transform()->position() + Vector3::up() * (suspensionLength + wheelRadius + 0.5f);
  const Quaternion rotation = Quaternion::LookRotation(ahead.normalized());
  transform()->SetPositionAndRotation(position, rotation);
  if (rb != nullptr) {
    rb->SetVelocity(Vector3::zero());
    rb->SetAngularVelocity(Vector3::zero());
  }
  flippedFor_ = 0.0f;
  gear_ = 1;
}

void VehicleController::ActivateAt(Vector3 position, Quaternion rotation) {
  // Activated before the pose and wheel state are set, so those have the last word over anything
  // activation does.
  gameObject()->SetActive(true);
  transform()->SetPositionAndRotation(position, rotation);
  if (auto* rb = gameObject()->GetComponent<engine::Rigidbody>()) {
    rb->SetVelocity(Vector3::zero());
    rb->SetAngularVelocity(Vector3::zero());
  }
  // Keeps the layout from Awake and clears the rest. A compression left from the old place would
  // look like sudden movement to the damper: 0.15 before and 0.05 now, over 0.02 s, reads as -5
  // m/s and takes 20000 N off the spring.
  for (Wheel& w : wheels_) w = {.mount = w.mount, .front = w.front, .left = w.left};
  flippedFor_ = 0.0f;
  gear_ = 1;
}

}  // namespace kits
