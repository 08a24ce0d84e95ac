// Settings writes per second with every write durable (WAL, synchronous FULL), and reads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/platform/log.hpp"
#include "engine/io/player_prefs.hpp"

namespace {

// Gives each benchmark its own empty settings store in a fresh temporary folder and removes it
// afterwards. The constructor opens PlayerPrefs there, the benchmark bodies call its static
// functions, and the destructor closes it before deleting the files. Because PlayerPrefs is
// reached statically, only one StoreFolder should live at a time.
class StoreFolder {
 public:
  StoreFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "robocity-bench-XXXXXX").string();
    // mkdtemp replaces the trailing X characters in place, so pattern must be a writable string.
    path_ = ::mkdtemp(pattern.data());
    engine::PlayerPrefs::Open(path_);
  }
  ~StoreFolder() {
    engine::PlayerPrefs::Close();
    std::filesystem::remove_all(path_);
  }
  StoreFolder(const StoreFolder&) = delete;
  StoreFolder& operator=(const StoreFolder&) = delete;

 private:
  std::filesystem::path path_;
};

void BM_SetIntDurable(benchmark::State& state) {
  StoreFolder folder;
  int i = 0;
  for (auto _ : state) {
    // Cycles through 64 keys with a new value each time: LevelOpen0 receives 0, 64, 128.
    engine::PlayerPrefs::SetInt("LevelOpen" + std::to_string(i % 64), i);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
// Real time is used because waiting for the disk costs no CPU time.
BENCHMARK(BM_SetIntDurable)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SetStringDurable(benchmark::State& state) {
  StoreFolder folder;
  // A changed value each time: SQLite skips the disk for a write that changes nothing.
  std::string value(200, 'x');
  int i = 0;
  for (auto _ : state) {
    value[i++ % value.size()]++;
    engine::PlayerPrefs::SetString("getUniqueIDs", value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetStringDurable)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GetInt(benchmark::State& state) {
  StoreFolder folder;
  engine::PlayerPrefs::SetInt("LevelOpen", 3);
  for (auto _ : state) benchmark::DoNotOptimize(engine::PlayerPrefs::GetInt("LevelOpen"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt);

}  // namespace
