// A glTF model (text form; the binary form shares every accessor read). Its folder holds a file next to
// it so an external "uri" can resolve to something.
#include "platform/render/Model.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)platform::Model::Load(fuzz::WriteInput("Input/Fuzz.gltf", data, size).string());
  return 0;
}
