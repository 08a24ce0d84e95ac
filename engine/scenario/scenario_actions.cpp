// The scenario's built-in actions: input, log expectations, and (with the object model) clicks,
// method calls and object and scene expectations.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/data/data_error.hpp"
#include "engine/input/input.hpp"
#include "engine/input/modal.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/wall_clock.hpp"
#include "engine/platform/window.hpp"
#include "engine/scenario/scenario.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_renderer.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/text.hpp"

namespace engine {
namespace {

// A text of the step or the scene in a message: quoted, and cut as every quoted value is.
std::string Quoted(std::string_view text) {
  return "\"" + TextExcerpt(text) + "\"";
}

// Returns the JSON string or fails the step with `what` in the message. Call reads its keys with
// value() and a null default, so a missing "method" and one that is a number give the same
// message, "method must be a string".
std::string TextOf(const nlohmann::json& value, const char* what) {
  if (!value.is_string()) throw ScenarioFailure(std::string(what) + " must be a string");
  return value.get<std::string>();
}

// {"name": N, "down": bool} holds or releases; a plain name is a tap (down, then up a frame
// later).
void FeedControl(const nlohmann::json& argument, void (*press)(std::string_view),
                 void (*release)(std::string_view)) {
  // A plain string is the tap form. Press and release are both called within this one step, in
  // this order, so the frame between them is not made here but is left to Input.
  if (argument.is_string()) {
    press(argument.get<std::string>());
    release(argument.get<std::string>());
    return;
  }
  // The object form needs an explicit boolean, so {"name": "Fire"} alone is refused rather than
  // read as a tap. With "down": true no release is sent from here, so letting go takes a later
  // step with "down": false.
  if (!argument.is_object() || !argument.contains("name") || !argument.contains("down") ||
      !argument["down"].is_boolean()) {
    throw ScenarioFailure("expected a name or {\"name\": ..., \"down\": true|false}");
  }
  std::string name = TextOf(argument["name"], "name");
  (argument["down"].get<bool>() ? press : release)(name);
}

// An object by path from a root of any loaded scene (the surviving one included), active or not,
// so a step can say an object is there but inactive.
GameObject* FindByPath(const std::string& path) {
  // `rest` and `rootName` are views into `path`, so they hold just as long as the caller's string
  // does. One leading slash is dropped, which makes "/Canvas/Ok" and "Canvas/Ok" the same path.
  std::string_view rest = path;
  if (rest.starts_with('/')) rest.remove_prefix(1);
  auto slash = rest.find('/');
  // With no slash, `slash` is npos and substr(0, npos) gives the whole text, so a bare name such
  // as "Canvas" is matched against the roots themselves.
  std::string_view rootName = rest.substr(0, slash);
  std::vector<Scene> scenes = Scenes::Loaded();
  // The surviving scene is appended last, so when a loaded scene and the surviving one both hold a
  // match, the one in the loaded scene is returned.
  scenes.push_back(Scenes::Persistent());
  for (const Scene& scene : scenes) {
    for (GameObject* root : scene.GetRootGameObjects()) {
      if (root->name() != rootName) continue;
      if (slash == std::string_view::npos) return root;
      // For "Canvas/Panel/Ok" the root must be named "Canvas" and its transform is searched for
      // "Panel/Ok". A root without that child does not end the search: several roots may share a
      // name, and the next one with it is tried.
      if (Transform* found = root->transform()->Find(rest.substr(slash + 1))) {
        return found->gameObject();
      }
    }
  }
  return nullptr;
}

// FindByPath for steps that can't go on without the object: a missing one fails the step, so
// callers use the reference without a null check. An inactive object is returned too, so callers
// that need an active one test that themselves.
GameObject& Require(const std::string& path) {
  GameObject* object = FindByPath(path);
  if (object == nullptr) throw ScenarioFailure("no object " + Quoted(path));
  return *object;
}

void Click(const ScenarioStep& step, Scenario&) {
  std::string path = TextOf(step.argument, "click");
  GameObject& object = Require(path);
  auto* button = object.GetComponent<Button>();
  if (button == nullptr) throw ScenarioFailure(Quoted(path) + " has no Button");
  // Tested before the two ways of clicking part, so an inactive button fails the step both in a
  // window and without one.
  if (!object.activeInHierarchy())
    throw ScenarioFailure("button " + Quoted(path) + " is not active");
  // In a window the click is a real pointer press and release at the button's rectangle, so
  // whatever covers the button takes it, and a disabled button takes none.
  if (auto screen = EventSystem::screen()) {
    // The rectangle is worked out from the current screen size when the step runs, so it follows
    // the layout of that moment. No placement means there is no spot to press, and the step fails
    // instead of clicking somewhere else.
    auto placement = CanvasRenderer::Locate(object, *screen);
    if (!placement) throw ScenarioFailure("button " + Quoted(path) + " is not on an active canvas");
    Rect r = placement->rect;
    // The click goes to the centre: a rectangle at (100, 50) measuring 200 by 40 is pressed at
    // (200, 70). The step ends once the click is queued and does not check that the button took
    // it, so a script proves the effect with a later "expect".
    EventSystem::QueueClick({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    return;
  }
  // Without a screen no pointer event is sent, so the conditions that would keep a real click from
  // the button are tested by hand here, each with its own message.
  if (!button->enabled()) throw ScenarioFailure("button " + Quoted(path) + " is disabled");
  if (!button->interactable) {
    throw ScenarioFailure("button " + Quoted(path) + " is not interactable");
  }
  // Button::Click below is called directly and passes through no hit testing, so an overlay lying
  // over the button has to be asked about explicitly.
  if (Modal::Blocks(&object)) {
    throw ScenarioFailure("button " + Quoted(path) + " is covered by a full-screen overlay");
  }
  button->Click();
}

// Climbs from the type through its bases, so a step may name a base type and still reach a
// component of a derived one. Names are compared exactly, and a null type ends the climb.
bool HasTypeName(const ComponentType* type, std::string_view name) {
  for (; type != nullptr; type = type->base) {
    if (type->name == name) return true;
  }
  return false;
}

MethodArg ArgumentOf(const ScenarioStep& step) {
  // No "arg" gives a default-built MethodArg, which Call then compares with what the method takes.
  // An explicit "arg": null is not the same: it is present, matches none of the kinds below and
  // fails the step.
  if (!step.source.contains("arg")) return {};
  const nlohmann::json& arg = step.source["arg"];
  if (arg.is_boolean()) return arg.get<bool>();
  // Integers must be tested before numbers, because is_number() is true for integers as well. In
  // this order 3 becomes an int and 3.5 a float; the other way round no argument would arrive as
  // an int.
  if (arg.is_number_integer()) return ReadInteger<int>(arg, "", "arg");
  if (arg.is_number()) return arg.get<float>();
  if (arg.is_string()) return arg.get<std::string>();
  throw ScenarioFailure("\"arg\" must be an integer, number, string or bool");
}

// "Type.Method" on the first live component of Type, or {"object": path, "method": "Type.Method"}
// on a component of that object.
void Call(const ScenarioStep& step, Scenario&) {
  std::string method;
  std::string objectPath;
  if (step.argument.is_object()) {
    // In the object form both keys are required, since a missing one arrives as null and is
    // refused by TextOf.
    objectPath = TextOf(step.argument.value("object", nlohmann::json()), "object");
    method = TextOf(step.argument.value("method", nlohmann::json()), "method");
  } else {
    method = TextOf(step.argument, "call");
  }
  // Splits at the last dot, so "A.B.Run" means method "Run" on type "A.B". "Run", ".Run" and "A."
  // are refused, which leaves both parts non-empty below.
  auto dot = method.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == method.size()) {
    throw ScenarioFailure("name the method as Type.Method, not " + Quoted(method));
  }
  std::string typeName = method.substr(0, dot);
  std::string methodName = method.substr(dot + 1);
  std::vector<Component*> candidates;
  // The candidates are either the components of the one named object or those found across the
  // whole object model. An object path that finds nothing fails in Require, before any type is
  // compared.
  if (!objectPath.empty()) {
    candidates = Require(objectPath).GetAllComponents();
  } else {
    candidates = Object::FindObjectsOfType<Component>();
  }
  Component* receiver = nullptr;
  for (Component* component : candidates) {
    if (HasTypeName(&component->type(), typeName)) {
      // The first match is final. If it lacks the method or takes another kind of argument, the
      // step fails and later candidates are not tried; naming the object narrows the choice.
      receiver = component;
      break;
    }
  }
  if (receiver == nullptr) {
    throw ScenarioFailure("no live " + typeName +
                          (objectPath.empty() ? "" : " on " + Quoted(objectPath)));
  }
  // The lookup starts from the receiver's own type, which may be derived from the type the step
  // named.
  const MethodEntry* entry = receiver->type().FindMethod(methodName);
  if (entry == nullptr) throw ScenarioFailure(typeName + " has no method " + methodName);
  MethodArg argument = ArgumentOf(step);
  // JSON authors write 2 where a method takes a float, so an int is widened to 2.0f here. Nothing
  // converts the other way: 2.5 for a method that takes an int fails the kind check below.
  if (entry->arg == ArgKind::Float && KindOf(argument) == ArgKind::Int) {
    argument = static_cast<float>(std::get<int>(argument));
  }
  // The kinds must agree before the call, because the entry is invoked through one common
  // signature that carries the argument as a MethodArg. This also catches an argument left out, or
  // one given to a method that takes none.
  if (KindOf(argument) != entry->arg) {
    throw ScenarioFailure(method + " takes " + ArgKindName(entry->arg) + ", the step gives " +
                          ArgKindName(KindOf(argument)));
  }
  entry->call(*receiver, argument);
}

void ExpectScene(const nlohmann::json& expect, Scenario&) {
  Scene active = Scenes::GetActive();
  std::string name = active.IsValid() ? active.name() : "";
  const nlohmann::json& wanted = expect["scene"];
  // The JSON type picks the comparison: 2 is checked against the build index, "2" against the
  // scene's name.
  if (wanted.is_number_integer()) {
    // Without a valid active scene the index stands at -1, and buildIndex() is not asked of an
    // invalid scene.
    int index = active.IsValid() ? active.buildIndex() : -1;
    if (index != ReadInteger<int>(wanted, "", "scene")) {
      throw ScenarioFailure("active scene is " + Quoted(name) + " (build index " +
                            std::to_string(index) + "), not build index " + JsonExcerpt(wanted));
    }
    return;
  }
  std::string text = TextOf(wanted, "scene");
  if (name != text) {
    throw ScenarioFailure("active scene is " + Quoted(name) + ", not " + Quoted(text));
  }
}

void ExpectActive(const nlohmann::json& expect, Scenario&) {
  std::string path = TextOf(expect["active"], "active");
  // A missing object fails too, but in Require with "no object", so the message tells absence from
  // inactivity.
  if (!Require(path).activeInHierarchy()) throw ScenarioFailure(Quoted(path) + " is inactive");
}

void ExpectInactive(const nlohmann::json& expect, Scenario&) {
  std::string path = TextOf(expect["inactive"], "inactive");
  // Uses FindByPath rather than Require because an object that is not there counts as inactive. A
  // mistyped path therefore passes this check.
  GameObject* object = FindByPath(path);
  if (object != nullptr && object->activeInHierarchy()) {
    throw ScenarioFailure(Quoted(path) + " is active");
  }
}

void ExpectText(const nlohmann::json& expect, Scenario&) {
  std::string path = TextOf(expect["text"], "text");
  auto* label = Require(path).GetComponent<engine::Text>();
  if (label == nullptr) throw ScenarioFailure(Quoted(path) + " has no Text");
  // "equals" is looked at first, so when both keys are given "contains" is ignored. Both compare
  // the label's stored text exactly, with case and spaces counting.
  if (expect.contains("equals")) {
    std::string wanted = TextOf(expect["equals"], "equals");
    if (label->text != wanted) {
      throw ScenarioFailure("text of " + Quoted(path) + " is " + Quoted(label->text) + ", not " +
                            Quoted(wanted));
    }
  } else if (expect.contains("contains")) {
    std::string part = TextOf(expect["contains"], "contains");
    if (label->text.find(part) == std::string::npos) {
      throw ScenarioFailure("text of " + Quoted(path) + " is " + Quoted(label->text) +
                            ", which does not contain " + Quoted(part));
    }
  } else {
    throw ScenarioFailure("a text check needs \"equals\" or \"contains\"");
  }
}

// {"position": PATH, "near": [x, y, z], "within": R} or ... "beyond": R: how far the object is
// from a point (a car that drove off, a walker that arrived).
void ExpectPosition(const nlohmann::json& expect, Scenario&) {
  std::string path = TextOf(expect["position"], "position");
  // value() returns a copy, and binding it to a const reference keeps that temporary alive until
  // the function ends. The `describe` lambda below captures it by reference and relies on this.
  const nlohmann::json& near = expect.value("near", nlohmann::json());
  if (!near.is_array() || near.size() != 3 || !near[0].is_number() || !near[1].is_number() ||
      !near[2].is_number()) {
    throw ScenarioFailure("a position check needs \"near\": [x, y, z]");
  }
  const Vector3 point(near[0].get<float>(), near[1].get<float>(), near[2].get<float>());
  const Vector3 at = Require(path).transform()->position();
  const float distance = Vector3::Distance(at, point);
  auto describe = [&] {
    return Quoted(path) + " is at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
           std::to_string(at.z) + "), " + std::to_string(distance) + " from " + JsonExcerpt(near);
  };
  // The limit itself belongs to "within". An object at the origin is 5 from [3, 4, 0], so
  // "within": 5 passes and "beyond": 5 fails. When both are numbers, "within" decides alone.
  if (expect.contains("within") && expect["within"].is_number()) {
    if (distance > expect["within"].get<float>()) {
      throw ScenarioFailure(describe() + ", not within " + JsonExcerpt(expect["within"]));
    }
  } else if (expect.contains("beyond") && expect["beyond"].is_number()) {
    if (distance <= expect["beyond"].get<float>()) {
      throw ScenarioFailure(describe() + ", not beyond " + JsonExcerpt(expect["beyond"]));
    }
  } else {
    throw ScenarioFailure("a position check needs \"within\": R or \"beyond\": R");
  }
}

// {"tagged": TAG}: an active object carries the tag; with "near": TAG2 (or [x, y, z]) and
// "closer_than": R, one of them stands closer than R to an active object tagged TAG2 (or the
// point): an opponent that has come up to the player.
void ExpectTagged(const nlohmann::json& expect, Scenario&) {
  const std::string tag = TextOf(expect["tagged"], "tagged");
  // The list is fetched once and serves both forms of the check. It may be empty here: the plain
  // form fails at once, the distance form further down with a message of its own.
  const std::vector<GameObject*> tagged = GameObject::FindGameObjectsWithTag(tag);
  if (!expect.contains("near")) {
    if (tagged.empty()) throw ScenarioFailure("no active object tagged " + Quoted(tag));
    return;
  }
  const nlohmann::json& near = expect["near"];
  const nlohmann::json& closer = expect.value("closer_than", nlohmann::json());
  if (!closer.is_number())
    throw ScenarioFailure("a tagged check with \"near\" needs \"closer_than\": R");
  // Both forms of "near" are turned into a list of points, so a single distance loop serves them:
  // a tag gives one point for each object found, [x, y, z] gives exactly one.
  std::vector<Vector3> points;
  std::string where;
  if (near.is_string()) {
    where = "an active object tagged " + JsonExcerpt(near);
    for (GameObject* other : GameObject::FindGameObjectsWithTag(near.get<std::string>()))
      points.push_back(other->transform()->position());
  } else if (near.is_array() && near.size() == 3 && near[0].is_number() && near[1].is_number() &&
             near[2].is_number()) {
    where = JsonExcerpt(near);
    points.emplace_back(near[0].get<float>(), near[1].get<float>(), near[2].get<float>());
  } else {
    throw ScenarioFailure("\"near\" takes a tag or [x, y, z]");
  }
  // Starts at infinity so that an empty `tagged` or `points` leaves it there and the check fails.
  // With pairs 7 and 4 apart it ends at 4, which passes for "closer_than": 5.
  float nearest = INFINITY;
  for (GameObject* object : tagged) {
    for (const Vector3& point : points)
      nearest = std::min(nearest, Vector3::Distance(object->transform()->position(), point));
  }
  // Strictly closer: a nearest distance of exactly R fails.
  if (nearest < closer.get<float>()) return;
  // With one of the lists empty there is no distance to report, so the message says which side was
  // missing instead of printing infinity.
  throw ScenarioFailure("no active object tagged " + Quoted(tag) + " closer than " +
                        JsonExcerpt(closer) + " to " + where +
                        (tagged.empty() || points.empty()
                             ? std::string(tagged.empty() ? " (none tagged)" : " (none there)")
                             : " (nearest " + std::to_string(nearest) + ")"));
}

void ExpectLog(const nlohmann::json& expect, Scenario& scenario) {
  // Looks at everything collected since Scenario::Begin, so a line logged long before this step
  // still satisfies it. It has to equal the whole line; "log_contains" takes a part of one.
  std::string text = TextOf(expect["log"], "log");
  if (!scenario.log().Contains(text)) throw ScenarioFailure("no log line " + Quoted(text));
}

void ExpectLogContains(const nlohmann::json& expect, Scenario& scenario) {
  std::string part = TextOf(expect["log_contains"], "log_contains");
  if (!scenario.log().ContainsPart(part)) {
    throw ScenarioFailure("no log line containing " + Quoted(part));
  }
}

// "pause" and "resume" send the application's pause notification; a wall-clock "H:M:S" fixes
// the time of day first (the app services measure pauses in wall time), and "pause": false
// resumes.
void SendPause(const ScenarioStep& step, bool pausing) {
  const nlohmann::json& a = step.argument;
  // `pausing` arrives as true from "pause" and false from "resume". A time string leaves it as it
  // is and only sets the clock, which must happen before ApplicationPause below so that listeners
  // measuring wall time read the new time.
  if (a.is_string()) {
    auto at = WallClock::ParseTimeOfDay(a.get<std::string>());
    if (!at) {
      throw ScenarioFailure("expected a wall-clock time \"H:M:S\", got " +
                            Quoted(a.get<std::string>()));
    }
    WallClock::FixTimeOfDay(at->hour, at->minute, at->second);
  } else if (a.is_boolean()) {
    // "pause": false turns into a resume here, while "resume": false is refused, because it would
    // have to mean a pause. A null argument keeps the direction of the action's name.
    if (pausing) {
      pausing = a.get<bool>();
    } else if (!a.get<bool>()) {
      throw ScenarioFailure("resume takes true or a wall-clock time \"H:M:S\"");
    }
  } else if (!a.is_null()) {
    throw ScenarioFailure(step.action + " takes true, false or a wall-clock time \"H:M:S\"");
  }
  Engine::ApplicationPause(pausing);
}

// {"id": N, "position": [x, y]} lands finger N there (or moves it), {"id": N, "down": false} lifts
// it; "canvas": [x, y] instead of "position" gives the point in units of the reference canvas
// (what recordings keep). In a window the finger is a real touch event through the window's
// input.
void Finger(const ScenarioStep& step, Scenario&) {
  const nlohmann::json& a = step.argument;
  if (!a.is_object() || !a.contains("id") || !a["id"].is_number_integer()) {
    throw ScenarioFailure(
        "expected {\"id\": N, \"position\": [x, y]} or {\"id\": N, \"down\": false}");
  }
  const int id = ReadInteger<int>(a["id"], "", "id");
  std::optional<Vector2> position;
  // "canvas" takes precedence when both keys are present. Either key means the finger is down, and
  // "down" is then not read.
  const bool canvas = a.contains("canvas");
  if (canvas || a.contains("position")) {
    const nlohmann::json& p = canvas ? a["canvas"] : a["position"];
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
      throw ScenarioFailure("finger position must be [x, y]");
    }
    position = Vector2(p[0].get<float>(), p[1].get<float>());
    // Canvas units are scaled to pixels when there is a screen: with a factor of 1.5, [100, 200]
    // becomes (150, 300). Without a screen the numbers go on unscaled.
    if (auto screen = EventSystem::screen(); canvas && screen) {
      *position = *position * Canvas::DefaultScaleFor(Vector2(static_cast<float>(screen->width),
                                                              static_cast<float>(screen->height)));
    }
  } else if (a.value("down", true)) {
    throw ScenarioFailure("a finger needs a \"position\", or \"down\": false to lift it");
  }
  if (Window* window = Window::current()) {
    PixelSize size = window->drawableSize();
    SDL_Event event{};
    // Having a position or not decides the event. A finger that moves is sent as another
    // SDL_FINGERDOWN with the same id, not as a motion event.
    event.type = position ? SDL_FINGERDOWN : SDL_FINGERUP;
    event.tfinger.fingerId = id;
    // SDL gives touch positions as fractions of the window with y running down from the top, while
    // the step's y runs up from the bottom. In a 1280 by 720 window, (320, 180) becomes 0.25 and
    // 0.75. The size test keeps a window without area from causing a division by zero.
    if (position && size.width > 0 && size.height > 0) {
      event.tfinger.x = position->x / static_cast<float>(size.width);
      event.tfinger.y = 1.0f - position->y / static_cast<float>(size.height);
    }
    // A negative result is SDL's error. Zero means an event filter dropped the event, and that
    // does not fail the step.
    if (SDL_PushEvent(&event) < 0) {
      throw ScenarioFailure(std::string("touch event not delivered: ") + SDL_GetError());
    }
    return;
  }
  // With no window the position goes straight to Input, without being turned into fractions or
  // flipped.
  position ? Input::SetTouch(id, *position) : Input::EndTouch(id);
}

}  // namespace

void RegisterScenarioSteps() {
  // RegisterAction throws when a name is taken, so without this flag a second call would end in
  // std::logic_error at "expect".
  static bool registered = false;
  if (registered) return;
  registered = true;
  // "expect" and "await" share RunExpect, which holds no waiting of its own. What sets them apart
  // is how Scenario treats a check that has not passed yet.
  Scenario::RegisterAction("expect", "run the checks named in the object (see \"expect ...\")",
                           Scenario::RunExpect);
  Scenario::RegisterAction(
      "await",
      "{\"within\": S, CHECK...}: hold the later steps until the checks pass, for up to S seconds",
      Scenario::RunExpect);
  Scenario::RegisterAction("axis", "{\"name\": AXIS, \"value\": V}: set a named input axis",
                           [](const ScenarioStep& step, Scenario&) {
                             const nlohmann::json& a = step.argument;
                             if (!a.is_object() || !a.contains("name") || !a.contains("value") ||
                                 !a["value"].is_number()) {
                               throw ScenarioFailure("expected {\"name\": ..., \"value\": number}");
                             }
                             Input::SetAxis(TextOf(a["name"], "name"), a["value"].get<float>());
                           });
  Scenario::RegisterAction("button",
                           "NAME (a tap) or {\"name\": NAME, \"down\": BOOL}: a named button",
                           [](const ScenarioStep& step, Scenario&) {
                             FeedControl(step.argument, Input::PressButton, Input::ReleaseButton);
                           });
  Scenario::RegisterAction("key", "NAME (a tap) or {\"name\": NAME, \"down\": BOOL}: a key",
                           [](const ScenarioStep& step, Scenario&) {
                             FeedControl(step.argument, Input::PressKey, Input::ReleaseKey);
                           });
  // The touch carries no position; that comes from "pointer". For equal times the file order
  // counts, so "pointer" should stand before "touch": true for the press to land at the new place.
  Scenario::RegisterAction("touch", "true|false: first touch (mouse button 0) down or lifted",
                           [](const ScenarioStep& step, Scenario&) {
                             const nlohmann::json& a = step.argument;
                             if (!a.is_boolean()) {
                               throw ScenarioFailure("expected true (touch down) or false (lift)");
                             }
                             a.get<bool>() ? Input::PressMouseButton(0)
                                           : Input::ReleaseMouseButton(0);
                           });
  Scenario::RegisterAction("finger",
                           "{\"id\": N, \"position\": [x, y]} (pixels; or \"canvas\": [x, y] in "
                           "canvas units) lands or moves finger N, {\"id\": N, \"down\": false} "
                           "lifts it (in a window: touch events)",
                           Finger);
  Scenario::RegisterAction(
      "pointer", "[x, y]: pointer position in screen pixels",
      [](const ScenarioStep& step, Scenario&) {
        const nlohmann::json& a = step.argument;
        if (!a.is_array() || a.size() != 2 || !a[0].is_number() || !a[1].is_number()) {
          throw ScenarioFailure("expected [x, y] in screen pixels");
        }
        // The position is two-dimensional, and z is filled with 0 because Input takes a Vector3.
        Input::SetMousePosition(Vector3(a[0].get<float>(), a[1].get<float>(), 0.0f));
      });
  Scenario::RegisterAction("click",
                           "PATH: press the active, interactable button at PATH (in a window: a "
                           "pointer press and release at its rectangle)",
                           Click);
  Scenario::RegisterAction(
      "call",
      "\"Type.Method\" or {\"object\": PATH, \"method\": \"Type.Method\"}, \"arg\": V: call "
      "a registered method",
      Call);
  Scenario::RegisterAction(
      "now", "\"YYYY-MM-DDTHH:MM:SS\": fix the wall clock's local date and time",
      [](const ScenarioStep& step, Scenario&) {
        const std::string text = TextOf(step.argument, "now");
        // Parsed in full before the clock is touched, so a malformed text fails the step and
        // leaves the time as it was.
        auto at = WallClock::ParseDateTime(text);
        if (!at) throw ScenarioFailure("expected a local date and time, got " + Quoted(text));
        WallClock::Fix(*at);
      });
  Scenario::RegisterAction("pause", "true|false|\"H:M:S\": application pause (false resumes)",
                           [](const ScenarioStep& step, Scenario&) { SendPause(step, true); });
  Scenario::RegisterAction("resume", "true|\"H:M:S\": application resume",
                           [](const ScenarioStep& step, Scenario&) { SendPause(step, false); });
  // The platform may change mid-run: a phone loses its connection, a test plays as Android.
  Scenario::RegisterAction(
      "reachability", "\"none\"|\"carrier\"|\"lan\": internet reachability from now on",
      [](const ScenarioStep& step, Scenario&) {
        // The parser's empty result marks an unknown word, which fails the step before the
        // application's setting changes. The "platform" step below works the same way.
        auto reachability = ParseNetworkReachability(TextOf(step.argument, "reachability"));
        if (!reachability) throw ScenarioFailure("expected \"none\", \"carrier\" or \"lan\"");
        Application::SetInternetReachability(*reachability);
      });
  Scenario::RegisterAction(
      "platform", "\"android\"|\"ios\"|\"other\": the platform the game runs on",
      [](const ScenarioStep& step, Scenario&) {
        auto platform = ParseRuntimePlatform(TextOf(step.argument, "platform"));
        if (!platform) {
          throw ScenarioFailure("expected \"android\", \"ios\" or \"other\"");
        }
        Application::SetPlatform(*platform);
      });
  Scenario::RegisterAction("quit", "true: quit the application",
                           [](const ScenarioStep&, Scenario&) { Engine::ApplicationQuit(); });
  // Each key here is the one its check reads back from the expect object, so renaming a kind means
  // changing the function too. Under "await" a check can run many times before it passes, so it
  // should just read state and throw while unmet.
  Scenario::RegisterExpectation("scene", "NAME|INDEX: the active scene", ExpectScene);
  Scenario::RegisterExpectation("active", "PATH: the object is active in the hierarchy",
                                ExpectActive);
  Scenario::RegisterExpectation("inactive", "PATH: the object is missing or inactive",
                                ExpectInactive);
  Scenario::RegisterExpectation(
      "text", "PATH with \"equals\": T or \"contains\": T: the object's Text", ExpectText);
  Scenario::RegisterExpectation("log", "TEXT: a log line equal to TEXT since the start", ExpectLog);
  Scenario::RegisterExpectation(
      "position",
      "PATH with \"near\": [x, y, z] and \"within\": R or \"beyond\": R: the object's distance "
      "from a point",
      ExpectPosition);
  Scenario::RegisterExpectation("log_contains", "TEXT: a log line containing TEXT",
                                ExpectLogContains);
  // "near" is also an option of "position", but there it takes a point and here a tag or a point.
  // Options are read by the check that was named, so they need no registration.
  Scenario::RegisterExpectation(
      "tagged",
      "TAG, with \"near\": TAG2|[x, y, z] and \"closer_than\": R: an active object tagged TAG "
      "(closer than R to an active object tagged TAG2, or to the point)",
      ExpectTagged);
}

}  // namespace engine
