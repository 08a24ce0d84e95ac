// ORVNetworkHandlerDelegate: the scene component that receives the outcome of a configuration
// download. It hosts the download routine, so it must be a live component.
#pragma once

#include <string>

#include "engine/core/behaviour.hpp"

namespace OrvAdSdk {

class ORVNetworkHandlerDelegate : public engine::Behaviour {
 public:
  virtual void NetworkCallFailure(std::string errorMsg) = 0;
  virtual void NetworkCallSuccess(std::string data) = 0;
};

}  // namespace OrvAdSdk
