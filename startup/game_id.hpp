// GameId: writes the build's file-name prefix to the "GameId" setting as soon as its scene
// creates it, before any controller forms the path of a shipped file.
#pragma once

#include <string>

#include "engine/core/behaviour.hpp"

class GameId : public engine::Behaviour {
 public:
  std::string gameid = "";

  void Awake() override;
};
