#include "platform/assets/JsonFile.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace platform {

std::string JsonFile::DisplayName(const std::filesystem::path& file) {
  return file.lexically_normal().generic_string();
}

Result<nlohmann::json> JsonFile::Read(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return Error{DisplayName(file), "", "", "no such file"};
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in.good() && !in.eof()) return Error{DisplayName(file), "", "", "cannot be read"};
  try {
    return nlohmann::json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::exception& e) {
    // Any library error (a parse error, a number too large for a double, ...) is a malformed file.
    // The library's message starts with its own tag ("[json.exception.parse_error.101] "); drop it.
    std::string what = e.what();
    if (const size_t close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
      what.erase(0, close + 2);
    return Error{DisplayName(file), "", "", "malformed JSON: " + what};
  }
}

}  // namespace platform
