/*
 * Keeps one OpenAL buffer name in a move-only owner, where id 0 means empty. Create uploads the
 * samples, moves hand the id over and zero the source, and Reset deletes it.
 */
#include "platform/audio/AlBuffer.h"

#include <AL/al.h>

#include <utility>

namespace platform {

AlBuffer::~AlBuffer() { Reset(); }

AlBuffer::AlBuffer(AlBuffer&& other) noexcept : id_(std::exchange(other.id_, 0u)) {}

AlBuffer& AlBuffer::operator=(AlBuffer&& other) noexcept {
  if (this != &other) {
    Reset();
    id_ = std::exchange(other.id_, 0u);
  }
  return *this;
}

AlBuffer AlBuffer::Create(const int16_t* samples, int frames, int channels, int frequency) {
  AlBuffer buffer;
  if (!samples || frames <= 0 || (channels != 1 && channels != 2) || frequency <= 0) return buffer;
  // Drops an error left by earlier calls, which the checks below would otherwise mistake for their
  // own.
  alGetError();
  ALuint id = 0;
  alGenBuffers(1, &id);
  if (alGetError() != AL_NO_ERROR) return buffer;
  buffer.id_ = id;
  const ALenum format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  // The size is in bytes: 100 stereo frames take 100 * 2 * 2 = 400.
  alBufferData(id, format, samples, static_cast<ALsizei>(frames * channels * 2), frequency);
  if (alGetError() != AL_NO_ERROR) buffer.Reset();
  return buffer;
}

void AlBuffer::Reset() {
  if (id_ != 0) {
    ALuint id = id_;
    alDeleteBuffers(1, &id);
  }
  id_ = 0;
}

}  // namespace platform
