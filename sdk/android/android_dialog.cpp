#include "sdk/android/android_dialog.hpp"

#include <map>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/trace.hpp"
#include "engine/scenario/scenario.hpp"

namespace sdk::android {

ROBOCITY_REGISTER(AndroidDialog, t) {
  t.Method("OnDialogPopUpCallBack", &AndroidDialog::OnDialogPopUpCallBack);
}

namespace {

struct State {
  std::vector<AndroidNative::DialogRequest> shown;
  std::map<int, AndroidDialog::CompletionHandler> handlers;
  int lastId = 0;
};

State& state() {
  static State s;
  return s;
}

void Raise(MessageState result) {
  // Handlers may unsubscribe while the event runs.
  const auto handlers = state().handlers;
  for (const auto& [id, handler] : handlers) handler(result);
}

}  // namespace

void AndroidNative::ShowDialogPopup(const std::string& title, const std::string& message,
                                    const std::string& ok, const std::string& cancel) {
  state().shown.push_back({title, message, ok, cancel});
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
  return state().shown;
}

void AndroidNative::Reset() {
  state().shown.clear();
}

AndroidDialog* AndroidDialog::Create(const std::string& title, const std::string& message,
                                     const std::string& ok, const std::string& cancel) {
  auto* dialog = engine::GameObject::Create(kObjectName)->AddComponent<AndroidDialog>();
  dialog->title = title;
  dialog->message = message;
  dialog->yes = ok;
  dialog->no = cancel;
  AndroidNative::ShowDialogPopup(title, message, ok, cancel);
  return dialog;
}

int AndroidDialog::AddCompletionHandler(CompletionHandler handler) {
  state().handlers[++state().lastId] = std::move(handler);
  return state().lastId;
}

void AndroidDialog::RemoveCompletionHandler(int id) {
  state().handlers.erase(id);
}

void AndroidDialog::Reset() {
  // The id counter keeps counting, so an id from before a reset never removes a later handler.
  state().handlers.clear();
}

void AndroidDialog::OnDialogPopUpCallBack(std::string buttonIndex) {
  engine::Trace::Event({{"event", "native_dialog"}, {"op", "answer"}, {"button", buttonIndex}});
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
        dialog->SendMessage("OnDialogPopUpCallBack", step.argument.get<std::string>());
      });
}

}  // namespace sdk::android
