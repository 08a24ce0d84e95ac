/*
 * Turns an option name and its text into a call on the application-wide platform settings or the
 * installed package list. Callers can test a name first; applying it then picks a helper by that
 * name. A platform, reachability or folder value is checked before its setter runs, so a refused
 * one leaves the earlier setting in place.
 */
#include "app/platform_options.hpp"

#include "engine/platform/application.hpp"
#include "engine/io/file.hpp"
#include "sdk/android/package_manager.hpp"

namespace app {
namespace {

bool ApplyPlatform(std::string_view value, std::string& error) {
  auto platform = engine::ParseRuntimePlatform(value);
  if (!platform) {
    error = "--platform: unknown platform \"" + std::string(value) + "\" (android, ios, other)";
    return false;
  }
  engine::Application::SetPlatform(*platform);
  return true;
}

bool ApplyReachability(std::string_view value, std::string& error) {
  auto reachability = engine::ParseNetworkReachability(value);
  if (!reachability) {
    error = "--reachability: unknown value \"" + std::string(value) + "\" (none, carrier, lan)";
    return false;
  }
  engine::Application::SetInternetReachability(*reachability);
  return true;
}

bool ApplyInstalled(std::string_view value, std::string& error) {
  // A leading @ means a file: "@apps.txt" loads apps.txt, while "a.b,c.d" is itself the list.
  if (value.starts_with('@')) {
    try {
      sdk::android::PackageManager::LoadInstalledFile(std::string(value.substr(1)));
    } catch (const engine::IoError& failure) {
      // A file that cannot be read becomes an option error; exceptions of other types pass on to
      // the caller.
      error = std::string("--installed: ") + failure.what();
      return false;
    }
  } else {
    sdk::android::PackageManager::ParseInstalledList(value);
  }
  return true;
}

bool ApplyFolder(std::string_view name, std::string_view value, std::string& error,
                 void (*set)(std::string)) {
  if (value.empty()) {
    error = std::string(name) + ": a folder is needed";
    return false;
  }
  set(std::string(value));
  return true;
}

}  // namespace

// Keep these names in step with the chain in ApplyPlatformOption: one added here alone would be
// recognised and then refused as unknown.
bool IsPlatformOption(std::string_view name) {
  return name == "--platform" || name == "--reachability" || name == "--installed" ||
         name == "--data-dir" || name == "--streaming-assets";
}

bool ApplyPlatformOption(std::string_view name, std::string_view value, std::string& error) {
  if (name == "--platform") return ApplyPlatform(value, error);
  if (name == "--reachability") return ApplyReachability(value, error);
  if (name == "--installed") return ApplyInstalled(value, error);
  if (name == "--data-dir") {
    return ApplyFolder(name, value, error, engine::Application::SetPersistentDataPath);
  }
  if (name == "--streaming-assets") {
    return ApplyFolder(name, value, error, engine::Application::SetStreamingAssetsPath);
  }
  error = "unknown option " + std::string(name);
  return false;
}

}  // namespace app
