// Stands in for the Android package manager's package lookup (getPackageInfo by package name).
// The installed packages come from a setting (a comma list or a file with one name a line), so
// the installed-game filter of the promotion lists can be exercised off the device.
#pragma once

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::android {

// What the package manager raises for a package that is not installed.
class NameNotFoundException : public std::runtime_error {
 public:
  explicit NameNotFoundException(const std::string& packageName)
      : std::runtime_error(packageName) {}
};

struct PackageInfo {
  std::string packageName;
};

class PackageManager {
 public:
  // The lookup as the platform offers it: the package's information, or NameNotFoundException.
  static PackageInfo GetPackageInfo(std::string_view packageName, int flags);
  [[nodiscard]] static bool IsInstalled(std::string_view packageName);

  static void SetInstalled(std::vector<std::string> packageNames);
  // One package name a line; blank lines and lines starting with '#' are skipped. Throws
  // engine::IoError when the file cannot be read.
  static void LoadInstalledFile(const std::filesystem::path& path);
  // Installs the packages of a comma list ("a.b.c,d.e.f") and returns them.
  static std::vector<std::string> ParseInstalledList(std::string_view list);
  [[nodiscard]] static const std::set<std::string, std::less<>>& Installed();
  // Class-wide state: one value, fresh at the start of the process and after the sdk's reset.
  struct State {
    std::set<std::string, std::less<>> installed;
  };
  static State state;
};

}  // namespace sdk::android
