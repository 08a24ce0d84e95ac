/*
 * Runs the options panel: builds a row for each rebindable action, waits for a key to bind, and
 * reports actions that share one. The name in listening_ is the whole waiting state: Listen sets
 * it, Update consumes it on the next key press, and Open, Close and ResetKeys drop it. Refresh
 * redraws the rows and the status line from KeyBindings, so a change made while the panel is shown
 * must be followed by a call to it. The steppers work apart from this: each has PlayerOptions step
 * its option, then redraws its own text.
 */
#include "menus/options_screen.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/registry.hpp"
#include "engine/input/input.hpp"
#include "engine/input/key_bindings.hpp"
#include "engine/platform/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "menus/player_options.hpp"

ROBOCITY_REGISTER(OptionsScreen, t) {
  t.Field("panel", &OptionsScreen::panel);
  t.Field("keyRows", &OptionsScreen::keyRows);
  t.Field("keyRow", &OptionsScreen::keyRow);
  t.Field("status", &OptionsScreen::status);
  t.Field("keyRowSpacing", &OptionsScreen::keyRowSpacing);
  t.Method("Open", &OptionsScreen::Open);
  t.Method("Close", &OptionsScreen::Close);
  t.Method("ResetKeys", &OptionsScreen::ResetKeys);
}

ROBOCITY_REGISTER(OptionStepper, t) {
  t.Field("option", &OptionStepper::option);
  t.Field("value", &OptionStepper::value);
  t.Method("Up", &OptionStepper::Up);
  t.Method("Down", &OptionStepper::Down);
}

namespace {

// Refresh paints a key button in one of these: at rest, waiting for a key, or sharing a key.
const engine::Color kKeyColour{0.22f, 0.26f, 0.36f, 1.0f};
const engine::Color kListeningColour{0.85f, 0.6f, 0.15f, 1.0f};
const engine::Color kConflictColour{0.75f, 0.2f, 0.2f, 1.0f};

std::string KeysText(const engine::KeyAction& action) {
  std::string text;
  for (const std::string& key : action.keys) {
    if (!text.empty()) text += " / ";
    text += key;
  }
  return text;
}

// Two names give "A and B", three give "A, B and C"; an empty list gives an empty text.
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace

void OptionsScreen::Start() {
  BuildRows();
  Refresh();
}

// Clones the prototype once per rebindable action; a filled rows_ makes a second call do nothing.
// Skipped actions do not move y, so the rows have no gaps: with a spacing of 28 they sit at 0,
// -28, -56.
void OptionsScreen::BuildRows() {
  engine::GameObject* prototype = keyRow.Get();
  engine::GameObject* parent = keyRows.Get();
  if (prototype == nullptr || parent == nullptr || !rows_.empty()) return;
  float y = 0.0f;
  for (const engine::KeyAction& action : engine::KeyBindings::Actions()) {
    if (!action.rebindable) continue;
    engine::GameObject* row = engine::Object::Instantiate(prototype, parent->transform());
    row->SetName(action.name);
    if (auto* rect = row->GetComponent<engine::RectTransform>()) rect->anchoredPosition.y = y;
    y -= keyRowSpacing;
    engine::Transform* label = row->transform()->Find("Label");
    engine::Transform* key = row->transform()->Find("Key");
    if (label == nullptr || key == nullptr) {
      engine::Debug::LogError("Options: the key row needs a Label and a Key child");
      return;
    }
    if (auto* text = label->gameObject()->GetComponent<engine::Text>()) text->SetText(action.name);
    Row built{action.name, {}, {}};
    if (engine::Transform* keyText = key->Find("Text")) {
      built.keys = keyText->gameObject()->GetComponent<engine::Text>();
    }
    built.back = key->gameObject()->GetComponent<engine::Image>();
    if (auto* button = key->gameObject()->GetComponent<engine::Button>()) {
      // The listener runs long after this loop has ended, so it keeps its own copy of the name.
      const std::string name = action.name;
      button->onClick.AddListener([this, name] { Listen(name); });
    }
    row->SetActive(true);
    rows_.push_back(std::move(built));
  }
  // Hidden only after the cloning, so the prototype does not show as an extra row.
  prototype->SetActive(false);
}

void OptionsScreen::Refresh() {
  for (Row& row : rows_) {
    const engine::KeyAction* action = engine::KeyBindings::Find(row.action);
    if (action == nullptr) continue;
    // Waiting wins over conflict in the colour choice below, so the row being rebound stands out
    // even if its old key is shared.
    const bool waiting = row.action == listening_;
    const bool conflict = !engine::KeyBindings::Conflicts(row.action).empty();
    if (engine::Text* keys = row.keys.Get())
      keys->SetText(waiting ? "press a key" : KeysText(*action));
    if (engine::Image* back = row.back.Get()) {
      back->color = waiting ? kListeningColour : conflict ? kConflictColour : kKeyColour;
    }
  }
  engine::Text* line = status.Get();
  if (line == nullptr) return;
  if (!listening_.empty()) {
    line->SetText("Press a key for " + listening_ + " (Escape keeps it)");
    return;
  }
  // The binding just made comes first; then any other action sharing a key.
  std::string text;
  // The last bound action comes up twice in this list, which does no harm because the loop stops
  // at the first conflict. Without one, text stays empty and the status line is cleared.
  std::vector<std::string> order;
  if (!lastBound_.empty()) order.push_back(lastBound_);
  for (const engine::KeyAction& action : engine::KeyBindings::Actions())
    order.push_back(action.name);
  for (const std::string& name : order) {
    const std::vector<std::string> others = engine::KeyBindings::Conflicts(name);
    const engine::KeyAction* action = engine::KeyBindings::Find(name);
    if (others.empty() || action == nullptr) continue;
    text = "Conflict: " + action->keys.front() + " is also bound to " + Joined(others);
    break;
  }
  line->SetText(text);
}

void OptionsScreen::Update() {
  escapeTaken_ = false;
  if (listening_.empty()) return;
  const std::vector<std::string> pressed = engine::Input::KeysDown();
  if (pressed.empty()) return;
  // The wait ends before anything else happens, so the Refresh below no longer draws this row as
  // waiting.
  const std::string action = std::exchange(listening_, "");
  // Escape cancels even when other keys went down in the same frame. Otherwise the first key in
  // the list is bound and the rest are ignored.
  escapeTaken_ = std::find(pressed.begin(), pressed.end(), "escape") != pressed.end();
  if (!escapeTaken_) {
    menus::PlayerOptions::BindKey(action, pressed.front());
    lastBound_ = action;
    engine::Debug::Log("Options: " + action + " bound to " + pressed.front());
  }
  Refresh();
}

// After every Update of the frame, so the screen under the panel saw it up and left Escape alone.
void OptionsScreen::LateUpdate() {
  engine::GameObject* shown = panel.Get();
  // Update has already ended the wait by now, so listening_ cannot tell that this Escape was used
  // up. Without escapeTaken_ the same press would also close the panel.
  if (shown == nullptr || !shown->activeInHierarchy() || escapeTaken_) return;
  if (engine::Input::GetKeyDown("escape")) Close();
}

void OptionsScreen::Open() {
  if (engine::GameObject* shown = panel.Get()) shown->SetActive(true);
  listening_.clear();
  Refresh();
  engine::Debug::Log("Options: open");
}

void OptionsScreen::Close() {
  listening_.clear();
  if (engine::GameObject* shown = panel.Get()) shown->SetActive(false);
  engine::Debug::Log("Options: closed");
}

void OptionsScreen::ResetKeys() {
  menus::PlayerOptions::ResetKeys();
  listening_.clear();
  lastBound_.clear();
  Refresh();
  engine::Debug::Log("Options: keys reset");
}

// There is one waiting name, so clicking a second key button moves the wait there and the first
// row goes back to its keys.
void OptionsScreen::Listen(const std::string& action) {
  listening_ = action;
  Refresh();
}

// Reads the value again each time the row is enabled, as the setting is kept in PlayerOptions and
// not here.
void OptionStepper::OnEnable() {
  Refresh();
}

void OptionStepper::Up() {
  menus::PlayerOptions::Step(option, 1);
  Refresh();
}

void OptionStepper::Down() {
  menus::PlayerOptions::Step(option, -1);
  Refresh();
}

// An option name PlayerOptions does not know gives an empty text, which blanks the value.
void OptionStepper::Refresh() {
  if (engine::Text* shown = value.Get()) shown->SetText(menus::PlayerOptions::Shown(option));
}
