// PrivacyTextGetter: on the splash controller's object, loads the privacy text for later screens
// and the splash picture into its panel once the account stage begins.
#pragma once

#include <memory>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/images/texture.hpp"

class PrivacyTextGetter : public engine::Behaviour {
 public:
  struct State {
    std::string privacy_Content = "";
  };
  static State state;

  std::string filePath = "";
  std::string imagePath = "";
  engine::Ref<engine::GameObject> G_loadingsplash;
  std::shared_ptr<engine::Sprite> tempaddsprite;

  void onloadprivacycontent();
  // Other platforms: reads the privacy text straight from the file system (errors go to the
  // caller).
  void privacytext_Path();
  // Android: the same through the URL loader.
  engine::Routine privacytext_Path1();
  engine::Routine loadsplash_Image();
};

inline PrivacyTextGetter::State PrivacyTextGetter::state;
