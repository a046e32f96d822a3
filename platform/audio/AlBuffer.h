#pragma once

#include <cstdint>

namespace platform {

/// Sole owner of one OpenAL buffer name. Buffers belong to a device: the context of that device must
/// be current whenever one is created or freed.
class AlBuffer {
 public:
  AlBuffer() = default;
  ~AlBuffer();
  AlBuffer(AlBuffer&& other) noexcept;
  AlBuffer& operator=(AlBuffer&& other) noexcept;
  AlBuffer(const AlBuffer&) = delete;
  AlBuffer& operator=(const AlBuffer&) = delete;

  /// Uploads 16-bit interleaved PCM (1 or 2 channels); an empty owner when OpenAL refuses.
  static AlBuffer Create(const int16_t* samples, int frames, int channels, int frequency);

  /// The OpenAL name of the buffer; 0 when empty.
  unsigned id() const { return id_; }
  /// True while a buffer is held.
  explicit operator bool() const { return id_ != 0; }
  /// Frees the buffer now; it must not be attached to any source.
  void Reset();

 private:
  unsigned id_ = 0;
};

}  // namespace platform
