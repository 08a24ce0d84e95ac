/*
 * Turns a JSON list of scenes into a numbered table with unique names, and finds scenes in it by
 * position or name. Load checks the shape of the JSON and resolves the file paths, then hands the
 * entries to FromEntries, which sets the final numbering and rejects duplicate names. Because
 * index and position agree, a lookup by index is a plain array access.
 */
#include "engine/data/build_list.hpp"

#include <filesystem>

#include "engine/data/data_error.hpp"

namespace engine {

BuildList BuildList::Load(const std::string& path) {
  nlohmann::json root = ReadJsonFile(path);
  if (!root.is_object() || !root.contains("scenes") || !root["scenes"].is_array()) {
    throw DataError(path + ": expected an object with a \"scenes\" array");
  }
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::vector<BuildListEntry> entries;
  for (const nlohmann::json& item : root["scenes"]) {
    std::string where = path + ": scene " + std::to_string(entries.size());
    if (!item.is_object()) throw DataError(where + ": expected an object, got " + JsonKind(item));
    for (const char* key : {"name", "file"}) {
      if (!item.contains(key) || !item[key].is_string() || item[key].get<std::string>().empty()) {
        throw DataError(where + ": field \"" + key + "\": expected a non-empty string");
      }
    }
    BuildListEntry entry;
    entry.buildIndex = static_cast<int>(entries.size());
    entry.name = item["name"].get<std::string>();
    // With the list at "data/build.json", "scenes/demo.json" becomes "data/scenes/demo.json"; an
    // absolute path replaces the folder.
    entry.file = (folder / item["file"].get<std::string>()).string();
    entries.push_back(std::move(entry));
  }
  try {
    return FromEntries(std::move(entries));
  } catch (const DataError& e) {
    // FromEntries does not know the file, so its path is added here.
    throw DataError(path + ": " + e.what());
  }
}

BuildList BuildList::FromEntries(std::vector<BuildListEntry> entries) {
  BuildList list;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    entries[i].buildIndex = static_cast<int>(i);
    for (std::size_t j = 0; j < i; ++j) {
      if (entries[j].name == entries[i].name) {
        throw DataError("build list: scene " + std::to_string(i) + ": name \"" + entries[i].name +
                        "\" is already scene " + std::to_string(j));
      }
    }
  }
  list.entries_ = std::move(entries);
  return list;
}

const BuildListEntry* BuildList::ByIndex(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= sceneCount()) return nullptr;
  // The pointer refers into the list's own vector and must not outlive it.
  return &entries_[static_cast<std::size_t>(buildIndex)];
}

const BuildListEntry* BuildList::ByName(std::string_view name) const {
  for (const BuildListEntry& entry : entries_) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace engine
