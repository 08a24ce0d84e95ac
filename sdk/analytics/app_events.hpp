// Stand-in for the app-events SDK (the Facebook-style app events service). Offers: whether it is
// initialised, initialisation with a completion callback (completed on the next frame), app
// activation, app events with a value, and its application id list. Calls go to the analytics
// journal under the service "appevents".
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sdk::analytics {

// Raised by calls that need an initialised SDK, as the real SDK refuses them.
class AppEventsNotInitialized : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class AppEvents {
 public:
  [[nodiscard]] static bool IsInitialized();
  // Initialisation completes at the start of the next frame; then onInitComplete runs.
  static void Init(std::function<void()> onInitComplete = {});
  static void ActivateApp();
  static void LogAppEvent(const std::string& name, float value);

  // The application ids the SDK reports under; the first one is used.
  [[nodiscard]] static const std::vector<std::string>& AppIds();
  static void SetAppIds(std::vector<std::string> ids);
  // Sets the first entry of the list (adding it when the list is empty).
  static void SetAppId(const std::string& id);

  // Class-wide state: one value, fresh at the start of the process and after the sdk's reset.
  struct State {
    bool initialized = false;
    // The list the SDK's own settings hold before anyone sets an id.
    std::vector<std::string> appIds = {"0"};
  };
  static State state;
};

}  // namespace sdk::analytics
