// The player's consent reaches every network with each request: the AdMob request's "npa"
// extra, the Audience Network settings and Unity Ads' "gdpr" metadata (which its own refills
// read too). The networks journal what each request was allowed.
#include <gtest/gtest.h>

#include "engine/io/player_prefs.hpp"
#include "manager_fixture.hpp"
#include "mediation/ad_layer_snapshot.hpp"
#include "startup/ads_consent_first_controller.hpp"

namespace mediationtest {
namespace {

// Interstitials never fill, so every placement call asks AdMob and Audience Network again, and
// Unity Ads' "video" placement asks again by itself 30 s after each failure.
constexpr const char* kInterstitialsFail = R"({
  "admob": {"interstitial": {"fill": false}},
  "audience": {"interstitial": {"fill": false}},
  "unityads": {"interstitial": {"fill": false}}})";

class AdConsent : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    engine::PlayerPrefs::DeleteAll();
    Order(0, "admob,fb,unityad");
  }
  // Whether the interstitial requests of each network since `from` were allowed to
  // personalise: 1 all, 0 none, -1 mixed or none made.
  static std::map<Network, int> PersonalisedSince(std::size_t from) {
    std::map<Network, int> seen;
    const auto& entries = AdJournal::Entries();
    std::map<Network, std::pair<int, int>> counts;  // personalised, not
    for (std::size_t i = from; i < entries.size(); ++i) {
      const auto& entry = entries[i];
      if (entry.op != "request" || entry.format != Format::Interstitial) continue;
      auto& [yes, no] = counts[entry.network];
      ++(entry.detail.at("personalised").get<bool>() ? yes : no);
    }
    for (Network network : {Network::AdMob, Network::Audience, Network::UnityAds}) {
      const auto [yes, no] = counts[network];
      seen[network] = yes > 0 && no == 0 ? 1 : no > 0 && yes == 0 ? 0 : -1;
    }
    return seen;
  }
};

TEST_F(AdConsent, AWithdrawalHoldsFromTheNextRequestOnEveryNetworkAndConsentGivenAgainToo) {
  engine::PlayerPrefs::SetInt("ConsentAd", 1);
  StartAdapters(kInterstitialsFail);
  const std::map<Network, int> all = {
      {Network::AdMob, 1}, {Network::Audience, 1}, {Network::UnityAds, 1}};
  EXPECT_EQ(PersonalisedSince(0), all) << "consent given at the start";
  EXPECT_TRUE(mediation::AdLayerSnapshot()["consent"]["personalised"].get<bool>());

  // The main menu's switches.
  auto* consent = engine::GameObject::Create("Consent")->AddComponent<AdsConsentFirstController>();
  const std::map<Network, int> none = {
      {Network::AdMob, 0}, {Network::Audience, 0}, {Network::UnityAds, 0}};
  const std::pair<void (AdsConsentFirstController::*)(), const std::map<Network, int>*> rows[] = {
      {&AdsConsentFirstController::On_withdraw, &none},
      {&AdsConsentFirstController::On_consentokMainbutton, &all}};
  for (const auto& [change, expected] : rows) {
    (consent->*change)();
    const std::size_t mark = AdJournal::Entries().size();
    manager->Load_Instertitial_Selection_Ad();
    RunFor(31);  // Unity Ads' own refill of its failed placement
    EXPECT_EQ(PersonalisedSince(mark), *expected);
    EXPECT_EQ(mediation::AdLayerSnapshot()["consent"]["personalised"].get<bool>(),
              expected == &all);
  }
}

// No consent stored (a player who never ticked the box) asks for non-personalised ads.
TEST_F(AdConsent, WithoutConsentStoredEveryRequestIsNonPersonalised) {
  StartAdapters(kInterstitialsFail);
  RunFor(31);
  for (const auto& entry : AdJournal::Entries()) {
    if (entry.op == "request") {
      EXPECT_FALSE(entry.detail.at("personalised").get<bool>())
          << sdk::ads::NameOf(entry.network) << " " << sdk::ads::NameOf(entry.format);
    }
  }
}

}  // namespace
}  // namespace mediationtest
