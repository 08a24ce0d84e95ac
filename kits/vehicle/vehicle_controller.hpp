// VehicleController: a four-wheeled car on its Rigidbody, in the manner of a raycast vehicle.
// Each wheel is a ray cast down from its mount on the chassis: the suspension pushes the body up
// with a spring and damper where the ray meets the ground, and the tyre pushes it along and
// across its contact within a friction circle of the load it carries. An engine with a torque
// curve drives the driven wheels through automatic gears (or one ratio when `gearRatios` has a
// single entry); brakes and the handbrake hold the wheels, steering narrows with speed, an
// anti-roll bar per axle keeps the body level and downforce presses it down with speed.
//
// It is driven by the named axes ("Vertical": throttle, brake when moving forward and reverse
// when stopped; "Horizontal": steering; "Jump": handbrake) or by on-screen pedals feeding the
// "Gas" and "Brake" buttons. A car lying on its side or roof for `flipResetDelay` seconds is set
// back on its wheels. `controls` (the on-screen buttons object) is shown while the car is
// active and hidden when it is not. The `wheelModels` (front left, front right, rear left, rear
// right; children of the car) are drawn where the suspension holds each wheel, the front pair
// turned by the steering, all rolling with the car's speed.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

namespace kits {

class VehicleController : public engine::Behaviour {
 public:
  // Chassis and wheels, in the car's space: wheels sit at (±trackWidth/2, mountHeight,
  // ±wheelBase/2), the front pair at +z.
  float wheelBase = 2.6f;
  float trackWidth = 1.6f;
  float mountHeight = -0.25f;
  float wheelRadius = 0.35f;
  float suspensionLength = 0.3f;
  float springStiffness = 35000.0f;  // N/m per wheel
  float damperStiffness = 4000.0f;   // N s/m per wheel
  engine::Vector3 centerOfMass{0.0f, -0.3f, 0.0f};
  bool frontWheelDrive = false;
  bool rearWheelDrive = true;

  // Engine: torque (N m) along a curve through idle, peak and the limiter.
  float maxEngineTorque = 400.0f;
  float idleRpm = 1000.0f;
  float peakRpm = 4000.0f;
  float maxRpm = 6500.0f;
  std::vector<float> gearRatios{3.0f, 2.0f, 1.45f, 1.1f, 0.85f};
  float reverseRatio = 3.2f;
  float finalDrive = 4.1f;
  float shiftUpRpm = 5500.0f;
  float shiftDownRpm = 2500.0f;
  float topSpeed = 40.0f;     // m/s
  float reverseSpeed = 8.0f;  // m/s

  float brakeForce = 9000.0f;       // N per wheel
  float handbrakeForce = 12000.0f;  // N per rear wheel
  float tyreFriction = 1.1f;
  // Share of the side slip the tyres take out per step (the rear with the handbrake on).
  float lateralGrip = 0.85f;
  float handbrakeLateralGrip = 0.25f;
  float rollingResistance = 0.015f;  // of the load
  float airDrag = 0.4f;              // N per (m/s)^2
  float downforce = 1.5f;            // N per (m/s)^2

  float maxSteerAngle = 35.0f;       // degrees, at a standstill
  float highSpeedSteerAngle = 8.0f;  // degrees, at `highSpeed` and above
  float highSpeed = 30.0f;           // m/s
  float antiRoll = 6000.0f;          // N per unit of travel difference
  float flipResetDelay = 2.0f;       // s

  std::string throttleAxis = "Vertical";
  std::string steerAxis = "Horizontal";
  std::string handbrakeButton = "Jump";
  std::string gasButton = "Gas";
  std::string brakeButton = "Brake";
  bool readInput = true;
  engine::Ref<engine::GameObject> controls;
  std::vector<engine::Ref<engine::GameObject>> wheelModels;

  // Driver's input when `readInput` is off (a driving AI, a test): each -1..1 or 0..1.
  void Drive(float throttle, float steer, bool handbrake);
  // Puts the car at the pose at rest and activates it (the robot turning into this car).
  void ActivateAt(engine::Vector3 position, engine::Quaternion rotation);
  // On its wheels again where it lies, facing the way it faced, at rest.
  void ResetUpright();

  [[nodiscard]] float speed() const;                // m/s along the car's forward axis
  [[nodiscard]] int gear() const { return gear_; }  // 1.., -1 in reverse
  [[nodiscard]] float rpm() const { return rpm_; }
  [[nodiscard]] float steerAngle() const { return steerAngle_; }
  [[nodiscard]] int groundedWheels() const;
  [[nodiscard]] bool upsideDown() const;
  // Engine torque at `rpm` as a share of the peak: 0 beyond the limiter.
  [[nodiscard]] float TorqueShare(float rpm) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  struct Wheel {
    engine::Vector3 mount;  // car space
    bool front = false;
    bool left = false;
    bool grounded = false;
    float compression = 0.0f;  // metres
    float load = 0.0f;         // newtons
    engine::Vector3 contact;
    engine::Vector3 normal;
  };
  void ReadInput();
  void Suspend(Wheel& w, engine::Rigidbody& rb, float dt);
  void ApplyAntiRoll(engine::Rigidbody& rb);
  void Grip(Wheel& w, engine::Rigidbody& rb, float dt, float driveForce);
  void ShiftGears(float forwardSpeed);
  [[nodiscard]] float DriveForcePerWheel(float forwardSpeed);

  std::array<Wheel, 4> wheels_{};
  float throttle_ = 0.0f;
  float steer_ = 0.0f;
  bool handbrake_ = false;
  float steerAngle_ = 0.0f;
  int gear_ = 1;
  float rpm_ = 0.0f;
  float flippedFor_ = 0.0f;
  float roll_ = 0.0f;  // degrees the wheels have turned about their axles
  std::vector<engine::Quaternion> modelRotations_;  // each wheel model's own, at the start
};

}  // namespace kits
