/*
 * Keeps progress from falling and lets only the first Complete settle the outcome and raise
 * completed.
 */
#include "platform/assets/AsyncOperation.h"

#include <algorithm>

namespace platform {

void AsyncOperation::SetProgress(float p) { progress_ = std::max(progress_, std::min(p, 1.0f)); }

void AsyncOperation::Complete(std::string error) {
  if (done_) return;
  error_ = std::move(error);
  if (error_.empty()) progress_ = 1.0f;
  // Set before Invoke, so a listener already sees isDone() true.
  done_ = true;
  completed.Invoke(*this);
}

}  // namespace platform
