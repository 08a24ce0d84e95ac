/*
 * Answers package lookups from a class-wide set of names. The set is filled directly, from a file
 * or from a comma list, and each filling replaces the previous one.
 */
#include "sdk/android/package_manager.hpp"

#include "engine/io/file.hpp"

namespace sdk::android {
namespace {

// For " a.b \r" first is 1 and last is 3, giving "a.b". Stripping '\r' lets files with Windows
// line ends work.
std::string_view Trim(std::string_view text) {
  const char* kSpace = " \t\r\n";
  auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(kSpace);
  return text.substr(first, last - first + 1);
}

std::vector<std::string> Split(std::string_view text, char separator, bool comments) {
  std::vector<std::string> names;
  for (;;) {
    auto end = text.find(separator);
    std::string_view part = Trim(text.substr(0, end));
    if (!part.empty() && !(comments && part.front() == '#')) names.emplace_back(part);
    // Leaves before the next step because npos + 1 wraps to 0: nothing would be removed and the
    // loop would never end.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return names;
}

}  // namespace

PackageManager::State PackageManager::state;

PackageInfo PackageManager::GetPackageInfo(std::string_view packageName, int flags) {
  if (!IsInstalled(packageName)) throw NameNotFoundException(std::string(packageName));
  return {std::string(packageName)};
}

bool PackageManager::IsInstalled(std::string_view packageName) {
  // The set's std::less<> comparison allows a lookup by string_view without building a string.
  return PackageManager::state.installed.contains(packageName);
}

void PackageManager::SetInstalled(std::vector<std::string> packageNames) {
  PackageManager::state.installed = {std::make_move_iterator(packageNames.begin()),
                                     std::make_move_iterator(packageNames.end())};
}

void PackageManager::LoadInstalledFile(const std::filesystem::path& path) {
  SetInstalled(Split(engine::File::ReadAllText(path), '\n', true));
}

std::vector<std::string> PackageManager::ParseInstalledList(std::string_view list) {
  std::vector<std::string> names = Split(list, ',', false);
  // The set gets a copy, so the returned list keeps its order and repeats: "b,a,b" returns three
  // names but installs two.
  SetInstalled(names);
  return names;
}

const std::set<std::string, std::less<>>& PackageManager::Installed() {
  return PackageManager::state.installed;
}

}  // namespace sdk::android
