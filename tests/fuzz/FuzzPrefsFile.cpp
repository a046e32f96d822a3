// The preference file as found on the device: opened, read, written. A file the store cannot use must be
// left byte-for-byte as it was.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/prefs/PreferenceStore.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path file = fuzz::ScratchRoot() / "prefs.sqlite";
  for (const char* extra : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + extra);
  fuzz::WriteInput("prefs.sqlite", data, size);
  const std::string before(reinterpret_cast<const char*>(data), size);
  {
    platform::PreferenceStore store(file.string());
    (void)store.GetInt("CarID", 0);
    (void)store.GetString("PlayerName", "");
    (void)store.GetFloat("Volume", 1.0f);
    if (store.IsPersistent()) {
      (void)store.SetInt("CarID", 3);
      return 0;
    }
    (void)store.SetInt("CarID", 3);
  }
  std::ifstream in(file, std::ios::binary);
  const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (after != before) std::abort();  // an unusable save was changed
  return 0;
}
