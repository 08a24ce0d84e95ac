#include "adsdk/network_handler.hpp"

#include "adsdk/kestrova_ads.hpp"
#include "adsdk/utils_orv_sdk.hpp"
#include "engine/platform/log.hpp"

namespace OrvAdSdk {

void NetworkHandler::seturl() {
  if (KestrovaAds::state.xmltype == XML::Global) {
    url = KestrovaAds::state.UR;
  } else if (KestrovaAds::state.xmltype == XML::AGlobal) {
    url = KestrovaAds::state.AUR;
  }
}

void NetworkHandler::Package(std::string value) {
  package = std::move(value);
  if (UtilsOrvSdk::isInternetConnected()) {
    SendRequest();
  } else {
    engine::Debug::Log("Internet Not Available...");
  }
}

void NetworkHandler::SendRequest() {
  auto request = engine::WebRequest::Get(url);
  // The transfer is dropped with the component that waits for it.
  request->SetOwner([delegate = networkDelegate] { return static_cast<bool>(delegate); });
  // A body larger than any document the reader takes is refused while it arrives, not held.
  request->SetMaxBodyBytes(KestrovaAds::kMaxEncodedBytes);
  request->Send();
  UtilsOrvSdk::Log("URL is: " + url);
  networkDelegate->StartCoroutine(WaitForRequest(std::move(request)), "WaitForRequest");
}

engine::Routine NetworkHandler::WaitForRequest(std::shared_ptr<engine::WebRequest> request) {
  // Runs at once up to the wait, while the caller still holds this handler.
  const std::shared_ptr<NetworkHandler> self = weak_from_this().lock();
  co_await request;
  if (!request->error().empty()) {
    UtilsOrvSdk::Log("WWW Error: " + request->error());
    networkDelegate->NetworkCallFailure(request->error());
  } else if (request->text().find("site-info") != std::string::npos) {
    // A hosting placeholder page instead of a document.
    UtilsOrvSdk::Log("URL is: " + url);
    networkDelegate->NetworkCallFailure("No Ad File Found");
  } else {
    UtilsOrvSdk::Log("WWW Ok!: " + request->text());
    networkDelegate->NetworkCallSuccess(request->text());
  }
  networkDelegate.Reset();
}

engine::Routine NetworkHandler::UntilDone(std::shared_ptr<engine::AsyncOperation> operation) {
  co_await operation;
}

}  // namespace OrvAdSdk
