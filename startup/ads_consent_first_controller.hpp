// AdsConsentFirstController: the consent dialog of the first scene. The first controller of a
// process moves on to the splash when consent is already stored; every controller loads the two
// consent pictures, and later screens use it for the consent check and withdraw controls.
#pragma once

#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

class AdsConsentFirstController : public engine::Behaviour {
 public:
  static constexpr const char* kConsentKey = "ConsentAd";
  static constexpr int kSplashScene = 1;

  struct State {
    int firstcount = 0;
  };
  static State state;

  engine::Ref<engine::GameObject> consentad_untickpanel;
  engine::Ref<engine::GameObject> consenttad_tickpanel;
  std::string imagePath1 = "";
  std::string imagePath2 = "";

  void Start() override;
  void Consent1Load();
  void Consent2Load();
  void On_tickbutton();
  void On_Untickbutton();
  void On_consentokbutton();
  void On_withdraw();
  void On_consentokMainbutton();

 private:
  engine::Routine ShowUntickedOnceLoaded();
};

inline AdsConsentFirstController::State AdsConsentFirstController::state;
