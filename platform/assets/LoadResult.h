#pragma once

#include <string>

namespace platform {

/// Outcome of a load: empty error on success, otherwise the one message that was logged.
struct LoadResult {
  std::string error;

  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

}  // namespace platform
