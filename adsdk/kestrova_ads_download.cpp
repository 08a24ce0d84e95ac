// KestrovaAds::setConfig: starts the download of the current stage.
#include "adsdk/ad_ids.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "adsdk/network_handler.hpp"
#include "adsdk/utils_orv_sdk.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/log.hpp"
#include "startup/kestronelocal.hpp"

namespace OrvAdSdk {

void KestrovaAds::setConfig(bool debugMode, std::string mpackageName, std::string AppName,
                            std::string AppBundleVersion,
                            const std::shared_ptr<NetworkHandler>& networkHandObj,
                            int screen_Orientation) {
  Current_ScreenOrientation = screen_Orientation;
  engine::Debug::Log("ORV SDK::" + ORV_SDK_Version);
  HaltEverything = !UtilsOrvSdk::isInternetConnected();
  UtilsOrvSdk::isDebugOn = debugMode;
  if (HaltEverything) {
    isadIDS_loadcounter = 1;
    Kestronelocal::Kestronelocal_ins->panelhomead->SetActive(false);
    engine::Debug::Log("ORV SDK::Internet not Available. Dont Expect any ads.");
    return;
  }
  networkHandObj->seturl();
  packageName = mpackageName;
  networkHandObj->Package(std::move(mpackageName));
  AdIDs::AppName = std::move(AppName);
  AdIDs::AppBundleID = std::move(AppBundleVersion);
}

}  // namespace OrvAdSdk
