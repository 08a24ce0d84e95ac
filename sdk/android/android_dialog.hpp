// Stands in for the Android native popup plug-in and its bridge: "ShowDialogPopup" with a title,
// a message and two button texts shows a two-button system dialog, "OpenWebPage" opens a link,
// and the plug-in reports the pressed button by calling "OnDialogPopUpCallBack" by name on the
// object "AndroidDialogPopup" with the button index as text ("0" OK, "1" Cancel). Off the device
// the dialog is that object with its texts; its answer comes from the player in a window, or
// from a scenario step ("dialog_answer") headless. Every dialog shown and answered goes to the
// trace ({"event": "native_dialog", ...}).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"

namespace sdk::android {

enum class MessageState {
  OK = 0,
  YES = 1,
  Cancel = 2,
  RATED = 3,
  REMIND = 4,
  DECLINED = 5,
  CLOSED = 6
};

// The plug-in's static methods as the bridge calls them.
class AndroidNative {
 public:
  struct DialogRequest {
    std::string title, message, ok, cancel;
  };
  static void ShowDialogPopup(const std::string& title, const std::string& message,
                              const std::string& ok, const std::string& cancel);
  static void OpenWebPage(const std::string& url);
  // The dialogs the plug-in was asked to show, oldest first.
  [[nodiscard]] static const std::vector<DialogRequest>& shown();

  // Class-wide state: one value, fresh at the start of the process and after the sdk's reset.
  struct State {
    std::vector<DialogRequest> shown;
  };
  static State state;
};

// The dialog object ("AndroidDialogPopup") and the class-wide completion event.
class AndroidDialog : public engine::Behaviour {
 public:
  static constexpr const char* kObjectName = "AndroidDialogPopup";
  using CompletionHandler = std::function<void(MessageState)>;

  // Makes the dialog object and asks the plug-in to show the dialog.
  static AndroidDialog* Create(const std::string& title, const std::string& message,
                               const std::string& ok, const std::string& cancel);
  // Returns an id for RemoveCompletionHandler.
  static int AddCompletionHandler(CompletionHandler handler);
  static void RemoveCompletionHandler(int id);
  // Drops the handlers; the id counter keeps counting, so an id from before a reset never removes
  // a later handler.
  static void ResetClassState();

  // Class-wide state: one value, fresh at the start of the process and after the sdk's reset.
  // Never destroyed: its handlers may hold anything of the game, which ends first at exit.
  struct State {
    std::map<int, CompletionHandler> handlers;
    int lastId = 0;
  };
  static State& state;

  void OnDestroy() override;

  std::string title, message, yes, no;
  std::string urlString;

  // The plug-in's answer: "0" opens the link and completes with OK, "1" completes with Cancel,
  // anything else completes nothing; the dialog object goes in every case.
  void OnDialogPopUpCallBack(std::string buttonIndex);
};

// The "dialog_answer" scenario step: "0", "1" or any other text, as the plug-in would send it.
void RegisterScenarioSteps();

}  // namespace sdk::android
