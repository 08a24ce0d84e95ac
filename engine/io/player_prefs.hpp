// PlayerPrefs: the game's persistent settings, ints, floats and strings under string keys. Kept
// in SQLite (WAL, synchronous FULL) in the writable data folder, so every write is on disk when
// the call returns. Until Open is called the store lives in memory only. A key read as another
// type than it was written with reads as the default, like an absent key.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class PrefType { Int, Float, String };

class PlayerPrefs {
 public:
  // Class-wide state: one value, defined in this class's source file and fresh after its
  // ResetClassState().
  struct State;
  [[nodiscard]] static State& state();

  struct Entry {
    std::string key;
    std::variant<int, float, std::string> value;
    [[nodiscard]] PrefType type() const { return static_cast<PrefType>(value.index()); }
  };

  static constexpr const char* kFileName = "playerprefs.sqlite";

  // Opens or creates the store in dataDir (created when missing). A damaged store file is moved
  // aside under a timestamped name and a fresh one is started. Returns false (with an error line)
  // when no file store could be had; the settings then live in memory for this run.
  static bool Open(const std::filesystem::path& dataDir);
  // Closes the file store; later calls use a fresh in-memory store.
  static void Close();
  // The class's reset: the store closed (its only class-wide state).
  static void ResetClassState();
  // Path of the open store file, empty while in memory.
  [[nodiscard]] static std::filesystem::path FilePath();

  [[nodiscard]] static int GetInt(std::string_view key, int def = 0);
  [[nodiscard]] static float GetFloat(std::string_view key, float def = 0.f);
  [[nodiscard]] static std::string GetString(std::string_view key, std::string def = "");
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  [[nodiscard]] static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Nothing to do: every write is already durable.
  static void Save() {}

  // Every setting, ordered by key.
  [[nodiscard]] static std::vector<Entry> Entries();
};

[[nodiscard]] std::string_view PrefTypeName(PrefType type);

}  // namespace engine
