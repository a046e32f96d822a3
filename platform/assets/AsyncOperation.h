#pragma once

#include <string>

#include "platform/core/Event.h"

namespace platform {

/// Progress of a scene loaded in the background (SceneLoader::LoadSceneAsync). Read on the main thread.
/// progress() rises from 0 to 0.9 while the file is parsed and its objects built, waits at 0.9 while
/// allowSceneActivation is false, and reaches 1 when the scene is swapped in at the end of a frame.
class AsyncOperation {
 public:
  AsyncOperation() = default;
  AsyncOperation(const AsyncOperation&) = delete;
  AsyncOperation& operator=(const AsyncOperation&) = delete;

  /// 0..1, never decreasing.
  float progress() const { return progress_; }
  /// The scene is active, or the load failed.
  bool isDone() const { return done_; }
  /// The load failed or was cancelled; error() says why.
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  /// While false, the built scene waits and the current one keeps running.
  bool allowSceneActivation = true;
  /// Raised once when the operation ends, successfully or not.
  Event<AsyncOperation&> completed;

 private:
  friend class SceneLoadModule;
  /// Raises progress to p (a lower value is ignored).
  void SetProgress(float p);
  /// Ends the operation; an empty error means success (progress becomes 1).
  void Complete(std::string error);

  float progress_ = 0.0f;
  bool done_ = false;
  std::string error_;
};

}  // namespace platform
