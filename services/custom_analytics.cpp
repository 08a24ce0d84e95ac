/*
 * Turns level and design events into event names for LevelAnalytics and mirrors them in the debug
 * log. The public level methods choose a family and go through TwoTexts or ThreeTexts to
 * LogFamilyEvent, which joins prefix, name and number. Each send runs inside Guarded, so an
 * exception from the service ends as a log line and does not reach the caller. The consent value
 * is handled apart, from the player preferences.
 */
#include "services/custom_analytics.hpp"

#include <exception>
#include <functional>

#include "engine/io/player_prefs.hpp"
#include "engine/platform/log.hpp"
#include "sdk/analytics/level_analytics.hpp"

CustomAnalytics::State CustomAnalytics::state;

namespace {

enum class Family { Started, Failed, Completed };

const char* Prefix(Family family) {
  switch (family) {
    case Family::Started:
      return "level_started_";
    case Family::Failed:
      return "level_failed_";
    case Family::Completed:
      return "level_completed_";
  }
  // Reached only by a value outside the three families, since each of those returns above.
  return "";
}

std::string WithUnderscores(std::string text) {
  for (char& c : text) {
    if (c == ' ') c = '_';
  }
  return text;
}

// The service may fail in any way; the caller (a menu or the game flow) must go on.
void Guarded(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& error) {
    engine::Debug::Log(std::string("Analytics: Error in Analytics: ") + error.what());
  } catch (...) {
    engine::Debug::Log("Analytics: Error in Analytics: unknown failure");
  }
}

// `name` is the level, or world "_" level, both with blanks already replaced.
void LogFamilyEvent(Family family, const std::string& name, const std::string& levelNo) {
  bool started = family == Family::Started;
  if (started) engine::Debug::Log("level  " + name);
  // World "World One", level "Level 3" and number "7" give level_started_World_One_Level_3_7. The
  // number is added as it comes, without replacing blanks.
  std::string event = Prefix(family) + name + "_" + levelNo;
  sdk::analytics::LevelAnalytics::LogEvent(event);
  // Written after the send, so when LogEvent throws, Guarded's error line appears instead of this
  // one.
  engine::Debug::Log("Analytics: " + event);
  if (started) engine::Debug::Log("Analytics: logLevelStarted:" + name + ":" + levelNo);
}

void TwoTexts(Family family, const std::string& level, const std::string& levelNo) {
  Guarded([&] { LogFamilyEvent(family, WithUnderscores(level), levelNo); });
}

void ThreeTexts(Family family, const std::string& world, const std::string& level,
                const std::string& levelNo) {
  Guarded([&] {
    LogFamilyEvent(family, WithUnderscores(world) + "_" + WithUnderscores(level), levelNo);
  });
}

}  // namespace

void CustomAnalytics::logLevelStarted(const std::string& level, const std::string& levelNo) {
  TwoTexts(Family::Started, level, levelNo);
}

void CustomAnalytics::logLevelFailed(const std::string& level, const std::string& levelNo) {
  TwoTexts(Family::Failed, level, levelNo);
}

void CustomAnalytics::logLevelCompleted(const std::string& level, const std::string& levelNo) {
  TwoTexts(Family::Completed, level, levelNo);
}

void CustomAnalytics::logLevelStarted(const std::string& world, const std::string& level,
                                      const std::string& levelNo) {
  ThreeTexts(Family::Started, world, level, levelNo);
}

void CustomAnalytics::logLevelFailed(const std::string& world, const std::string& level,
                                     const std::string& levelNo) {
  ThreeTexts(Family::Failed, world, level, levelNo);
}

void CustomAnalytics::logLevelCompleted(const std::string& world, const std::string& level,
                                        const std::string& levelNo) {
  ThreeTexts(Family::Completed, world, level, levelNo);
}

void CustomAnalytics::logDesignEvent(const std::string& eventName) {
  Guarded([&] {
    // Carries no prefix or level number: "open shop" is sent as open_shop.
    std::string event = WithUnderscores(eventName);
    sdk::analytics::LevelAnalytics::LogEvent(event);
    engine::Debug::Log("Analytics: " + event);
  });
}

int CustomAnalytics::getConsentValue() {
  // A value up to 1 is read again on each call, with 0 for a missing setting; 2 or more stays
  // cached until the state is reset.
  if (state.ConsentValue <= 1) state.ConsentValue = engine::PlayerPrefs::GetInt("ConsentValue", 0);
  return state.ConsentValue;
}
