#include "platform/audio/AlSource.h"

#include <AL/al.h>

#include <utility>

namespace platform {

AlSource::~AlSource() { Reset(); }

AlSource::AlSource(AlSource&& other) noexcept : id_(std::exchange(other.id_, 0u)) {}

AlSource& AlSource::operator=(AlSource&& other) noexcept {
  if (this != &other) {
    Reset();
    id_ = std::exchange(other.id_, 0u);
  }
  return *this;
}

AlSource AlSource::Create() {
  AlSource source;
  alGetError();
  ALuint id = 0;
  alGenSources(1, &id);
  if (alGetError() == AL_NO_ERROR) source.id_ = id;
  return source;
}

void AlSource::Reset() {
  if (id_ != 0) {
    ALuint id = id_;
    // Detach the buffer first: a buffer still queued on a source cannot be deleted.
    alSourceStop(id);
    alSourcei(id, AL_BUFFER, 0);
    alDeleteSources(1, &id);
  }
  id_ = 0;
}

}  // namespace platform
