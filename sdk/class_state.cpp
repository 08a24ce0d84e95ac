#include "sdk/class_state.hpp"

#include "sdk/admob/mobile_ads.hpp"
#include "sdk/ads/ad_networks.hpp"
#include "sdk/ads/banner_board.hpp"
#include "sdk/analytics/analytics_journal.hpp"
#include "sdk/analytics/app_events.hpp"
#include "sdk/analytics/event_analytics.hpp"
#include "sdk/analytics/level_analytics.hpp"
#include "sdk/analytics/service_callbacks.hpp"
#include "sdk/audience/audience_network.hpp"
#include "sdk/android/android_dialog.hpp"
#include "sdk/android/email_plugin.hpp"
#include "sdk/android/package_manager.hpp"
#include "sdk/unityads/advertisement.hpp"

namespace sdk {

void ResetClassState() {
  analytics::ServiceCallbacks::Reset();
  analytics::AppEvents::Reset();
  analytics::EventAnalytics::Reset();
  analytics::LevelAnalytics::Reset();
  analytics::AnalyticsJournal::Reset();
  android::AndroidNative::Reset();
  android::AndroidDialog::Reset();
  android::EmailPlugin::Reset();
  android::PackageManager::Reset();
  admob::RewardBasedVideoAd::Reset();
  audience::AdSettings::Reset();
  unityads::Advertisement::Reset();
  ads::AdNetworks::Reset();
  ads::BannerBoard::Reset();
}

}  // namespace sdk
