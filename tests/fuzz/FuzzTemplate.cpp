// A template file: built in a fresh world through the template cache, as an instance would ask for it.
#include "platform/assets/TemplateCache.h"
#include "platform/scene/World.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteInput("Resources/Fuzz.json", data, size);
  platform::World world;
  (void)world.Module<platform::TemplateCache>().Load("Fuzz");
  return 0;
}
