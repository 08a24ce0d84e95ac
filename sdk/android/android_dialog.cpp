/*
 * Builds a two-button dialog from engine UI objects and reports how it was answered. Create makes
 * the object, draws it and records the request; a button press or the "dialog_answer" scenario
 * step then reaches OnDialogPopUpCallBack, which destroys the object and raises the result. The
 * completion handlers belong to the class and not to one dialog, so they stay subscribed across
 * dialogs until they are removed or the state is reset.
 */
#include "sdk/android/android_dialog.hpp"

#include <map>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/input/modal.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/trace.hpp"
#include "engine/scenario/scenario.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace sdk::android {

// The scenario step reaches the method through SendMessage by this text, so both spellings have to
// stay the same.
ROBOCITY_REGISTER(AndroidDialog, t) {
  t.Method("OnDialogPopUpCallBack", &AndroidDialog::OnDialogPopUpCallBack);
}

namespace {

void Raise(MessageState result) {
  // Handlers may unsubscribe while the event runs.
  const auto handlers = AndroidDialog::state.handlers;
  // The map is ordered by id, so handlers run in the order they subscribed. Because this walks the
  // copy, a handler removed during the run is still called this time, and one added during it
  // waits for the next result.
  for (const auto& [id, handler] : handlers) handler(result);
}

// Above the game and the test ads: the system dialog takes every touch while it is up.
constexpr int kDialogSortingOrder = 31000;

// Equal anchors pin the part to one point of its parent, as Box at 0.5, 0.5 with its own 640 by
// 300 size. Anchors from 0 to 1 stretch it over the parent, as Dim with a size of 0.
engine::GameObject* Part(engine::GameObject* parent, const char* name, engine::Vector2 anchorMin,
                         engine::Vector2 anchorMax, engine::Vector2 size, engine::Vector2 at) {
  engine::GameObject* child = engine::GameObject::Create(name);
  if (parent != nullptr) child->transform()->SetParent(parent->transform(), false);
  auto* rect = child->AddComponent<engine::RectTransform>();
  rect->anchorMin = anchorMin;
  rect->anchorMax = anchorMax;
  rect->sizeDelta = size;
  rect->anchoredPosition = at;
  return child;
}

void Label(engine::GameObject* object, const std::string& text, int size, engine::Color colour) {
  auto* label = object->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = size;
  label->color = colour;
  // Keeps the text from taking the touch meant for the button beneath it.
  label->raycastTarget = false;
}

// The dialog as the platform draws it: a dimmed screen, a light box with the title and the
// message, and the two buttons, which answer the way the plug-in does.
void BuildLook(AndroidDialog& dialog) {
  engine::GameObject* root = dialog.gameObject();
  root->AddComponent<engine::Canvas>()->sortingOrder = kDialogSortingOrder;
  root->AddComponent<engine::RectTransform>()->anchorMax = {1, 1};
  root->GetComponent<engine::RectTransform>()->anchorMin = {0, 0};
  root->GetComponent<engine::RectTransform>()->sizeDelta = {0, 0};
  Part(root, "Dim", {0, 0}, {1, 1}, {0, 0}, {0, 0})->AddComponent<engine::Image>()->color =
      engine::Color(0, 0, 0, 0.55f);
  engine::GameObject* box = Part(root, "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {640, 300}, {0, 0});
  box->AddComponent<engine::Image>()->color = engine::Color(0.97f, 0.97f, 0.97f, 1);
  Label(Part(box, "Title", {0.5f, 1}, {0.5f, 1}, {580, 60}, {0, -50}), dialog.title, 30,
        engine::Color(0.1f, 0.1f, 0.1f, 1));
  Label(Part(box, "Message", {0.5f, 0.5f}, {0.5f, 0.5f}, {580, 100}, {0, 10}), dialog.message, 22,
        engine::Color(0.25f, 0.25f, 0.25f, 1));
  // The click listeners hold this reference instead of a raw pointer, so a press that comes after
  // the dialog is gone finds null and does nothing.
  const engine::Ref<AndroidDialog> self = &dialog;
  // The answers are the plug-in's button indexes, not positions: Cancel is on the left and sends
  // "1", Ok is on the right and sends "0". Centres 300 apart with widths of 240 leave a gap of 60
  // between them.
  const struct {
    const char* name;
    std::string text;
    float x;
    const char* answer;
  } buttons[] = {{"Cancel", dialog.no, -150, "1"}, {"Ok", dialog.yes, 150, "0"}};
  for (const auto& b : buttons) {
    engine::GameObject* button = Part(box, b.name, {0.5f, 0}, {0.5f, 0}, {240, 64}, {b.x, 50});
    button->AddComponent<engine::Image>()->color = engine::Color(0.16f, 0.47f, 0.85f, 1);
    const std::string answer = b.answer;
    button->AddComponent<engine::Button>()->onClick.AddListener([self, answer] {
      if (AndroidDialog* d = self.Get()) d->OnDialogPopUpCallBack(answer);
    });
    Label(Part(button, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0}), b.text, 24,
          engine::Color::white());
  }
  engine::Modal::Push(root);
}

}  // namespace

AndroidNative::State AndroidNative::state;
AndroidDialog::State& AndroidDialog::state = *new AndroidDialog::State();

// Undoes the Modal::Push made at the end of BuildLook. Doing it here covers a dialog destroyed
// without an answer as well.
void AndroidDialog::OnDestroy() {
  engine::Modal::Pop(gameObject());
}

// Only records and traces the request. The visible dialog comes from BuildLook, so calling this
// directly puts nothing on the screen.
void AndroidNative::ShowDialogPopup(const std::string& title, const std::string& message,
                                    const std::string& ok, const std::string& cancel) {
  AndroidNative::state.shown.push_back({title, message, ok, cancel});
  engine::Trace::Event({{"event", "native_dialog"},
                        {"op", "show"},
                        {"title", title},
                        {"message", message},
                        {"ok", ok},
                        {"cancel", cancel}});
}

void AndroidNative::OpenWebPage(const std::string& url) {
  engine::Application::OpenURL(url);
}

const std::vector<AndroidNative::DialogRequest>& AndroidNative::shown() {
  return AndroidNative::state.shown;
}

AndroidDialog* AndroidDialog::Create(const std::string& title, const std::string& message,
                                     const std::string& ok, const std::string& cancel) {
  auto* dialog = engine::GameObject::Create(kObjectName)->AddComponent<AndroidDialog>();
  dialog->title = title;
  dialog->message = message;
  dialog->yes = ok;
  dialog->no = cancel;
  // The texts must be set by now, because BuildLook copies them into the labels. urlString is left
  // for the caller to fill in before an "0" answer arrives.
  BuildLook(*dialog);
  AndroidNative::ShowDialogPopup(title, message, ok, cancel);
  return dialog;
}

int AndroidDialog::AddCompletionHandler(CompletionHandler handler) {
  // Counting up before use makes the first id 1, so 0 is never handed out.
  AndroidDialog::state.handlers[++AndroidDialog::state.lastId] = std::move(handler);
  return AndroidDialog::state.lastId;
}

void AndroidDialog::RemoveCompletionHandler(int id) {
  AndroidDialog::state.handlers.erase(id);
}

void AndroidDialog::ResetClassState() {
  state = State{.handlers = {}, .lastId = state.lastId};
}

void AndroidDialog::OnDialogPopUpCallBack(std::string buttonIndex) {
  engine::Trace::Event({{"event", "native_dialog"}, {"op", "answer"}, {"button", buttonIndex}});
  // urlString is read after this call, so the method relies on the object staying alive until it
  // returns.
  engine::Object::Destroy(gameObject());
  if (buttonIndex == "0") {
    AndroidNative::OpenWebPage(urlString);
    Raise(MessageState::OK);
  } else if (buttonIndex == "1") {
    Raise(MessageState::Cancel);
  }
}

void RegisterScenarioSteps() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::Scenario::RegisterAction(
      "dialog_answer", "\"0\" (OK), \"1\" (Cancel) or other text: answer the open native dialog",
      [](const engine::ScenarioStep& step, engine::Scenario&) {
        if (!step.argument.is_string())
          throw engine::ScenarioFailure("expected a button index text");
        engine::GameObject* dialog = engine::GameObject::Find(AndroidDialog::kObjectName);
        if (dialog == nullptr) throw engine::ScenarioFailure("no native dialog is open");
        // Takes the same route by name as the plug-in's answer. Other text, such as "5", is traced
        // and closes the dialog without a result for the handlers.
        dialog->SendMessage("OnDialogPopUpCallBack", step.argument.get<std::string>());
      });
}

}  // namespace sdk::android
