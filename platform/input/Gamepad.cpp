/*
 * Converts gamepad axes and buttons to lowercase names and back. Two tables indexed by enum value
 * serve both directions: a name is read straight from its slot, and a parse scans the table and
 * casts the matching index to the enum. Nothing here keeps state, and failure shows as "?" or
 * false.
 */
#include "platform/input/Gamepad.h"

#include <array>
#include <cctype>

namespace platform {
namespace {

// Entry i must name the enumerator whose value is i, since the functions below cast between index
// and enum; "triggerleft" sits at 4, the value of TriggerLeft.
constexpr std::array<std::string_view, kGamepadAxisCount> kAxisNames = {"leftx",  "lefty",       "rightx",
                                                                        "righty", "triggerleft", "triggerright"};

// Same order rule as the axis table. An entry left out at the end would still compile, as an empty
// name.
constexpr std::array<std::string_view, kGamepadButtonCount> kButtonNames = {"a",
                                                                            "b",
                                                                            "x",
                                                                            "y",
                                                                            "back",
                                                                            "guide",
                                                                            "start",
                                                                            "leftstick",
                                                                            "rightstick",
                                                                            "leftshoulder",
                                                                            "rightshoulder",
                                                                            "dpup",
                                                                            "dpdown",
                                                                            "dpleft",
                                                                            "dpright"};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // tolower expects a value in unsigned char range, so a negative char from non-ASCII text has to
  // be cast first.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::string_view GamepadAxisName(GamepadAxis axis) {
  const auto i = static_cast<size_t>(axis);
  return i < kAxisNames.size() ? kAxisNames[i] : std::string_view("?");
}

// out is written only on a match, so a caller's default survives a failed parse.
bool GamepadAxisFromName(std::string_view name, GamepadAxis& out) {
  for (size_t i = 0; i < kAxisNames.size(); ++i)
    if (EqualsIgnoreCase(name, kAxisNames[i])) {
      out = static_cast<GamepadAxis>(i);
      return true;
    }
  if (EqualsIgnoreCase(name, "lefttrigger")) {
    out = GamepadAxis::TriggerLeft;
    return true;
  }
  if (EqualsIgnoreCase(name, "righttrigger")) {
    out = GamepadAxis::TriggerRight;
    return true;
  }
  return false;
}

std::string_view GamepadButtonName(GamepadButton button) {
  const auto i = static_cast<size_t>(button);
  // Count, or a larger value cast to the enum, reads "?".
  return i < kButtonNames.size() ? kButtonNames[i] : std::string_view("?");
}

bool GamepadButtonFromName(std::string_view name, GamepadButton& out) {
  for (size_t i = 0; i < kButtonNames.size(); ++i)
    if (EqualsIgnoreCase(name, kButtonNames[i])) {
      out = static_cast<GamepadButton>(i);
      return true;
    }
  return false;
}

}  // namespace platform
