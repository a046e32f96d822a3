// Preference keys and values from outside (a settings screen, a script): whatever is stored reads back.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/prefs/PreferenceStore.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One store serves every input of the process, so the key is deleted at the end of a run.
  static platform::PreferenceStore store((fuzz::ScratchRoot() / "values.sqlite").string());
  if (size < 5) return 0;
  int i = 0;
  float f = 0.0f;
  std::memcpy(&i, data + 1, 4);
  std::memcpy(&f, data + 1, 4);
  // The split ranges from 0 to the length of the rest: with 10 input bytes it is data[0] % 6, so 0
  // to 5 of the 5 remaining bytes form the key, and either part may be empty.
  const size_t split = data[0] % (size - 4);
  const std::string_view rest(reinterpret_cast<const char*>(data + 5), size - 5);
  const std::string key(rest.substr(0, std::min(split, rest.size())));
  const std::string value(rest.substr(std::min(split, rest.size())));
  // The fallback ~i differs from i for every int, so a lost value cannot pass as the stored one.
  if (store.SetInt(key, i) && store.GetInt(key, ~i) != i) std::abort();
  if (store.SetFloat(key, f)) {
    const float back = store.GetFloat(key, 0.0f);
    // NaN never equals itself, so a NaN read back for a stored NaN is accepted separately.
    if (!(back == f || (std::isnan(back) && std::isnan(f)))) std::abort();
  }
  if (store.SetString(key, value) && store.GetString(key, "") != value) std::abort();
  (void)store.DeleteKey(key);
  return 0;
}
