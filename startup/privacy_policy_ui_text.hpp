// Privacy_PolicyUIText: fills text labels with the decrypted privacy text, read at most once per
// process and shared by every instance; also the controls that show and hide the screen banner
// around the privacy screen.
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/text.hpp"

class Privacy_PolicyUIText : public engine::Behaviour {
 public:
  static constexpr int kConsentScene = 0;

  struct State {
    std::string result = "";
    bool check = false;
  };
  static State state;

  std::vector<engine::Ref<engine::Text>> privacyUI;
  std::string filePath = "";

  void Start() override;
  void onloadprivacycontent();
  // Other platforms: a direct read, whose failure ends the start step with its error.
  void privacytext_Path();
  engine::Routine privacytext_Path1();
  void loadtext_to_ui();
  void PrivacyEnd();
  void OnPrivacyClick();
};

inline Privacy_PolicyUIText::State Privacy_PolicyUIText::state;
