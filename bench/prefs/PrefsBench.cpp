// Preference write and read rates on a real file store, as the game uses it (PlayerPrefs facade).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "shell/Main_PlayerPrefsX.h"

namespace {

namespace fs = std::filesystem;
using platform::PlayerPrefs;

// Size of the key set the scalar benchmarks cycle through; iteration 256 is back at key 0.
constexpr int kKeys = 256;

// A fresh store file per benchmark, removed afterwards with its WAL files.
class TempStore {
 public:
  // The process id keeps benches running at the same time in separate directories. Clearing the
  // directory first drops anything left by an earlier process with the same id, so each store
  // starts empty.
  TempStore() : dir_(fs::temp_directory_path() / ("citydrive-prefs-bench-" + std::to_string(getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (!PlayerPrefs::Open((dir_ / "prefs.sqlite").string())) platform::Log::Error("bench store is not persistent");
  }
  ~TempStore() {
    // Close comes first, so the store is no longer in use when its directory is deleted.
    PlayerPrefs::Close();
    fs::remove_all(dir_);
  }
  // A copy's destructor would close the shared PlayerPrefs store and delete the directory while
  // the original still uses them.
  TempStore(const TempStore&) = delete;
  TempStore& operator=(const TempStore&) = delete;

 private:
  fs::path dir_;
};

// Built before the timed loops, so string formatting is not counted.
std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kKeys; ++i) keys.push_back("Settings.Key" + std::to_string(i));
  return keys;
}

const std::string kValue = "Player One / Sports Coupe / Red";

void BM_SetInt(benchmark::State& state) {
  TempStore store;
  const auto keys = Keys();
  int i = 0;
  for (auto _ : state) {
    // The value is the iteration number, so a key gets a new one on each pass: key 0 is given 0,
    // then 256.
    benchmark::DoNotOptimize(PlayerPrefs::SetInt(keys[static_cast<size_t>(i % kKeys)], i));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_GetInt(benchmark::State& state) {
  TempStore store;
  const auto keys = Keys();
  // Every key is written before timing starts, so the reads look up keys that were set.
  for (int i = 0; i < kKeys; ++i) PlayerPrefs::SetInt(keys[static_cast<size_t>(i)], i);
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetInt(keys[static_cast<size_t>(i++ % kKeys)]));
  state.SetItemsProcessed(state.iterations());
}

// Values change from write to write, as they do in play, so every write really changes a page.
void BM_SetString(benchmark::State& state) {
  TempStore store;
  const auto keys = Keys();
  std::vector<std::string> values;
  // Seven values against 256 keys: 256 % 7 is 4, so a key's next write always carries a different
  // string. Key 0 gets value 0, then value 4.
  for (int i = 0; i < 7; ++i) values.push_back(kValue + std::to_string(i));
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlayerPrefs::SetString(keys[static_cast<size_t>(i % kKeys)], values[i % 7]));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_GetString(benchmark::State& state) {
  TempStore store;
  const auto keys = Keys();
  for (const auto& key : keys) PlayerPrefs::SetString(key, kValue);
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetString(keys[static_cast<size_t>(i++ % kKeys)]));
  state.SetItemsProcessed(state.iterations());
}

std::vector<float> SixteenFloats() {
  std::vector<float> values(16);
  // Runs from -1.0 to 2.75 in steps of 0.25.
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i) * 0.25f - 1.0f;
  return values;
}

void BM_SetFloatArray16(benchmark::State& state) {
  TempStore store;
  auto values = SixteenFloats();
  for (auto _ : state) {
    // Changing one element makes the array differ from the one stored the iteration before.
    values[0] += 1.0f;
    benchmark::DoNotOptimize(Main_PlayerPrefsX::SetFloatArray("Garage.Tuning", values));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_GetFloatArray16(benchmark::State& state) {
  TempStore store;
  // Stored once, outside the timing; the loop then reads this same key back each time.
  Main_PlayerPrefsX::SetFloatArray("Garage.Tuning", SixteenFloats());
  for (auto _ : state) benchmark::DoNotOptimize(Main_PlayerPrefsX::GetFloatArray("Garage.Tuning"));
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_SetInt);
BENCHMARK(BM_GetInt);
BENCHMARK(BM_SetString);
BENCHMARK(BM_GetString);
BENCHMARK(BM_SetFloatArray16);
BENCHMARK(BM_GetFloatArray16);

BENCHMARK_MAIN();
