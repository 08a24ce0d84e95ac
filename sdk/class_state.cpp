/*
 * Puts the layer's class-wide state back to fresh values, either by assigning an empty `State` or
 * by calling a class's own reset. The constant at the end hands the function to the engine while
 * statics are being initialised, so nothing in this layer has to call anything to join the
 * engine's reset.
 */
#include "sdk/class_state.hpp"

#include "engine/class_state.hpp"
#include "sdk/admob/mobile_ads.hpp"
#include "sdk/ads/ad_journal.hpp"
#include "sdk/ads/ad_networks.hpp"
#include "sdk/ads/banner_board.hpp"
#include "sdk/ads/full_screen_ad.hpp"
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
  analytics::ServiceCallbacks::ResetClassState();
  analytics::AppEvents::state = {};
  analytics::EventAnalytics::state = {};
  analytics::LevelAnalytics::state = {};
  analytics::AnalyticsJournal::ResetClassState();
  android::AndroidNative::state = {};
  android::AndroidDialog::ResetClassState();
  android::EmailPlugin::state = {};
  android::PackageManager::state = {};
  admob::RewardBasedVideoAd::state = {};
  // Here `state` is a reference, so the assignment refills the one lasting object in place. It
  // also swaps in a new `alive` token, which parts later calls from those queued with the old one.
  unityads::Advertisement::state = {};
  audience::AdSettings::state = {};
  // The ad on screen and the queued answers before the journal they write to.
  ads::FullScreenAd::ResetClassState();
  ads::AdNetworks::ResetClassState();
  ads::AdJournal::state = {};
  ads::BannerBoard::ResetClassState();
}

namespace {

// The whole game's reset walks this one in the layer's place.
[[maybe_unused]] const bool kJoined = engine::AddLayerReset(ROBOCITY_LAYER_RANK, &ResetClassState);

}  // namespace

}  // namespace sdk
