// A drive script given with --drive.
#include "app/DriveScript.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)DriveScript::Load(fuzz::WriteInput("Input/Fuzz.json", data, size));
  return 0;
}
