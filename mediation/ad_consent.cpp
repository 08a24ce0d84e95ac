/*
 * Reads the stored consent afresh on each call and turns it into the form each network takes: a
 * request extra for AdMob, a setting for Audience Network, and text metadata for Unity Ads.
 */
#include "mediation/ad_consent.hpp"

#include "engine/io/player_prefs.hpp"
#include "sdk/audience/audience_network.hpp"
#include "sdk/unityads/advertisement.hpp"

namespace mediation {

bool PersonalisedAds() {
  return engine::PlayerPrefs::GetInt("ConsentAd") == 1;
}

sdk::admob::AdRequest ConsentedAdMobRequest() {
  sdk::admob::AdRequest request;
  if (!PersonalisedAds()) request.extras["npa"] = "1";
  return request;
}

void ApplyConsent() {
  const bool personalised = PersonalisedAds();
  sdk::audience::AdSettings::SetPersonalisedAds(personalised);
  sdk::unityads::MetaData gdpr("gdpr");
  gdpr.Set("consent", personalised ? "true" : "false");
  sdk::unityads::Advertisement::SetMetaData(gdpr);
}

}  // namespace mediation
