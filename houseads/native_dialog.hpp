// NativeDialog: the texts and link of a native promotion dialog, handed to the platform's dialog
// service by init().
#pragma once

#include <string>

class NativeDialog {
 public:
  NativeDialog(std::string title, std::string message)
      : title(std::move(title)), message(std::move(message)), yesButton("Ok"), noButton("Cancel") {}
  NativeDialog(std::string title, std::string message, std::string yesButton, std::string noButton)
      : title(std::move(title)),
        message(std::move(message)),
        yesButton(std::move(yesButton)),
        noButton(std::move(noButton)) {}

  void SetUrlString(std::string url) { urlString = std::move(url); }
  // Opens the dialog through the platform's dialog service and gives it the link.
  void init() const;

  std::string title;
  std::string message;
  std::string yesButton;
  std::string noButton;
  std::string urlString;
};
