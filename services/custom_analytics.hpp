// CustomAnalytics: screen, button and level happenings as named events of the level analytics
// service. Names have their blanks replaced by "_"; a failure is logged and never reaches the
// caller.
#pragma once

#include <string>

class CustomAnalytics {
 public:
  struct State {
    // Cache of the setting "ConsentValue"; -1 until read.
    int ConsentValue = -1;
  };
  static State state;

  static void logLevelStarted(const std::string& level, const std::string& levelNo);
  static void logLevelFailed(const std::string& level, const std::string& levelNo);
  static void logLevelCompleted(const std::string& level, const std::string& levelNo);

  static void logLevelStarted(const std::string& world, const std::string& level,
                              const std::string& levelNo);
  static void logLevelFailed(const std::string& world, const std::string& level,
                             const std::string& levelNo);
  static void logLevelCompleted(const std::string& world, const std::string& level,
                                const std::string& levelNo);

  static void logDesignEvent(const std::string& eventName);

  [[nodiscard]] static int getConsentValue();
};
