// The mediation inspector: the whole ad layer at one moment as one JSON object, for operators
// (`robocity ads`, the scenario step "ad_snapshot", the window build's debug overlay):
//   "orders"       each placement's configured networks, in order
//   "switches"     the configuration's rotation and built-in switches
//   "consent"      the player's "ConsentAd", whether requests may personalise, and what the
//                  Audience Network settings and Unity Ads' "gdpr" metadata hold
//   "pacing"       the configured full-screen pacing (interval, first delay, session cap), the
//                  full-screen shows so far, the last one's time and the seconds to the next
//                  allowed one (0: now; null once the cap is reached)
//   "manager"      the rotation and house-fallback counters, the banner rotation state and the
//                  four banner flags (null before the ad-manager object exists)
//   "adapters"     every adapter's loaded flags and identifier-chain stage (null when missing)
//   "subscribers"  how many callables `videocomplete` and `crossbtn` hold
//   "journal"      the last journal entries of each simulated network, oldest first
#pragma once

#include <cstddef>

#include <nlohmann/json.hpp>

namespace mediation {

inline constexpr std::size_t kSnapshotJournalEntries = 8;

[[nodiscard]] nlohmann::json AdLayerSnapshot(std::size_t journalEntries = kSnapshotJournalEntries);

// Registers {"ad_snapshot": null}: the snapshot into the run's trace.
void RegisterScenarioSteps();

}  // namespace mediation
