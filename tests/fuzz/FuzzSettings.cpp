// A data asset read as a registered record: the car settings, the richest record the game loads.
#include "platform/assets/Resources.h"
#include "tests/fuzz/FuzzSupport.h"
#include "vehicle/MainCar_Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteInput("Resources/Fuzz.json", data, size);
  (void)platform::Resources::Load<MainCar_Settings>("Fuzz");
  return 0;
}
