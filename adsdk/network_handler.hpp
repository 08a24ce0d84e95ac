// NetworkHandler: one configuration download. It takes its link from the current stage, sends
// the request through the engine's HTTP loader and waits for it in a routine on its delegate,
// which then hears of the outcome once. Create it with std::make_shared: the routine keeps it
// alive until the outcome is delivered.
#pragma once

#include <memory>
#include <string>

#include "adsdk/orv_network_handler_delegate.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/io/web_request.hpp"

namespace OrvAdSdk {

class NetworkHandler : public std::enable_shared_from_this<NetworkHandler> {
 public:
  explicit NetworkHandler(engine::Ref<ORVNetworkHandlerDelegate> delegate)
      : networkDelegate(delegate) {}

  // The account document's link in stage AGlobal, the global one's in stage Global.
  void seturl();
  // Write-only property: records the package name and sends the request when connected.
  void Package(std::string value);
  void SendRequest();
  engine::Routine WaitForRequest(std::shared_ptr<engine::WebRequest> request);
  engine::Routine UntilDone(std::shared_ptr<engine::AsyncOperation> operation);

  std::string url = "";
  std::string package;
  // Cleared once the outcome is delivered, so a handler serves one request.
  engine::Ref<ORVNetworkHandlerDelegate> networkDelegate;
};

}  // namespace OrvAdSdk
