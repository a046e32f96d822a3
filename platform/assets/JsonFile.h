#pragma once

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/core/Result.h"

namespace platform {

/// Reads and parses one JSON file (comments allowed). Touches no shared state, so it may run off the main thread.
class JsonFile {
 public:
  /// The parsed document, or an error naming the file ("malformed JSON: ...", "cannot be read").
  static Result<nlohmann::json> Read(const std::filesystem::path& file);
  /// The file name as shown in messages.
  static std::string DisplayName(const std::filesystem::path& file);
};

}  // namespace platform
