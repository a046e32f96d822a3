// The city layout the generator reads.
#include "city/CityLayout.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteInput("Resources/Fuzz.json", data, size);
  CityLayout layout;
  (void)CityLayout::Load("Fuzz", layout);
  return 0;
}
