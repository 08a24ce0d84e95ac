/*
 * Keeps the game's platform settings in one process-wide State that the static methods read and
 * change. The two folder paths are worked out when first asked for and then kept, unless a setter
 * has put its own value there. Opening a URL records it, runs the listeners and, with the desktop
 * opener on, passes accepted links to a child process. No lock guards the State, so calls from
 * several threads need their own ordering.
 */
#include "engine/platform/application.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "engine/platform/log.hpp"

// POSIX leaves this declaration to the program; the spawned opener gets the same environment
// through it.
extern char** environ;

#ifndef ROBOCITY_APP_IDENTIFIER
// Used only when the build defines no identifier of its own.
#define ROBOCITY_APP_IDENTIFIER "com.robocity.game"
#endif

namespace engine {

// The defaults here are also the reset values, since ResetClassState assigns a fresh State. An
// empty optional path means "not worked out yet", which differs from a path set to an empty
// string.
struct Application::State {
  RuntimePlatform platform = RuntimePlatform::Other;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  bool quitRequested = false;
  bool desktopOpener = false;
  std::vector<std::string> openedURLs;
  std::map<int, Application::OpenURLListener> listeners;
  int nextListenerId = 1;
  std::optional<std::string> persistentDataPath;
  std::optional<std::string> streamingAssetsPath;
  // Belongs to the current persistentDataPath and must go back to false whenever that path
  // changes, or the new folder would not be created.
  bool persistentDataPathMade = false;
};

Application::State& Application::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

namespace {

// A relative XDG_DATA_HOME is ignored, as the XDG rules ask. With HOME=/home/player and no XDG
// value the result is /home/player/.local/share/robocity; without either, the temporary folder is
// the base.
std::string DefaultPersistentDataPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    base = std::filesystem::temp_directory_path();
  }
  return (base / "robocity").string();
}

std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If the link cannot be read, the working folder stands in; the error_code overloads keep both
  // calls from throwing.
  return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

// A build tree keeps assets/StreamingAssets at its top, one or two folders above the program; an
// installed game keeps it in share/robocity beside its bin folder (or beside the executable).
std::string DefaultStreamingAssetsPath() {
  std::filesystem::path folder = ExecutableFolder();
  std::error_code ec;
  // Looks in the executable's folder and up to two above it. For /opt/game/bin/app the folders are
  // /opt/game/bin, /opt/game and /opt, so /opt/game/share/robocity/StreamingAssets is found on the
  // second round. The nearest folder wins, and within one folder the order of the candidates
  // decides.
  for (int up = 0; up < 3 && !folder.empty(); ++up) {
    for (const char* candidate :
         {"StreamingAssets", "assets/StreamingAssets", "share/robocity/StreamingAssets"}) {
      std::filesystem::path path = folder / candidate;
      if (std::filesystem::is_directory(path, ec)) return path.string();
    }
    folder = folder.parent_path();
  }
  // Nothing was found: the path returned does not exist as a folder, but it gives later file
  // errors a sensible place to name.
  return (ExecutableFolder() / "assets" / "StreamingAssets").string();
}

std::string LowerScheme(const std::string& url) {
  auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return "";
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
      return "";
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return std::isalpha(static_cast<unsigned char>(scheme[0])) ? scheme : "";
}

// Only links the game means to open go to the desktop; a local file or program never does.
bool IsOpenableLink(const std::string& url) {
  static constexpr std::array kSchemes = {"http", "https", "market", "mailto"};
  std::string scheme = LowerScheme(url);
  return std::any_of(kSchemes.begin(), kSchemes.end(),
                     [&](const char* allowed) { return scheme == allowed; });
}

// Starts xdg-open with the URL as its single argument (no shell) and reaps it in the background.
void HandToDesktop(const std::string& url) {
  // posix_spawnp takes non-const char pointers, so both strings are local copies with writable
  // buffers.
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Debug::LogError("OpenURL: cannot start xdg-open for " + url);
    return;
  }
  // Waiting in a detached thread keeps the frame from blocking on the opener and leaves no zombie
  // process. The pid is captured by value because this function returns before the wait ends.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
}

}  // namespace

RuntimePlatform Application::platform() {
  return Application::state().platform;
}
void Application::SetPlatform(RuntimePlatform platform) {
  Application::state().platform = platform;
}

NetworkReachability Application::internetReachability() {
  return Application::state().reachability;
}
void Application::SetInternetReachability(NetworkReachability reachability) {
  Application::state().reachability = reachability;
}

void Application::OpenURL(const std::string& url) {
  Application::State& state = Application::state();
  // Recorded before the listeners run, so a listener already finds the URL in openedURLs().
  state.openedURLs.push_back(url);
  // Copied so a listener may add or remove listeners.
  auto listeners = state.listeners;
  // Runs in order of id, which is the order of adding. A listener removed during this loop is
  // still called for this URL, and one added is first called for the next.
  for (auto& [id, listener] : listeners) listener(url);
  if (!state.desktopOpener) return;
  if (!IsOpenableLink(url)) {
    Debug::LogError("OpenURL: not handing \"" + url +
                    "\" to the desktop (not a web or store link)");
    return;
  }
  HandToDesktop(url);
}

int Application::AddOpenURLListener(OpenURLListener listener) {
  Application::State& state = Application::state();
  // Ids count up and are not reused after a removal; only ResetClassState starts them at 1 again,
  // so an id from before a reset must not be used after it.
  int id = state.nextListenerId++;
  state.listeners.emplace(id, std::move(listener));
  return id;
}

void Application::RemoveOpenURLListener(int id) {
  Application::state().listeners.erase(id);
}

const std::vector<std::string>& Application::openedURLs() {
  return Application::state().openedURLs;
}

void Application::SetDesktopOpener(bool on) {
  Application::state().desktopOpener = on;
}

void Application::Quit() {
  Application::state().quitRequested = true;
}
bool Application::quitRequested() {
  return Application::state().quitRequested;
}

std::string Application::identifier() {
  return ROBOCITY_APP_IDENTIFIER;
}

std::string Application::persistentDataPath() {
  Application::State& state = Application::state();
  if (!state.persistentDataPath) state.persistentDataPath = DefaultPersistentDataPath();
  if (!state.persistentDataPathMade) {
    std::error_code ec;
    std::filesystem::create_directories(*state.persistentDataPath, ec);
    if (ec) {
      Debug::LogError("cannot create the data folder " + *state.persistentDataPath + ": " +
                      ec.message());
    }
    // Set after a failure too, so the error is logged once per path and not on every call; the
    // path is returned either way.
    state.persistentDataPathMade = true;
  }
  return *state.persistentDataPath;
}

void Application::SetPersistentDataPath(std::string path) {
  Application::State& state = Application::state();
  state.persistentDataPath = std::move(path);
  // Makes the next persistentDataPath() call create the new folder; nothing is created here.
  state.persistentDataPathMade = false;
}

std::string Application::streamingAssetsPath() {
  Application::State& state = Application::state();
  if (!state.streamingAssetsPath) state.streamingAssetsPath = DefaultStreamingAssetsPath();
  return *state.streamingAssetsPath;
}

void Application::SetStreamingAssetsPath(std::string path) {
  Application::state().streamingAssetsPath = std::move(path);
}

void Application::ResetClassState() {
  // Replaces the whole State, so the recorded URLs and the desktop opener setting go as well.
  Application::state() = Application::State{};
  // Lives in Screen, outside State, and so needs its own reset; the screen's size and density stay
  // as they are.
  Screen::sleepTimeout = SleepTimeout::SystemSetting;
}

// Matches exact lower-case words only; other text, "Android" included, gives nullopt so that the
// caller can tell it from "other".
std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view text) {
  if (text == "android") return RuntimePlatform::Android;
  if (text == "ios") return RuntimePlatform::IPhonePlayer;
  if (text == "other") return RuntimePlatform::Other;
  return std::nullopt;
}

std::optional<NetworkReachability> ParseNetworkReachability(std::string_view text) {
  if (text == "none") return NetworkReachability::NotReachable;
  if (text == "carrier") return NetworkReachability::ReachableViaCarrierDataNetwork;
  if (text == "lan") return NetworkReachability::ReachableViaLocalAreaNetwork;
  return std::nullopt;
}

}  // namespace engine
