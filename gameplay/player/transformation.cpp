/*
 * Swaps the player between the robot and a vehicle by way of a generic body that plays the change.
 * TransformRobot (through TransformIt) and TransFormBack each put the generic body where the
 * outgoing body stands, hide that body and start the animation. Update waits for the animation to
 * end and calls Finish, which hides the generic body and brings out the new one at its pose.
 * TransformingBack tells Finish which way the change goes, and currentId names the vehicle in both
 * directions, so both must be set before the animation ends.
 */
#include "gameplay/player/transformation.hpp"

#include <string>

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/platform/log.hpp"
#include "gameplay/opponents/police_ai_spawner.hpp"
#include "gameplay/opponents/transformable_ai_spawner.hpp"
#include "gameplay/player/my_third_person_character.hpp"
#include "gameplay/player/my_third_person_user_control.hpp"
#include "kits/camera/free_look_camera.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

namespace gameplay {

using engine::GameObject;
using engine::Vector3;

ROBOCITY_REGISTER(Transformation, t) {
  t.Field("CameraPivot", &Transformation::CameraPivot)
      .Field("RoboCam", &Transformation::RoboCam)
      .Field("Robot", &Transformation::Robot)
      .Field("robotHealth", &Transformation::robotHealth)
      .Field("dragonHealth", &Transformation::dragonHealth)
      .Field("GenericObj", &Transformation::GenericObj)
      .Field("GenericAnim", &Transformation::GenericAnim)
      .Field("GenericHead", &Transformation::GenericHead)
      .Field("RobotHead", &Transformation::RobotHead)
      .Field("TransformedList", &Transformation::TransformedList)
      .Field("Controls", &Transformation::Controls)
      .Field("AISpawnerRobot", &Transformation::AISpawnerRobot)
      .Field("AiSpawnerPolice", &Transformation::AiSpawnerPolice)
      .Method("TransformRobot", &Transformation::TransformRobot)
      .Method("TransFormBack", &Transformation::TransFormBack)
      .Method("TransformIt", &Transformation::TransformIt);
}

namespace {

constexpr float kPutAwayTime = 0.5f;
constexpr float kVehicleRaise = 1.0f;

// A reference that is not set is skipped, so the bars and control layers are optional.
void Show(const engine::Ref<GameObject>& object, bool shown) {
  if (GameObject* go = object.Get()) go->SetActive(shown);
}

}  // namespace

// Gives null for an id outside the list, which also covers an empty list with currentId at its
// default 0. The pointer goes into TransformedList, so it must not be kept across a change to that
// list.
const Transformed* Transformation::Current() const {
  if (currentId < 0 || currentId >= static_cast<int>(TransformedList.size())) return nullptr;
  return &TransformedList[static_cast<std::size_t>(currentId)];
}

void Transformation::TransformRobot(int id) {
  if (id < 0 || id >= static_cast<int>(TransformedList.size())) {
    engine::Debug::LogError("Transformation: no vehicle " + std::to_string(id));
    return;
  }
  // A destroyed robot has lost its control reading: a vehicle button pressed after its death
  // changes nothing.
  MyThirdPersonUserControl* input =
      Robot ? Robot->GetComponent<MyThirdPersonUserControl>() : nullptr;
  const MyThirdPersonCharacter* character =
      Robot ? Robot->GetComponent<MyThirdPersonCharacter>() : nullptr;
  if (input == nullptr || input->isDestroyPending() || character == nullptr || character->dead) {
    return;
  }
  // Read before Arm(0), so that the choice below goes by the weapon held when the button was
  // pressed.
  const int armed = input->armed;
  input->Arm(0);
  // Set before either branch, because Finish looks the vehicle up only when the animation is over.
  currentId = id;
  if (armed >= 1) {
    StartCoroutine(PutWeaponAwayThenTransform(), "PutWeaponAwayThenTransform");
  } else {
    TransformIt();
  }
}

// Gives the robot half a second to put the weapon away while it is still the visible body.
engine::Routine Transformation::PutWeaponAwayThenTransform() {
  co_await engine::WaitForSeconds{kPutAwayTime};
  TransformIt();
}

// Starts the change toward the vehicle. The robot is hidden first, but its transform is still read
// afterwards to place the generic body.
void Transformation::TransformIt() {
  TransformingBack = false;
  Show(Controls, false);
  GameObject* robot = Robot.Get();
  GameObject* generic = GenericObj.Get();
  if (robot != nullptr) robot->SetActive(false);
  if (generic != nullptr) {
    generic->SetActive(true);
    if (robot != nullptr) {
      generic->transform()->SetPositionAndRotation(robot->transform()->position(),
                                                   robot->transform()->rotation());
      // The scale is copied only in this direction. The generic body keeps it while the vehicle is
      // out, and Finish gives it back to the robot.
      generic->transform()->SetLocalScale(robot->transform()->localScale());
    }
  }
  // 0 plays the change into a vehicle, and 1, set in TransFormBack, the change back.
  if (GenericAnim) GenericAnim->SetInteger("transform", 0);
  if (GenericHead) {
    if (CameraPivot) CameraPivot->SetPosition(GenericHead->position());
    Follow(GenericHead.Get());
  }
  // The health bars swap at the start of this change, but only in Finish on the way back.
  Show(robotHealth, false);
  Show(dragonHealth, true);
}

void Transformation::TransFormBack() {
  const Transformed* vehicle = Current();
  GameObject* generic = GenericObj.Get();
  if (vehicle == nullptr || generic == nullptr) return;
  // Only a vehicle that is out turns back; a second press during the change does nothing.
  GameObject* body = vehicle->TransformedObj.Get();
  if (body == nullptr || !body->activeSelf() || generic->activeSelf()) return;
  generic->transform()->SetPositionAndRotation(body->transform()->position(),
                                               body->transform()->rotation());
  if (GenericHead) Follow(GenericHead.Get());
  // Must be set before Finish runs, or the generic body would turn into the vehicle again.
  TransformingBack = true;
  generic->SetActive(true);
  if (GenericAnim) GenericAnim->SetInteger("transform", 1);
  Show(vehicle->Controls, false);
  body->SetActive(false);
}

// The active generic body is itself the sign that a change is running, so nothing happens here at
// other times.
void Transformation::Update() {
  GameObject* generic = GenericObj.Get();
  if (generic == nullptr || !generic->activeInHierarchy() || !GenericAnim) return;
  // normalizedTime counts passes of the state: 0.5 is halfway and 1.0 is one full pass.
  if (GenericAnim->GetCurrentAnimatorStateInfo(0).normalizedTime < 1.0f) return;
  Finish();
}

// Called only from Update, which has already checked that GenericObj is set; it is used here
// without a further test.
void Transformation::Finish() {
  GameObject* generic = GenericObj.Get();
  // Hiding the generic body also stops Update from finishing the same change twice. Its pose stays
  // readable below.
  generic->SetActive(false);
  const engine::Transform* pose = generic->transform();
  if (TransformingBack) {
    Show(dragonHealth, false);
    GameObject* robot = Robot.Get();
    if (robot != nullptr) {
      robot->transform()->SetPositionAndRotation(pose->position(), pose->rotation());
      robot->transform()->SetLocalScale(pose->localScale());
    }
    if (RobotHead) Follow(RobotHead.Get());
    Show(Controls, true);
    if (RobotHead && CameraPivot) CameraPivot->SetPosition(RobotHead->position());
    TellSpawners(robot);
    // The robot is shown only after it has been placed, so it does not appear where it was left.
    if (robot != nullptr) robot->SetActive(true);
    Show(robotHealth, true);
    return;
  }
  const Transformed* vehicle = Current();
  if (vehicle == nullptr) return;
  Show(vehicle->Controls, true);
  GameObject* body = vehicle->TransformedObj.Get();
  if (body == nullptr) return;
  // A generic body at height 0 puts the vehicle at height 1.
  const Vector3 at = pose->position() + Vector3::up() * kVehicleRaise;
  // A body with a VehicleController is placed and brought out through it; another body, such as
  // one without wheels, is placed first and then activated.
  if (auto* car = body->GetComponent<kits::VehicleController>()) {
    car->ActivateAt(at, pose->rotation());
  } else {
    body->transform()->SetPositionAndRotation(at, pose->rotation());
    body->SetActive(true);
  }
  if (vehicle->Pivot) Follow(vehicle->Pivot.Get());
  TellSpawners(body);
}

// The target is dereferenced when a camera is set, so callers check it for null first.
void Transformation::Follow(engine::Transform* target) {
  if (kits::FreeLookCamera* cam = RoboCam.Get()) cam->target = target->gameObject();
}

void Transformation::TellSpawners(GameObject* target) {
  if (target == nullptr) return;
  if (AISpawnerRobot) AISpawnerRobot->SwitchTarget(target);
  if (AiSpawnerPolice) AiSpawnerPolice->SwitchTarget(target);
}

}  // namespace gameplay
