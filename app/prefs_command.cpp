/*
 * Reads the arguments, opens the settings store in the chosen folder, copies its entries into a
 * JSON array and closes it again. The array goes to stdout in one piece at the end, so the failure
 * returns leave stdout empty. A folder without a store prints an empty array and counts as
 * success.
 */
#include "app/prefs_command.hpp"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>

#include "engine/platform/application.hpp"
#include "engine/io/player_prefs.hpp"

namespace app {
namespace {

nlohmann::json EntryToJson(const engine::PlayerPrefs::Entry& entry) {
  nlohmann::json value;
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        // JSON has no NaN or infinity; such floats are written as their text.
        if constexpr (std::is_same_v<T, float>) {
          if (!std::isfinite(v)) {
            value = std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
            return;
          }
          // The shortest text that reads back as the same float (0.1, not 0.10000000149).
          char text[32];
          // to_chars writes no terminating zero, so end marks where the text stops.
          auto end = std::to_chars(text, text + sizeof text, v).ptr;
          // Parsing gives a JSON number, not a string. 1.0f becomes the text 1 and prints as 1, so
          // "type" is what tells it from an int.
          value = nlohmann::json::parse(std::string(text, end));
          return;
        }
        value = v;
      },
      entry.value);
  return {{"key", entry.key}, {"type", engine::PrefTypeName(entry.type())}, {"value", value}};
}

}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args) {
  std::string dataDir;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--data-dir" && i + 1 < args.size() && !args[i + 1].empty()) {
      dataDir = args[++i];
    } else if (arg.starts_with("--data-dir=") && arg.size() > 11) {
      // The prefix is 11 characters: "--data-dir=/tmp/p" gives "/tmp/p". If the option is
      // repeated, the last folder wins.
      dataDir = arg.substr(11);
    } else {
      std::cerr << "robocity prefs: unexpected argument \"" << arg
                << "\"\nusage: robocity prefs [--data-dir DIR]\n";
      return 2;
    }
  }
  if (dataDir.empty()) dataDir = engine::Application::persistentDataPath();

  nlohmann::json out = nlohmann::json::array();
  // Looking must not create a store where there was none.
  if (std::filesystem::exists(std::filesystem::path(dataDir) / engine::PlayerPrefs::kFileName)) {
    if (!engine::PlayerPrefs::Open(dataDir)) {
      std::cerr << "robocity prefs: cannot read the settings in " << dataDir << "\n";
      return 1;
    }
    for (const auto& entry : engine::PlayerPrefs::Entries()) out.push_back(EntryToJson(entry));
    engine::PlayerPrefs::Close();
  }
  std::cout << out.dump(2) << std::endl;
  return 0;
}

}  // namespace app
