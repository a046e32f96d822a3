/*
 * Owns one EFX filter id together with the function that deletes it. The two are set, moved and
 * cleared as a pair, so a moved-from owner deletes nothing.
 */
#include "platform/audio/AlFilter.h"

#include <AL/al.h>

#include <utility>

namespace platform {

AlFilter::~AlFilter() { Reset(); }

AlFilter::AlFilter(AlFilter&& other) noexcept
    : id_(std::exchange(other.id_, 0u)), delete_(std::exchange(other.delete_, nullptr)) {}

AlFilter& AlFilter::operator=(AlFilter&& other) noexcept {
  if (this != &other) {
    Reset();
    id_ = std::exchange(other.id_, 0u);
    delete_ = std::exchange(other.delete_, nullptr);
  }
  return *this;
}

AlFilter AlFilter::Create(GenFn gen, DeleteFn del) {
  AlFilter filter;
  if (!gen || !del) return filter;
  // Clears any earlier error so that the check after gen reflects this call alone.
  alGetError();
  unsigned id = 0;
  gen(1, &id);
  if (alGetError() != AL_NO_ERROR || id == 0) return filter;
  filter.id_ = id;
  filter.delete_ = del;
  return filter;
}

void AlFilter::Reset() {
  if (id_ != 0 && delete_) {
    const unsigned id = id_;
    delete_(1, &id);
  }
  id_ = 0;
  delete_ = nullptr;
}

}  // namespace platform
