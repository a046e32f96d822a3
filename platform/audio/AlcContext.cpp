/*
 * Owns one OpenAL context through moves and destroys it once, in Reset, which the destructor and
 * move assignment also use.
 */
#include "platform/audio/AlcContext.h"

#include <AL/alc.h>

#include <utility>

namespace platform {

AlcContext::~AlcContext() { Reset(); }

AlcContext::AlcContext(AlcContext&& other) noexcept : context_(std::exchange(other.context_, nullptr)) {}

AlcContext& AlcContext::operator=(AlcContext&& other) noexcept {
  if (this != &other) {
    Reset();
    context_ = std::exchange(other.context_, nullptr);
  }
  return *this;
}

bool AlcContext::MakeCurrent() const {
  if (!context_) return false;
  // Asking first avoids a needless switch when the context is already current.
  if (alcGetCurrentContext() == context_) return true;
  return alcMakeContextCurrent(context_) == ALC_TRUE;
}

void AlcContext::Reset() {
  if (!context_) return;
  // A context still current when destroyed would leave OpenAL pointing at freed memory.
  if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  // Nulling the pointer makes a second Reset, or the destructor after it, do nothing.
  context_ = nullptr;
}

}  // namespace platform
