#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

/// Hands work from another thread to the main thread: Post from anywhere, Drain in the frame.
/// Callbacks that may outlive their component capture the queue by shared_ptr, so a late post
/// lands in a queue nobody drains instead of in freed memory.
class MainThreadQueue {
 public:
  static std::shared_ptr<MainThreadQueue> Create() { return std::make_shared<MainThreadQueue>(); }

  /// Any thread.
  void Post(std::function<void()> fn);
  /// Main thread: runs everything posted so far, in posting order; work posted meanwhile waits for the
  /// next drain. Returns how many ran.
  int Drain();
  /// Any thread.
  bool empty() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;  // main thread only; kept to reuse its storage
};

}  // namespace platform
