// The input map (key, gamepad and mouse bindings).
#include <string_view>

#include "platform/input/InputMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)platform::InputMap::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
  return 0;
}
