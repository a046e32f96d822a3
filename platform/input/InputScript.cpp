/*
 * Turns JSON text into a time-ordered list of input events. Load reads a file and passes its text
 * to Parse, which finds the event array and hands each element to ParseEvent. That function
 * chooses the event kind from the fields present and appends one or two records. The helpers it
 * calls throw Fail on a bad value; Parse catches it, adds the source and the event's index, and
 * returns false. Results gather in a local vector, so the caller's script changes only after the
 * whole list has parsed.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace platform {
namespace {

using json = nlohmann::json;

// Carries only the message about the field; Parse puts the source and event index in front of it.
struct Fail {
  std::string what;
};

// Only a missing key gives the fallback. A key that is present with another type, null included,
// is an error.
float Number(const json& e, const char* key, float fallback) {
  if (!e.contains(key)) return fallback;
  const json& v = e.at(key);
  if (!v.is_number()) throw Fail{std::string("\"") + key + "\" must be a number"};
  const float f = v.get<float>();
  // A JSON number can be finite as a double yet too large for a float: 1e300 becomes infinity here
  // and is refused.
  if (!std::isfinite(f)) throw Fail{std::string("\"") + key + "\" must be finite"};
  return f;
}

Vec2 Point(const json& e, Vec2 fallback) {
  if (!e.contains("at")) return fallback;
  const json& v = e.at("at");
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    throw Fail{"\"at\" must be [x, y] numbers"};
  return {v[0].get<float>(), v[1].get<float>()};
}

std::string String(const json& e, const char* key) {
  const json& v = e.at(key);
  if (!v.is_string()) throw Fail{std::string("\"") + key + "\" must be a string"};
  return v.get<std::string>();
}

// A press is the default, so {"key": "W"} alone means key down.
bool Down(const json& e) {
  if (!e.contains("down")) return true;
  if (!e.at("down").is_boolean()) throw Fail{"\"down\" must be true or false"};
  return e.at("down").get<bool>();
}

InputScriptEvent::Phase PhaseOf(const std::string& s) {
  if (s == "down") return InputScriptEvent::Phase::Down;
  if (s == "move") return InputScriptEvent::Phase::Move;
  if (s == "up") return InputScriptEvent::Phase::Up;
  throw Fail{"phase must be \"down\", \"move\" or \"up\", got \"" + s + "\""};
}

// Catches misspelt fields, which would otherwise be ignored and leave a default in place. "t" is
// accepted for every kind, so the callers' lists leave it out.
void CheckKeys(const json& e, std::initializer_list<const char*> allowed) {
  for (auto it = e.begin(); it != e.end(); ++it) {
    bool ok = it.key() == "t";
    for (const char* a : allowed) ok = ok || it.key() == a;
    if (!ok) throw Fail{"unknown field \"" + it.key() + "\""};
  }
}

void ParseEvent(const json& e, std::vector<InputScriptEvent>& out) {
  if (!e.is_object()) throw Fail{"an event must be an object"};
  InputScriptEvent ev;
  ev.time = Number(e, "t", 0.0f);
  if (ev.time < 0.0f) throw Fail{"\"t\" must not be negative"};
  // The cast drops the fraction, so 1.7 selects finger 1.
  ev.finger = static_cast<int>(Number(e, "finger", 0.0f));
  if (ev.finger < 0 || ev.finger > 255) throw Fail{"\"finger\" must be 0..255"};
  using K = InputScriptEvent::Kind;
  // The first matching branch sets the kind. An event with both "key" and "touch" enters this one
  // and then fails in CheckKeys, because "touch" is not in its list.
  if (e.contains("key")) {
    CheckKeys(e, {"key", "down"});
    ev.kind = K::Key;
    if (!KeyCodeFromName(String(e, "key"), ev.key)) throw Fail{"unknown key \"" + String(e, "key") + "\""};
    ev.phase = Down(e) ? InputScriptEvent::Phase::Down : InputScriptEvent::Phase::Up;
  } else if (e.contains("pad_axis")) {
    CheckKeys(e, {"pad_axis", "value", "pad"});
    ev.kind = K::GamepadAxis;
    if (!GamepadAxisFromName(String(e, "pad_axis"), ev.axis))
      throw Fail{"unknown gamepad axis \"" + String(e, "pad_axis") + "\""};
    // Out-of-range axis values and pad numbers are pulled in rather than refused: a value of 1.5
    // plays as 1, and pad 9 as pad 7.
    ev.value = Clamp(Number(e, "value", 0.0f), -1.0f, 1.0f);
    ev.pad = std::clamp(static_cast<int>(Number(e, "pad", 0.0f)), 0, 7);
  } else if (e.contains("pad_button")) {
    CheckKeys(e, {"pad_button", "down", "pad"});
    ev.kind = K::GamepadButton;
    if (!GamepadButtonFromName(String(e, "pad_button"), ev.button))
      throw Fail{"unknown gamepad button \"" + String(e, "pad_button") + "\""};
    ev.phase = Down(e) ? InputScriptEvent::Phase::Down : InputScriptEvent::Phase::Up;
    ev.pad = std::clamp(static_cast<int>(Number(e, "pad", 0.0f)), 0, 7);
  } else if (e.contains("touch")) {
    CheckKeys(e, {"touch", "finger", "at"});
    ev.kind = K::Touch;
    ev.phase = PhaseOf(String(e, "touch"));
    // Without "at" the touch lands in the middle of the screen.
    ev.at = Point(e, Vec2(0.5f));
  } else if (e.contains("mouse")) {
    CheckKeys(e, {"mouse", "finger", "at"});
    ev.kind = K::Mouse;
    ev.phase = PhaseOf(String(e, "mouse"));
    ev.at = Point(e, Vec2(0.5f));
  } else if (e.contains("tilt")) {
    CheckKeys(e, {"tilt"});
    const json& v = e.at("tilt");
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
      throw Fail{"\"tilt\" must be [x, y, z] in g"};
    ev.kind = K::Tilt;
    ev.tilt = Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
  } else if (e.contains("tilt_deg")) {
    CheckKeys(e, {"tilt_deg"});
    const float deg = Clamp(Number(e, "tilt_deg", 0.0f), -90.0f, 90.0f);
    ev.kind = K::Tilt;
    // Gravity turned in the x-z plane: 0 degrees gives (0, 0, -1), the same as the default tilt,
    // and 30 degrees gives about (0.5, 0, -0.87).
    ev.tilt = Vec3(std::sin(deg * kDeg2Rad), 0.0f, -std::cos(deg * kDeg2Rad));
  } else if (e.contains("press") || e.contains("drag") || e.contains("tap")) {
    CheckKeys(e, {"press", "drag", "tap", "finger", "at"});
    const char* which = e.contains("press") ? "press" : e.contains("drag") ? "drag" : "tap";
    ev.target = String(e, which);
    if (ev.target.empty()) throw Fail{std::string("\"") + which + "\" needs an object name"};
    // Here "at" is an offset from the widget's centre, so the fallback is zero, not the 0.5 used
    // for screen fractions.
    ev.at = Point(e, Vec2(0.0f));
    ev.kind = which[0] == 'd' ? K::Drag : K::Press;
    out.push_back(ev);
    // A tap at t = 2 becomes a Press at 2.0 and a Release at 2.1 for the same finger. Later
    // entries may fall between the two, which the sort in Parse puts right.
    if (which[0] == 't') {
      ev.kind = K::Release;
      ev.time += 0.1f;
      out.push_back(ev);
    }
    // These kinds have already been appended, so falling through to the shared push_back would add
    // a duplicate.
    return;
  } else if (e.contains("release")) {
    CheckKeys(e, {"release", "finger"});
    ev.kind = K::Release;
    ev.target = String(e, "release");
  } else {
    throw Fail{
        "an event needs one of key, pad_axis, pad_button, touch, mouse, tilt, tilt_deg, press, drag, tap, release"};
  }
  out.push_back(ev);
}

}  // namespace

bool InputScript::Parse(std::string_view text, std::string_view source, InputScript& out, std::string& error) {
  // With exceptions turned off, malformed text gives a discarded value instead of a throw.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = std::string(source) + ": not valid JSON";
    return false;
  }
  const json* list = &doc;
  if (doc.is_object()) {
    if (!doc.contains("events") || doc.size() != 1) {
      error = std::string(source) + ": expected {\"events\": [...]} or an array of events";
      return false;
    }
    list = &doc.at("events");
  }
  if (!list->is_array()) {
    error = std::string(source) + ": \"events\" must be an array";
    return false;
  }
  std::vector<InputScriptEvent> events;
  // The index in error messages counts from 0 in the file's order, before sorting.
  for (size_t i = 0; i < list->size(); ++i) {
    try {
      ParseEvent((*list)[i], events);
    } catch (const Fail& f) {
      error = std::string(source) + ": event " + std::to_string(i) + ": " + f.what;
      return false;
    }
  }
  // The player stops at the first event that is not yet due, so times must ascend. Stability keeps
  // a press ahead of a drag written after it with the same time.
  std::stable_sort(events.begin(), events.end(),
                   [](const InputScriptEvent& a, const InputScriptEvent& b) { return a.time < b.time; });
  out.events = std::move(events);
  return true;
}

bool InputScript::Load(const std::string& path, InputScript& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), path, out, error);
}

}  // namespace platform
