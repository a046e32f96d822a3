/*
 * Assembles message text from optional parts.
 */
#include "platform/core/Result.h"

namespace platform {

std::string Error::Text() const {
  std::string out;
  auto add = [&out](std::string_view part) {
    if (part.empty()) return;
    // The separator goes before every part but the first, so skipped parts leave no stray colons.
    if (!out.empty()) out += ": ";
    out += part;
  };
  add(file);
  add(where);
  if (!field.empty()) add(std::string("field \"").append(field).append("\""));
  add(message);
  return out;
}

// Ends in a colon and space, so the message can be appended directly.
std::string On(std::string_view type, std::string_view path) {
  return std::string(type).append(" on \"").append(path).append("\": ");
}

}  // namespace platform
