#include "gameplay/player/street_keeper.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/log.hpp"
#include "engine/ui/text.hpp"
#include "gameplay/player/dragon_controller.hpp"
#include "gameplay/player/transformation.hpp"

namespace gameplay {

using engine::Vector3;

ROBOCITY_REGISTER(StreetKeeper, t) {
  t.Field("transformation", &StreetKeeper::transformation)
      .Field("notice", &StreetKeeper::notice)
      .Field("noticeSeconds", &StreetKeeper::noticeSeconds)
      .Field("stillFor", &StreetKeeper::stillFor)
      .Field("offStreetBy", &StreetKeeper::offStreetBy)
      .Field("offStreetHeight", &StreetKeeper::offStreetHeight)
      .Field("offStreetFor", &StreetKeeper::offStreetFor);
}

namespace {

constexpr float kStreetSearch = 300.0f;  // m around the body searched for a street point
constexpr float kMovedEnough = 1.0f;     // m that count as moving
constexpr float kHeldStick = 0.3f;       // stick deflection that counts as steering
constexpr float kStepBack = 4.0f;        // a body held in place goes back this far behind it
constexpr double kCheckEvery = 0.2;      // s between looks

float Flat(Vector3 v) {
  return std::sqrt(v.x * v.x + v.z * v.z);
}

bool InsideBuilding(Vector3 at) {
  for (engine::Collider* c : engine::Physics::OverlapSphere(
           at, 0.3f, engine::Physics::kAllLayers, engine::QueryTriggerInteraction::Ignore)) {
    if (IsBuilding(*c->gameObject())) return true;
  }
  return false;
}

}  // namespace

bool IsBuilding(const engine::GameObject& object) {
  const engine::Transform* parent = object.transform()->parent();
  return parent != nullptr && parent->gameObject()->name() == "Buildings";
}

engine::GameObject* StreetKeeper::BodyOut() const {
  const Transformation* t = transformation.Get();
  if (t == nullptr) return nullptr;
  if (engine::GameObject* robot = t->Robot.Get(); robot != nullptr && robot->activeInHierarchy()) {
    return robot;
  }
  for (const Transformed& vehicle : t->TransformedList) {
    engine::GameObject* go = vehicle.TransformedObj.Get();
    if (go != nullptr && go->activeInHierarchy()) return go;
  }
  return nullptr;
}

void StreetKeeper::Update() {
  const double now = engine::Time::time();
  if (notice && noticeUntil_ >= 0 && now >= noticeUntil_) {
    notice->gameObject()->SetActive(false);
    noticeUntil_ = -1;
  }
  if (engine::Time::timeScale() <= 0.0f || now < nextCheck_) return;
  // A few looks a second are enough to notice a dead end.
  nextCheck_ = now + kCheckEvery;
  engine::GameObject* body = BodyOut();
  auto mesh = engine::NavMesh::active();
  if (body == nullptr || !mesh) return;
  if (watched_ != body) {
    watched_ = body;
    offSince_ = stillSince_ = -1;
  }
  const Vector3 at = body->transform()->position();
  const auto* dragon = body->GetComponent<DragonController>();
  const bool flying = dragon != nullptr && dragon->inAir;

  if (!flying && InsideBuilding(at + Vector3::up() * 1.0f)) {
    PutBack(*body, at, "inside a building");
    return;
  }
  // Off the streets for a while (a jump or a tumble comes back by itself). Only the street
  // round the body is searched: no street point that near is off the streets too.
  Vector3 street;
  const bool near = mesh->SamplePosition(at, offStreetBy + offStreetHeight, street);
  const bool off = !flying && (!near || Flat(at - street) > offStreetBy ||
                               std::fabs(at.y - street.y) > offStreetHeight);
  if (!off) {
    offSince_ = -1;
  } else if (offSince_ < 0) {
    offSince_ = now;
  } else if (now - offSince_ > offStreetFor) {
    PutBack(*body, at, "off the streets");
    return;
  }
  // Steering and going nowhere.
  const bool steering = std::fabs(engine::Input::GetAxis("Horizontal")) > kHeldStick ||
                        std::fabs(engine::Input::GetAxis("Vertical")) > kHeldStick;
  if (!steering || (at - stillAt_).magnitude() > kMovedEnough) {
    stillAt_ = at;
    stillSince_ = steering ? now : -1;
  } else if (stillSince_ < 0) {
    stillSince_ = now;
  } else if (now - stillSince_ > stillFor) {
    PutBack(*body, at - body->transform()->forward() * kStepBack, "held in place");
  }
}

bool StreetKeeper::PutBack(engine::GameObject& body, Vector3 near, const std::string& why) {
  auto mesh = engine::NavMesh::active();
  Vector3 street;
  if (!mesh || !mesh->SamplePosition(near, kStreetSearch, street)) return false;
  // Cars stand on their wheels, a little above the road; the others on it.
  const float lift = body.GetComponent<DragonController>() != nullptr ||
                             (transformation && &body == transformation->Robot.Get())
                         ? 0.05f
                         : 1.0f;
  if (auto* rb = body.GetComponent<engine::Rigidbody>()) {
    rb->SetVelocity(Vector3::zero());
    rb->SetAngularVelocity(Vector3::zero());
    rb->MovePosition(street + Vector3::up() * lift);
  } else {
    body.transform()->SetPosition(street + Vector3::up() * lift);
  }
  // Upright again, facing the way it faced.
  const float yaw = body.transform()->eulerAngles().y;
  body.transform()->SetRotation(engine::Quaternion::Euler(0, yaw, 0));
  stillAt_ = street;
  stillSince_ = offSince_ = -1;
  engine::Debug::Log("StreetKeeper: " + body.name() + " back on the street (" + why + ")");
  Show("Back on the street");
  return true;
}

void StreetKeeper::Show(const std::string& text) {
  if (!notice) return;
  notice->text = text;
  notice->gameObject()->SetActive(true);
  noticeUntil_ = engine::Time::time() + noticeSeconds;
}

}  // namespace gameplay
