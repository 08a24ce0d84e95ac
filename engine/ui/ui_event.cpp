/*
 * Turns a call named in scene data into a method call on a component. Reading parses the JSON
 * object and, where the target's types are known, checks the method name and argument kind against
 * them; firing looks everything up again by name on the live object. The two lookups follow the
 * same rules in separate code, so a change to one must be repeated in the other. Problems found
 * while reading go back as error text, while those found on firing are logged and the call is
 * skipped.
 */
#include "engine/ui/ui_event.hpp"

#include "engine/core/game_object.hpp"
#include "engine/data/data_error.hpp"
#include "engine/platform/log.hpp"

namespace engine {
namespace {

// Walks up the base types, so a call that names a base type also reaches components derived from
// it.
bool HasTypeName(const ComponentType* type, std::string_view name) {
  for (; type != nullptr; type = type->base) {
    if (type->name == name) return true;
  }
  return false;
}

}  // namespace

void detail::InvokePersistentCall(const PersistentCall& call, const MethodArg& eventValue,
                                  const std::string& owner) {
  GameObject* target = call.target.Get();
  if (target == nullptr) {
    Debug::LogError(owner + ": the target of " + call.method + " is missing");
    return;
  }
  std::string_view typeName;
  std::string_view methodName = call.method;
  // Splits at the last dot: "MenuController.OnTapPause" gives the type "MenuController" and the
  // method "OnTapPause". With no dot the type stays empty and components of all types are tried.
  if (auto dot = call.method.rfind('.'); dot != std::string::npos) {
    typeName = std::string_view(call.method).substr(0, dot);
    methodName = std::string_view(call.method).substr(dot + 1);
  }
  Component* receiver = nullptr;
  const MethodEntry* method = nullptr;
  for (Component* component : target->GetAllComponents()) {
    if (!typeName.empty() && !HasTypeName(&component->type(), typeName)) continue;
    // A component without the method is passed over, but the first one that has it settles the
    // search, even if the argument turns out not to fit.
    method = component->type().FindMethod(methodName);
    if (method != nullptr) {
      receiver = component;
      break;
    }
  }
  if (receiver == nullptr) {
    Debug::LogError(owner + ": no method " + call.method + " on \"" + target->path() + "\"");
    return;
  }
  MethodArg argument = call.argument;
  // The binding's own argument wins over the event's value. With none given, a slider's 0.5 goes
  // to a float method, while a method without an argument runs without it.
  if (KindOf(argument) == ArgKind::None && method->arg != ArgKind::None) argument = eventValue;
  // Whole numbers in data serve float methods too.
  if (method->arg == ArgKind::Float && KindOf(argument) == ArgKind::Int) {
    // Must come before the kind comparison below. Only this direction converts: a float given to
    // an int method is refused.
    argument = static_cast<float>(std::get<int>(argument));
  }
  if (KindOf(argument) != method->arg) {
    Debug::LogError(owner + ": " + call.method + " takes " + ArgKindName(method->arg) +
                    ", the binding gives " + ArgKindName(KindOf(argument)));
    return;
  }
  // A throwing method is logged here, so the event's remaining calls still run.
  try {
    method->call(*receiver, argument);
  } catch (const std::exception& e) {
    Debug::LogError("Exception in " + receiver->typeName() + "." + std::string(methodName) + ": " +
                    e.what());
  }
}

namespace {

// Whether a method taking `takes` can be called with `given`, as InvokePersistentCall does.
bool Accepts(ArgKind takes, ArgKind given, ArgKind eventKind) {
  // With no argument given and a float event, a method taking nothing or a float is accepted, and
  // one taking an int is refused.
  if (given == ArgKind::None) given = takes == ArgKind::None ? ArgKind::None : eventKind;
  return takes == given || (takes == ArgKind::Float && given == ArgKind::Int);
}

}  // namespace

FieldError detail::CheckPersistentCall(const nlohmann::json& target, const PersistentCall& call,
                                       ArgKind eventKind, FieldContext& context) {
  // No error is returned when the target's types cannot be told; a bad name then shows up only
  // when the event fires.
  if (context.references == nullptr) return std::nullopt;
  auto types = context.references->TargetTypes(target);
  if (!types) return std::nullopt;
  std::string_view typeName;
  std::string_view methodName = call.method;
  if (auto dot = call.method.rfind('.'); dot != std::string::npos) {
    typeName = std::string_view(call.method).substr(0, dot);
    methodName = std::string_view(call.method).substr(dot + 1);
  }
  for (const ComponentType* type : *types) {
    if (!typeName.empty() && !HasTypeName(type, typeName)) continue;
    const MethodEntry* method = type->FindMethod(methodName);
    if (method == nullptr) continue;
    if (Accepts(method->arg, KindOf(call.argument), eventKind)) return std::nullopt;
    return call.method + " takes " + ArgKindName(method->arg) + ", the binding gives " +
           ArgKindName(KindOf(call.argument) == ArgKind::None ? eventKind : KindOf(call.argument));
  }
  return "no method " + call.method + " on " + target.dump();
}

FieldError FieldCodec<PersistentCall>::Read(const nlohmann::json& value, PersistentCall& out,
                                            FieldContext& context) {
  if (!value.is_object())
    return "expected {\"target\", \"method\", \"arg\"}, got " + JsonKind(value);
  PersistentCall call;
  for (const auto& [key, item] : value.items()) {
    if (key == "target") {
      if (auto error = FieldCodec<Ref<GameObject>>::Read(item, call.target, context)) {
        return "\"target\": " + *error;
      }
    } else if (key == "method") {
      if (!item.is_string() || item.get<std::string>().empty()) {
        return "\"method\": expected a method name";
      }
      call.method = item.get<std::string>();
    } else if (key == "arg") {
      // The integer test precedes the general number test, which integers would pass too: 1 stays
      // an int, 1.0 becomes a float.
      if (item.is_boolean()) {
        call.argument = item.get<bool>();
      } else if (item.is_number_integer()) {
        int whole = 0;
        if (auto error = FieldCodec<int>::Read(item, whole, context)) return "\"arg\": " + *error;
        call.argument = whole;
      } else if (item.is_number()) {
        call.argument = item.get<float>();
      } else if (item.is_string()) {
        call.argument = item.get<std::string>();
      } else {
        return "\"arg\": expected an integer, number, string or bool, got " + JsonKind(item);
      }
    } else {
      return "unknown key \"" + key + "\"";
    }
  }
  if (!value.contains("target") || !value.contains("method")) {
    return "a call needs a \"target\" and a \"method\"";
  }
  // Reached only when the whole object was valid, so a failed read leaves `out` as it was.
  out = std::move(call);
  return std::nullopt;
}

}  // namespace engine
