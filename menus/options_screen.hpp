// The options screen: sound volumes, mouse look, key bindings, gamepad layout and picture quality,
// one panel that the main menu and the game's pause panel open over themselves. It takes every
// press while it is up. Each change is stored and applied at once (PlayerOptions).
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Image;
class Text;
}  // namespace engine

// OptionsScreen: on the panel's root. Builds one key row per action from the `keyRow` prototype
// (a "Label" text and a "Key" button with a "Text" child) under `keyRows`, `keyRowSpacing` apart.
// A key button waits for the next key pressed and binds it; Escape while waiting leaves the
// binding as it was, Escape otherwise closes the screen. `status` says what is waited for and which
// actions share a key.
class OptionsScreen : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::GameObject> keyRows;
  engine::Ref<engine::GameObject> keyRow;
  engine::Ref<engine::Text> status;
  float keyRowSpacing = 28.0f;

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  void Open();
  void Close();
  void ResetKeys();
  // The key row of `action` waits for a key.
  void Listen(const std::string& action);
  [[nodiscard]] const std::string& listening() const { return listening_; }

 private:
  struct Row {
    std::string action;
    engine::Ref<engine::Text> keys;
    engine::Ref<engine::Image> back;
  };
  void BuildRows();
  void Refresh();

  std::vector<Row> rows_;
  std::string listening_;
  std::string lastBound_;
  bool escapeTaken_ = false;  // this frame's Escape cancelled a wait for a key
};

// OptionStepper: a row of the screen with "-" and "+" buttons for one option (PlayerOptions'
// names) and the option's value shown in `value`.
class OptionStepper : public engine::Behaviour {
 public:
  std::string option;
  engine::Ref<engine::Text> value;

  void OnEnable() override;
  void Up();
  void Down();
  void Refresh();
};
