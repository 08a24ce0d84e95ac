/*
 * Passes a behaviour's enabling, routines and delayed calls on to the one world, which as a friend
 * can reach the private state in each behaviour. Little is decided here beyond whether a behaviour
 * is active and whether a routine is its own. The detail functions hand the world a coroutine
 * handle with its ticket and what it waits for.
 */
#include "engine/core/behaviour.hpp"

#include "engine/core/world.hpp"

namespace engine {

using detail::TheWorld;

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled) {
  // enabled_ isn't written here: the change has to pass through the world, so that OnEnable and
  // OnDisable can follow from it.
  TheWorld().SetEnabled(this, enabled);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject() != nullptr && gameObject()->activeInHierarchy();
}

Coroutine Behaviour::StartCoroutine(Routine routine, std::string_view name) {
  return TheWorld().StartRoutine(this, std::move(routine), name);
}

void Behaviour::StopCoroutine(Coroutine routine) {
  // A routine of another behaviour isn't in this list, so stopping it from here does nothing. The
  // loop ends right after the stop, as the world may change routines_.
  for (std::uint32_t index : routines_) {
    if (index == routine.index) {
      TheWorld().StopRoutine(routine);
      return;
    }
  }
}

void Behaviour::StopAllCoroutines() {
  TheWorld().StopAllRoutines(this);
}

void Behaviour::Invoke(std::string_view methodName, float delay) {
  TheWorld().Invoke(this, methodName, delay, 0.0f, false);
}

void Behaviour::InvokeRepeating(std::string_view methodName, float delay, float rate) {
  TheWorld().Invoke(this, methodName, delay, rate, true);
}

void Behaviour::CancelInvoke() {
  // The flag true means every delayed call, whatever its name.
  TheWorld().CancelInvoke(this, {}, true);
}

void Behaviour::CancelInvoke(std::string_view methodName) {
  TheWorld().CancelInvoke(this, methodName, false);
}

bool Behaviour::IsInvoking() const {
  return TheWorld().IsInvoking(this, {}, true);
}

bool Behaviour::IsInvoking(std::string_view methodName) const {
  return TheWorld().IsInvoking(this, methodName, false);
}

bool Coroutine::IsRunning() const {
  return TheWorld().RoutineRunning(*this);
}

namespace detail {
void WaitNextFrame(RoutineTicket ticket, std::coroutine_handle<> leaf) {
  TheWorld().WaitNextFrame(ticket, leaf);
}
void WaitEndOfFrame(RoutineTicket ticket, std::coroutine_handle<> leaf) {
  TheWorld().WaitEndOfFrame(ticket, leaf);
}
void WaitGameSeconds(RoutineTicket ticket, std::coroutine_handle<> leaf, double seconds) {
  // The last argument chooses the clock: false for game time, true for real time.
  TheWorld().WaitSeconds(ticket, leaf, seconds, false);
}
void WaitRealSeconds(RoutineTicket ticket, std::coroutine_handle<> leaf, double seconds) {
  TheWorld().WaitSeconds(ticket, leaf, seconds, true);
}
void WaitPredicate(RoutineTicket ticket, std::coroutine_handle<> leaf,
                   std::function<bool()> until) {
  TheWorld().WaitPredicate(ticket, leaf, std::move(until));
}
void WaitOperation(RoutineTicket ticket, std::coroutine_handle<> leaf,
                   std::shared_ptr<AsyncOperation> operation) {
  TheWorld().WaitOperation(ticket, leaf, std::move(operation));
}
}  // namespace detail

}  // namespace engine
