/*
 * Owns one open OpenAL device: moves null the source pointer, and Reset nulls its own after
 * closing, so the device is closed only once.
 */
#include "platform/audio/AlcDevice.h"

#include <AL/alc.h>

#include <utility>

namespace platform {

AlcDevice::~AlcDevice() { Reset(); }

AlcDevice::AlcDevice(AlcDevice&& other) noexcept : device_(std::exchange(other.device_, nullptr)) {}

AlcDevice& AlcDevice::operator=(AlcDevice&& other) noexcept {
  if (this != &other) {
    Reset();
    device_ = std::exchange(other.device_, nullptr);
  }
  return *this;
}

void AlcDevice::Reset() {
  if (device_) alcCloseDevice(device_);
  device_ = nullptr;
}

}  // namespace platform
