// KeepAcrossScenes: marks its object to survive every scene change, as the ad-manager object
// created by the splash must until the mediation manager on it does so itself.
#pragma once

#include "engine/core/behaviour.hpp"

class KeepAcrossScenes : public engine::Behaviour {
 public:
  void Awake() override;
};
