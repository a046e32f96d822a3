// A binary glTF model.
#include "platform/render/Model.h"
#include "tests/fuzz/FuzzSupport.h"

// The load result is dropped because a refused model is a normal outcome here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)platform::Model::Load(fuzz::WriteInput("Input/Fuzz.glb", data, size).string());
  return 0;
}
