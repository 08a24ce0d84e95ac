// The ad SDK's small class-wide helpers: its diagnostic log switch (off unless the splash starts
// the SDK in debug mode) and the settings key of the rating flag.
#pragma once

#include <string_view>

namespace OrvAdSdk {

class UtilsOrvSdk {
 public:
  static inline bool isDebugOn = false;
  static constexpr std::string_view appRateKey = "ORVAppRatedOrNot";

  // SDK diagnostic line: written as a plain log line only while isDebugOn.
  static void Log(std::string_view msg);
  // Back to the start-of-process state, for tests.
  static void Reset();
};

}  // namespace OrvAdSdk
