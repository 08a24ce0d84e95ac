/*
 * Builds three JSON views of the game's state and registers them with the debug overlay under
 * fixed titles. The builders are handed over as functions, not as finished values, and keep
 * nothing between calls. Only the registration flag in AddDebugSections lasts.
 */
#include "app/debug_sections.hpp"

#include "adsdk/config_state_json.hpp"
#include "engine/render/debug_overlay.hpp"
#include "mediation/ad_layer_snapshot.hpp"
#include "sdk/ads/ad_journal.hpp"
#include "sdk/ads/banner_board.hpp"
#include "sdk/ads/full_screen_ad.hpp"

namespace app {
namespace {

constexpr std::size_t kJournalEntries = 60;

nlohmann::ordered_json Configuration() {
  nlohmann::ordered_json state;
  state["stage"] = adsdk::StageName();
  state["KestrovaAds"] = adsdk::KestrovaAdsJson();
  state["AdIDs"] = adsdk::AdIDsJson();
  return state;
}

nlohmann::ordered_json AdNetworks() {
  using namespace sdk::ads;
  nlohmann::ordered_json state;
  // The key is present either way: an object while there is an overlay, the string "none" when the
  // pointer is null.
  if (const AdOverlay* overlay = FullScreenAd::Overlay()) {
    state["full screen"] = {{"network", overlay->network},
                            {"format", overlay->format},
                            {"unit", overlay->unit},
                            {"elapsed", overlay->elapsed()},
                            {"duration", overlay->duration}};
  } else {
    state["full screen"] = "none";
  }
  nlohmann::ordered_json banners = nlohmann::ordered_json::array();
  for (const auto& banner : BannerBoard::Live()) {
    banners.push_back({{"network", std::string(NameOf(banner->network))},
                       {"unit", banner->unit},
                       {"size", banner->size},
                       {"position", banner->position},
                       {"on screen", banner->onScreen()}});
  }
  state["banners"] = banners;
  const auto& entries = AdJournal::Entries();
  nlohmann::ordered_json journal = nlohmann::ordered_json::array();
  // With 75 entries this is 15, so entries 15 to 74 are kept; with 60 or fewer it is 0. Comparing
  // first keeps the unsigned subtraction from wrapping.
  std::size_t first = entries.size() > kJournalEntries ? entries.size() - kJournalEntries : 0;
  // The test decrements i after comparing it, so the body runs from the last entry down to first,
  // and an empty journal skips it.
  for (std::size_t i = entries.size(); i-- > first;) {
    journal.push_back(nlohmann::ordered_json::parse(AdJournal::ToJson(entries[i]).dump()));
  }
  state["journal (newest first)"] = journal;
  return state;
}

// The mediation inspector's snapshot, as `robocity ads` prints it.
nlohmann::ordered_json Mediation() {
  return nlohmann::ordered_json::parse(mediation::AdLayerSnapshot().dump());
}

}  // namespace

void AddDebugSections() {
  static bool added = false;
  if (added) return;
  added = true;
  engine::DebugOverlay::AddSection("Configuration", Configuration);
  engine::DebugOverlay::AddSection("Ad networks", AdNetworks);
  engine::DebugOverlay::AddSection("Mediation", Mediation);
}

}  // namespace app
