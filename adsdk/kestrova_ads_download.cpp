// KestrovaAds::setConfig: starts the download of the current stage.
#include "adsdk/ad_ids.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "adsdk/network_handler.hpp"
#include "adsdk/utils_orv_sdk.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/log.hpp"

namespace OrvAdSdk {

// Records the orientation and debug flag, then either halts and calls onOffline when there is no
// connection, or has the handler pick its link and send the configuration request, whose outcome
// goes to the handler's delegate.
void KestrovaAds::setConfig(bool debugMode, std::string mpackageName, std::string AppName,
                            std::string AppBundleVersion,
                            const std::shared_ptr<NetworkHandler>& networkHandObj,
                            int screen_Orientation, const std::function<void()>& onOffline) {
  state.Current_ScreenOrientation = screen_Orientation;
  engine::Debug::Log("ORV SDK::" + state.ORV_SDK_Version);
  state.HaltEverything = !UtilsOrvSdk::isInternetConnected();
  UtilsOrvSdk::state.isDebugOn = debugMode;
  if (state.HaltEverything) {
    state.isadIDS_loadcounter = 1;
    if (onOffline) onOffline();
    engine::Debug::Log("ORV SDK::Internet not Available. Dont Expect any ads.");
    return;
  }
  // Has to precede Package, which sends the request at once with whatever link is stored.
  networkHandObj->seturl();
  // Copied here because the next line moves the parameter away.
  state.packageName = mpackageName;
  networkHandObj->Package(std::move(mpackageName));
  AdIDs::state.AppName = std::move(AppName);
  AdIDs::state.AppBundleID = std::move(AppBundleVersion);
}

}  // namespace OrvAdSdk
