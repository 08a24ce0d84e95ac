// OpenLinkToast: a short note on screen whenever the game opens something outside itself (a store
// page, the publisher's page, a web page, mail), saying what was opened, so a press on More games
// or Rate us is seen to do something. The note is the `note` child (a Text, alone or on a
// panel), shown for `seconds` of real time, so it also shows in a paused game. Say(text) shows a
// note of the game's own ("Level 2 is locked").
#pragma once

#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class GameObject;
}

namespace kits {

class OpenLinkToast : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> note;
  float seconds = 2.5f;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void Say(const std::string& text);
  // What a player is told for a link: "Opening the store", "Opening mail", "Opening the browser".
  [[nodiscard]] static std::string TextFor(const std::string& url);

 private:
  int listener_ = 0;
  double shownAt_ = -1.0;
};

}  // namespace kits
