// Application: the platform facts the game branches on (identity, internet reachability), its
// folders (shipped streaming assets, writable data), URL opening, quit and the package name.
// Identity and reachability are runtime settings so every platform branch runs on this machine.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// IPhonePlayer exists because the game tests for "Android or iOS" in places.
enum class RuntimePlatform { Android, IPhonePlayer, Other };

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

class Application {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  using OpenURLListener = std::function<void(const std::string& url)>;

  [[nodiscard]] static RuntimePlatform platform();
  static void SetPlatform(RuntimePlatform platform);

  [[nodiscard]] static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability reachability);

  // Records the URL and tells every listener. Handed to the desktop opener only when
  // SetDesktopOpener(true) was called (window builds), and only for web, store and mail links.
  static void OpenURL(const std::string& url);
  // Returns an id for RemoveOpenURLListener.
  static int AddOpenURLListener(OpenURLListener listener);
  static void RemoveOpenURLListener(int id);
  [[nodiscard]] static const std::vector<std::string>& openedURLs();
  static void SetDesktopOpener(bool on);

  static void Quit();
  [[nodiscard]] static bool quitRequested();

  // The package name, a build setting.
  [[nodiscard]] static std::string identifier();

  // Writable per-user folder (XDG data home + "/robocity" unless set); created when first asked.
  [[nodiscard]] static std::string persistentDataPath();
  static void SetPersistentDataPath(std::string path);
  // Shipped read-only files: assets/StreamingAssets found beside the executable unless set.
  [[nodiscard]] static std::string streamingAssetsPath();
  static void SetStreamingAssetsPath(std::string path);

  // Back to the start state: other platform, LAN, no quit, default folders, no listeners.
  static void ResetClassState();
};

// The words of the command line and of scenario steps: "android", "ios", "other".
[[nodiscard]] std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view text);
// "none", "carrier", "lan".
[[nodiscard]] std::optional<NetworkReachability> ParseNetworkReachability(std::string_view text);

// Screen-sleep values of Screen::sleepTimeout besides a number of seconds.
struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

class Screen {
 public:
  // Read by the window build each frame; headless runs only keep it.
  static inline int sleepTimeout = SleepTimeout::SystemSetting;
  // The screen in pixels and its density; a landscape phone unless the window build sets them.
  static inline int width = 1280;
  static inline int height = 720;
  static inline float dpi = 320.0f;
};

}  // namespace engine
