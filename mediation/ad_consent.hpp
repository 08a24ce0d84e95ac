// The player's consent to personalised ads, as the consent dialog and the main menu's switches
// store it ("ConsentAd" 1: given; absent, 0 or withdrawn: not given). Every adapter passes it to
// its network with each request, so a withdrawal holds from the next request on.
#pragma once

#include "sdk/admob/mobile_ads.hpp"

namespace mediation {

[[nodiscard]] bool PersonalisedAds();

// An AdMob request carrying the consent: "npa" = "1" (non-personalised) unless it is given.
[[nodiscard]] sdk::admob::AdRequest ConsentedAdMobRequest();

// Hands the consent to the networks that keep it as a setting for their later loads (Audience
// Network's ad settings, Unity Ads' "gdpr" metadata, which its own refills read too). Called
// before their requests and whenever the player changes it.
void ApplyConsent();

}  // namespace mediation
