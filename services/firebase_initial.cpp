/*
 * Sends the dependency check from Start and leaves the answer to a static handler, which logs one
 * line when the status equals kAvailable and otherwise two, the second carrying the status text.
 */
#include "services/firebase_initial.hpp"

#include "engine/platform/log.hpp"
#include "engine/core/registry.hpp"
#include "sdk/analytics/level_analytics.hpp"

void FirebaseInitial::Start() {
  sdk::analytics::LevelAnalytics::CheckAndFixDependencies(&FirebaseInitial::OnDependencyStatus);
}

void FirebaseInitial::OnDependencyStatus(const std::string& status) {
  if (status == sdk::analytics::LevelAnalytics::kAvailable) {
    engine::Debug::LogError("FirebaseApp is Ready");
    return;
  }
  engine::Debug::LogError("FirebaseApp is Not to use");
  engine::Debug::LogError("Could not resolve all Firebase dependencies: " + status);
}

ROBOCITY_REGISTER(FirebaseInitial, t) {}
