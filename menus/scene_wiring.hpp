// Small pieces of scene wiring the menu scenes use: a panel a button can close or open, and a
// button that leads to a scene by name or build index.
#pragma once

#include <string>

#include "engine/core/behaviour.hpp"

class PanelToggle : public engine::Behaviour {
 public:
  void Show();
  void Hide();
};

class SceneLink : public engine::Behaviour {
 public:
  std::string scene;  // scene name; empty = buildIndex
  int buildIndex = -1;

  void Open();
};
