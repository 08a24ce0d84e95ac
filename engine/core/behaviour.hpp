// Behaviour: a component with the game's lifecycle calls, resumable routines and delayed calls.
//
// Lifecycle: Awake then OnEnable at once when an active object is created, loaded or first
// activated (a disabled behaviour gets Awake but not OnEnable/Start); Start once, before the
// first Update and at the latest before the end of the frame in which it became enabled;
// OnDisable/OnEnable on every change of effective activity; OnDestroy when it goes. Inactive
// objects get no calls. Anything thrown out of a call is logged as one error line
// ("Exception in <Type>.<Call>: <what>") and the frame goes on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/component_type.hpp"
#include "engine/core/routine.hpp"

namespace engine {

class Collider;
struct Collision;

class Behaviour : public Component {
 public:
  Behaviour() = default;
  // A copy keeps `enabled` and starts its life afresh: not awake, no routines, no delayed calls.
  Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}
  Behaviour& operator=(const Behaviour& other) {
    Component::operator=(other);
    return *this;
  }
  ~Behaviour() override;

  [[nodiscard]] bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  [[nodiscard]] bool isActiveAndEnabled() const;

  // Lifecycle calls. Public so the type table can tell which a type overrides; the engine is
  // the only caller.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  // The immediate-mode UI pass (once per frame headless).
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationQuit() {}
  // Physics contacts, after the physics step that found them: Enter in the first step two
  // colliders touch, Stay in every later one, Exit in the first step they no longer do. The
  // collision and the other collider are valid during the call only.
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnCollisionStay(const Collision& collision) {}
  virtual void OnCollisionExit(const Collision& collision) {}
  virtual void OnTriggerEnter(Collider* other) {}
  virtual void OnTriggerStay(Collider* other) {}
  virtual void OnTriggerExit(Collider* other) {}

  // Runs the routine at once up to its first wait; an inactive object starts nothing (error line).
  // `name` appears in the error line when the routine throws.
  Coroutine StartCoroutine(Routine routine, std::string_view name = "Coroutine");
  void StopCoroutine(Coroutine routine);
  void StopAllCoroutines();

  // Calls the registered no-argument method `methodName` after `delay` seconds of game time
  // (and every `rate` seconds after that). Delayed calls go on while the object is inactive or
  // the behaviour disabled, and end with the object. An unknown name is an error line.
  void Invoke(std::string_view methodName, float delay);
  void InvokeRepeating(std::string_view methodName, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(std::string_view methodName);
  [[nodiscard]] bool IsInvoking() const;
  [[nodiscard]] bool IsInvoking(std::string_view methodName) const;

 private:
  friend class detail::World;

  bool enabled_ = true;
  // Engine bookkeeping, never copied.
  bool awoken_ = false;
  bool live_ = false;  // OnEnable ran and OnDisable has not since
  bool started_ = false;
  bool startQueued_ = false;
  std::int32_t phaseSlot_[kBehaviourPhaseCount] = {-1, -1, -1, -1};
  std::vector<std::uint32_t> routines_;
  std::vector<std::uint32_t> invokes_;
};

}  // namespace engine
