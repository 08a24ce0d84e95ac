// FirebaseInitial: asks the level analytics service, once before its first frame, whether its
// own dependencies are in place, and logs the answer. Events are logged whatever it says.
#pragma once

#include <string>

#include "engine/core/behaviour.hpp"

class FirebaseInitial : public engine::Behaviour {
 public:
  void Start() override;

  // The answer's handler; it may run after this component is gone, so it only logs.
  static void OnDependencyStatus(const std::string& status);
};
