/*
 * Posting and running use separate vectors that trade places under the mutex, so a poster never
 * waits for a callback to finish.
 */
#include "platform/ads/MainThreadQueue.h"

namespace platform {

void MainThreadQueue::Post(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.push_back(std::move(fn));
}

int MainThreadQueue::Drain() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pending_.empty()) return 0;
    // Relies on running_ being empty, or old callbacks would return to pending_.
    running_.swap(pending_);
  }
  // Run outside the lock: a callback may post again.
  const int n = static_cast<int>(running_.size());
  for (auto& fn : running_) fn();
  running_.clear();
  return n;
}

bool MainThreadQueue::empty() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pending_.empty();
}

}  // namespace platform
