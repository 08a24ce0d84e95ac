// The ad SDK's small class-wide helpers: its diagnostic log switch (off unless the splash starts
// the SDK in debug mode) and the settings key of the rating flag.
#pragma once

#include <string>
#include <string_view>

namespace OrvAdSdk {

class UtilsOrvSdk {
 public:
  struct State {
    bool isDebugOn = false;
    // Settings key of the rating flag.
    std::string appRateKey = "ORVAppRatedOrNot";
  };
  static State state;

  // SDK diagnostic line: written as a plain log line only while isDebugOn.
  static void Log(std::string_view msg);

  // The SDK's settings helpers (absent keys read as 0 or "").
  [[nodiscard]] static bool getBooleanValue(std::string_view name);
  static void setBooleanValue(std::string_view name, bool value);
  [[nodiscard]] static std::string getStringValue(std::string_view name);
  static void setStringValue(std::string_view name, std::string_view value);
  [[nodiscard]] static int getIntValue(std::string_view name);
  static void setIntValue(std::string_view name, int value);
  static void setAdID(std::string_view adName, std::string_view adID);
  [[nodiscard]] static std::string getAdID(std::string_view adName);
  [[nodiscard]] static bool isRated();
  static void setRating();
  // Reachable through the carrier's data network or a local-area network.
  [[nodiscard]] static bool isInternetConnected();
};

inline UtilsOrvSdk::State UtilsOrvSdk::state;

}  // namespace OrvAdSdk
