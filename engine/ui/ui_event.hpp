// UiEvent: what a button press or a slider change calls. Persistent calls come from scene data
// ({"target": "Canvas/Menu", "method": "MenuController.OnTapPause", "arg": 1}) and are looked up
// by name in the method registry when the event fires; listeners are added from code. Persistent
// calls run first, in data order, then listeners in the order they were added.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component_type.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/ref.hpp"

namespace engine {

class GameObject;

struct PersistentCall {
  Ref<GameObject> target;
  // "Type.Method" calls the method on the target's first component of that type; "Method" on its
  // first component that has one.
  std::string method;
  // The fixed argument; none means the event's own value (a slider's) for a one-float method.
  MethodArg argument;
};

namespace detail {
// Calls one persistent call; an unknown target, method or argument kind is an error line naming
// `owner` (e.g. "Button Canvas/Ok"), and a throwing method is an error line too.
void InvokePersistentCall(const PersistentCall& call, const MethodArg& eventValue,
                          const std::string& owner);
// Checks, while a file is read, that the call's target has the method and that the method takes
// the call's argument (or, with none, the event's value of kind `eventKind`).
FieldError CheckPersistentCall(const nlohmann::json& target, const PersistentCall& call,
                               ArgKind eventKind, FieldContext& context);
}  // namespace detail

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  std::vector<PersistentCall> persistentCalls;

  // Returns an id for RemoveListener.
  int AddListener(Listener listener) {
    int id = nextId_++;
    listeners_.emplace(id, std::move(listener));
    return id;
  }
  void RemoveListener(int id) { listeners_.erase(id); }
  void RemoveAllListeners() { listeners_.clear(); }
  [[nodiscard]] int listenerCount() const { return static_cast<int>(listeners_.size()); }

  // `owner` names the component in error lines.
  void Invoke(const std::string& owner, Args... args) const {
    MethodArg eventValue;
    if constexpr (sizeof...(Args) == 1) eventValue = MethodArg(args...);
    for (const PersistentCall& call : persistentCalls) {
      detail::InvokePersistentCall(call, eventValue, owner);
    }
    // A copy: a listener may add or remove listeners.
    auto listeners = listeners_;
    for (auto& [id, listener] : listeners) listener(args...);
  }

 private:
  std::map<int, Listener> listeners_;
  int nextId_ = 1;
};

// {"target": PATH, "method": "Type.Method", "arg": VALUE}; the argument's JSON type picks its
// kind (integer, number, string, bool).
template <>
struct FieldCodec<PersistentCall> {
  static FieldError Read(const nlohmann::json& value, PersistentCall& out, FieldContext& context);
};

// A JSON array of persistent calls (events carry no value or a float one).
template <class... Args>
struct FieldCodec<UiEvent<Args...>> {
  static FieldError Read(const nlohmann::json& value, UiEvent<Args...>& out,
                         FieldContext& context) {
    std::vector<PersistentCall> calls;
    if (auto error = FieldCodec<std::vector<PersistentCall>>::Read(value, calls, context)) {
      return error;
    }
    constexpr ArgKind kEventKind = sizeof...(Args) == 0 ? ArgKind::None : ArgKind::Float;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (auto error =
              detail::CheckPersistentCall(value[i]["target"], calls[i], kEventKind, context)) {
        return "item " + std::to_string(i) + ": " + *error;
      }
    }
    out.persistentCalls = std::move(calls);
    return std::nullopt;
  }
};

}  // namespace engine
