// UtilsOrvSdk's settings helpers and connectivity test.
#include "adsdk/utils_orv_sdk.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/application.hpp"

namespace OrvAdSdk {

bool UtilsOrvSdk::getBooleanValue(std::string_view name) {
  // Only 1 is true: an absent key reads as 0 and so as false, and so does a 2 stored through
  // setIntValue.
  return engine::PlayerPrefs::GetInt(name) == 1;
}

void UtilsOrvSdk::setBooleanValue(std::string_view name, bool value) {
  engine::PlayerPrefs::SetInt(name, value ? 1 : 0);
}

std::string UtilsOrvSdk::getStringValue(std::string_view name) {
  return engine::PlayerPrefs::GetString(name);
}

void UtilsOrvSdk::setStringValue(std::string_view name, std::string_view value) {
  engine::PlayerPrefs::SetString(name, value);
}

int UtilsOrvSdk::getIntValue(std::string_view name) {
  return engine::PlayerPrefs::GetInt(name);
}

void UtilsOrvSdk::setIntValue(std::string_view name, int value) {
  engine::PlayerPrefs::SetInt(name, value);
}

void UtilsOrvSdk::setAdID(std::string_view adName, std::string_view adID) {
  // Ad ids have no key space of their own: setStringValue under the same name overwrites the id,
  // and getStringValue reads it.
  engine::PlayerPrefs::SetString(adName, adID);
}

std::string UtilsOrvSdk::getAdID(std::string_view adName) {
  return engine::PlayerPrefs::GetString(adName);
}

bool UtilsOrvSdk::isRated() {
  // Same encoding as getBooleanValue, under the key held in state; changing appRateKey makes an
  // earlier rating invisible.
  return engine::PlayerPrefs::GetInt(state.appRateKey) == 1;
}

void UtilsOrvSdk::setRating() {
  engine::PlayerPrefs::SetInt(state.appRateKey, 1);
}

bool UtilsOrvSdk::isInternetConnected() {
  // Read once, so both comparisons judge the same answer; any value other than these two counts as
  // offline.
  const auto reachability = engine::Application::internetReachability();
  return reachability == engine::NetworkReachability::ReachableViaCarrierDataNetwork ||
         reachability == engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

}  // namespace OrvAdSdk
