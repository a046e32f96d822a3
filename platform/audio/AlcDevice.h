#pragma once

// Tag of OpenAL Soft's opaque device type, as alc.h declares it.
struct ALCdevice_struct;

namespace platform {

/// Sole owner of an open OpenAL device (playback or loopback); closes it when it goes.
class AlcDevice {
 public:
  AlcDevice() = default;
  /// Takes ownership of an already opened device (nullptr gives an empty owner).
  explicit AlcDevice(ALCdevice_struct* device) : device_(device) {}
  ~AlcDevice();
  AlcDevice(AlcDevice&& other) noexcept;
  AlcDevice& operator=(AlcDevice&& other) noexcept;
  AlcDevice(const AlcDevice&) = delete;
  AlcDevice& operator=(const AlcDevice&) = delete;

  /// The device for OpenAL calls; nullptr when empty.
  ALCdevice_struct* get() const { return device_; }
  /// True while a device is held.
  explicit operator bool() const { return device_ != nullptr; }
  /// Closes the device now; every context on it must already be gone.
  void Reset();

 private:
  ALCdevice_struct* device_ = nullptr;
};

}  // namespace platform
