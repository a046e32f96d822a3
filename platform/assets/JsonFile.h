#pragma once

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace platform {

/// Reads and parses one JSON file (comments allowed). Touches no shared state, so it may run off the main thread.
class JsonFile {
 public:
  /// False with `error` ("<file>: malformed JSON: ...", "<file>: cannot be read") when the file is unusable.
  static bool Read(const std::filesystem::path& file, nlohmann::json& out, std::string& error);
  /// The file name as shown in messages.
  static std::string DisplayName(const std::filesystem::path& file);
};

}  // namespace platform
