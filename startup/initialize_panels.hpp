// InitializePanels: fills the privacy and withdraw panels of a later screen with their shipped
// pictures when it is created; the privacy panel is then shown.
#pragma once

#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"

class InitializePanels : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> PrivacyPanel;
  engine::Ref<engine::GameObject> WithdrawPanel;
  std::string imagePath1 = "";
  std::string imagePath2 = "";

  void Awake() override;
  void PrivacyLoad();
  void WithdrawLoad();
};
