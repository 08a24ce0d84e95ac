// The SDK's settings helpers and its connectivity test.
#include <gtest/gtest.h>

#include "adsdk/utils_orv_sdk.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/application.hpp"

namespace {

using OrvAdSdk::UtilsOrvSdk;

TEST(UtilsOrvSdkSettings, BooleansAreOneAndRatingUsesItsKey) {
  // Stored settings outlast a single test, and the first checks need "flag" and the rating to be
  // absent.
  engine::PlayerPrefs::DeleteAll();
  EXPECT_FALSE(UtilsOrvSdk::getBooleanValue("flag"));
  engine::PlayerPrefs::SetInt("flag", 2);
  EXPECT_FALSE(UtilsOrvSdk::getBooleanValue("flag")) << "only 1 reads as true";
  UtilsOrvSdk::setBooleanValue("flag", true);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("flag"), 1);
  UtilsOrvSdk::setBooleanValue("flag", false);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("flag"), 0);

  EXPECT_FALSE(UtilsOrvSdk::isRated());
  UtilsOrvSdk::setRating();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("ORVAppRatedOrNot"), 1);
  EXPECT_TRUE(UtilsOrvSdk::isRated());
  // The key is a class-wide text field that an app may point elsewhere.
  UtilsOrvSdk::state.appRateKey = "OtherRatingKey";
  // Nothing is stored under the new key yet, so the rating saved under the old one no longer
  // counts.
  EXPECT_FALSE(UtilsOrvSdk::isRated());
  UtilsOrvSdk::setRating();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("OtherRatingKey"), 1);
  // Puts the default key back, so that later tests in this process do not read the rating
  // elsewhere.
  UtilsOrvSdk::state = {};
  EXPECT_EQ(UtilsOrvSdk::state.appRateKey, "ORVAppRatedOrNot");

  UtilsOrvSdk::setAdID("admob", "ca-1");
  EXPECT_EQ(UtilsOrvSdk::getAdID("admob"), "ca-1");
  // A missing text reads as empty and a missing number as 0, the same values a stored empty text
  // or 0 would give.
  EXPECT_EQ(UtilsOrvSdk::getStringValue("absent"), "");
  EXPECT_EQ(UtilsOrvSdk::getIntValue("absent"), 0);
}

TEST(UtilsOrvSdkSettings, ConnectedThroughCarrierOrLocalNetwork) {
  using engine::NetworkReachability;
  const std::pair<NetworkReachability, bool> cases[] = {
      {NetworkReachability::NotReachable, false},
      {NetworkReachability::ReachableViaCarrierDataNetwork, true},
      {NetworkReachability::ReachableViaLocalAreaNetwork, true},
  };
  for (const auto& [reachability, connected] : cases) {
    engine::Application::SetInternetReachability(reachability);
    EXPECT_EQ(UtilsOrvSdk::isInternetConnected(), connected);
  }
  // Reachability is class-wide, so without this the last row's value would carry over into later
  // tests.
  engine::Application::ResetClassState();
}

}  // namespace
