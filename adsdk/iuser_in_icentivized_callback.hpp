// Receiver of rewarded-video rewards, kept in KestrovaAds.callbackObj.
#pragma once

namespace OrvAdSdk {

class IuserInIcentivizedCallback {
 public:
  virtual ~IuserInIcentivizedCallback() = default;
  virtual void incentivizeUsers() = 0;
};

}  // namespace OrvAdSdk
