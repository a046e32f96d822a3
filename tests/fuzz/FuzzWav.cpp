// A WAV clip.
#include <span>

#include "platform/audio/AudioClip.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // No file is written for this target, so the one-time setup has to be requested directly.
  fuzz::ScratchRoot();  // quiet logs
  (void)platform::AudioClip::FromWav("fuzz.wav", std::span<const uint8_t>(data, size));
  return 0;
}
