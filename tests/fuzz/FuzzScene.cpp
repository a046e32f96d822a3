// A scene file: loaded the way the game switches scenes, then run for a few frames, so what the file
// sets up (components, references, template instances and their overrides) is also exercised.
#include "platform/assets/SceneLoader.h"
#include "platform/scene/World.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteInput("Scenes/Fuzz.json", data, size);
  platform::World world;
  if (!platform::SceneLoader::LoadScene(world, "Fuzz")) return 0;
  for (int i = 0; i < 3; ++i) world.Frame(1.0f / 60.0f);
  return 0;
}
