// BuildList: the scenes of a build, in build-index order. The file is JSON:
//   {"scenes": [{"name": "Demo", "file": "scenes/demo.json"}, ...]}
// An entry's position is its build index; files are relative to the build list's folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct BuildListEntry {
  int buildIndex = -1;
  std::string name;
  std::string file;  // resolved path of the scene file
};

class BuildList {
 public:
  BuildList() = default;
  // Throws DataError naming the file and the entry when the list is unusable (syntax, a missing
  // name or file, a name given twice).
  [[nodiscard]] static BuildList Load(const std::string& path);
  [[nodiscard]] static BuildList FromEntries(std::vector<BuildListEntry> entries);

  [[nodiscard]] const BuildListEntry* ByIndex(int buildIndex) const;
  [[nodiscard]] const BuildListEntry* ByName(std::string_view name) const;
  [[nodiscard]] const std::vector<BuildListEntry>& entries() const { return entries_; }
  [[nodiscard]] int sceneCount() const { return static_cast<int>(entries_.size()); }

 private:
  std::vector<BuildListEntry> entries_;
};

}  // namespace engine
