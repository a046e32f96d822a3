/*
 * Turns JSON text into the lists of axes and buttons that the input module evaluates, or into an
 * Error for the first fault found. Load reads the file and hands its text to Parse, which checks
 * the top level and passes entries one by one to ReadAxis or ReadButton. Those pull typed fields
 * through an EntryReader, whose Fail throws a MapError that Parse catches. The map is built in a
 * local and returned only when the whole document passes, so a caller gets a complete map or none.
 */
#include "platform/input/InputMap.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/core/Log.h"

namespace platform {
namespace {

using json = nlohmann::json;

/// A refusal, carrying the entry and the reason; caught in Parse and logged once.
struct MapError {
  std::string text;
};

// Typed access to one JSON object for ReadAxis and ReadButton. The getters use at(), which throws
// a json exception for an absent field, so optional fields are tested with Has first. It keeps a
// reference to the entry and must not outlive the document.
class EntryReader {
 public:
  EntryReader(const json& entry, std::string where) : entry_(entry), where_(std::move(where)) {}

  // For entry 2 of the axes the text reads like: axes[2] "Horizontal": "snap" must be true or
  // false.
  [[noreturn]] void Fail(const std::string& why) const { throw MapError{where_ + ": " + why}; }

  // Catches misspelt optional fields: "deadzone" is refused here, where otherwise the axis would
  // quietly keep its default of 0.
  void Allow(std::initializer_list<std::string_view> fields) const {
    for (auto it = entry_.begin(); it != entry_.end(); ++it) {
      bool known = false;
      for (std::string_view f : fields) known = known || it.key() == f;
      if (!known) Fail("unknown field \"" + it.key() + "\"");
    }
  }

  bool Has(const char* field) const { return entry_.contains(field); }

  std::string String(const char* field) const {
    const json& v = entry_.at(field);
    if (!v.is_string()) Fail("\"" + std::string(field) + "\" must be a string");
    return v.get<std::string>();
  }

  // Both bounds are inclusive unless hiOpen shuts out hi itself. The test runs on the double,
  // before narrowing, so 1e300 is refused and not squeezed into a float that cannot hold it.
  float Number(const char* field, float lo, float hi, bool hiOpen = false) const {
    const json& v = entry_.at(field);
    if (!v.is_number()) Fail(std::string("\"").append(field).append("\" must be a number"));
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi || (hiOpen && d >= hi)) {
      std::ostringstream s;
      s << "\"" << field << "\" is " << d << ", outside " << lo << ".." << hi << (hiOpen ? " (exclusive)" : "");
      Fail(s.str());
    }
    return static_cast<float>(d);
  }

  bool Bool(const char* field) const {
    const json& v = entry_.at(field);
    if (!v.is_boolean()) Fail("\"" + std::string(field) + "\" must be true or false");
    return v.get<bool>();
  }

  const json& Array(const char* field) const {
    const json& v = entry_.at(field);
    if (!v.is_array()) Fail("\"" + std::string(field) + "\" must be a list");
    return v;
  }

  std::vector<KeyCode> Keys(const char* field) const {
    std::vector<KeyCode> out;
    for (const json& k : Array(field)) {
      if (!k.is_string()) Fail("\"" + std::string(field) + "\" must list key names as strings");
      KeyCode code;
      // None is refused even if the lookup accepts it, because a binding to it could not fire:
      // SetKey ignores None.
      if (!KeyCodeFromName(k.get<std::string>(), code) || code == KeyCode::None)
        Fail("unknown key name \"" + k.get<std::string>() + "\" in \"" + field + "\"");
      out.push_back(code);
    }
    return out;
  }

  std::vector<GamepadButton> Buttons(const char* field) const {
    std::vector<GamepadButton> out;
    for (const json& b : Array(field)) {
      if (!b.is_string()) Fail("\"" + std::string(field) + "\" must list gamepad button names as strings");
      GamepadButton button;
      if (!GamepadButtonFromName(b.get<std::string>(), button))
        Fail("unknown gamepad button \"" + b.get<std::string>() + "\" in \"" + field + "\"");
      out.push_back(button);
    }
    return out;
  }

 private:
  const json& entry_;
  std::string where_;
};

// Gives "axes[0]" plus the name when there is one to quote. It runs before the entry has been
// validated, so it tests for an object and for the field first: operator[] on a const json
// requires the key to exist.
std::string EntryName(const char* list, size_t index, const json& entry) {
  std::string where = std::string(list) + "[" + std::to_string(index) + "]";
  if (entry.is_object() && entry.contains("name") && entry["name"].is_string())
    where += " \"" + entry["name"].get<std::string>() + "\"";
  return where;
}

InputAxisDef ReadAxis(const json& entry, size_t index) {
  // The reader comes before the object check so that even an entry of the wrong type is reported
  // with its list and index.
  EntryReader r(entry, EntryName("axes", index, entry));
  if (!entry.is_object()) r.Fail("must be an object");
  r.Allow({"name", "positive", "negative", "gamepadPositive", "gamepadNegative", "gamepadAxis", "deadZone", "invert",
           "sensitivity", "gravity", "snap", "mouse", "mouseSensitivity"});
  if (!r.Has("name")) r.Fail("missing field \"name\"");
  InputAxisDef a;
  a.name = r.String("name");
  if (a.name.empty()) r.Fail("\"name\" is empty");
  if (r.Has("positive")) a.positiveKeys = r.Keys("positive");
  if (r.Has("negative")) a.negativeKeys = r.Keys("negative");
  if (r.Has("gamepadPositive")) a.positiveButtons = r.Buttons("gamepadPositive");
  if (r.Has("gamepadNegative")) a.negativeButtons = r.Buttons("gamepadNegative");
  if (r.Has("sensitivity")) a.sensitivity = r.Number("sensitivity", 0.0f, 1e6f);
  if (r.Has("gravity")) a.gravity = r.Number("gravity", 0.0f, 1e6f);
  if (r.Has("snap")) a.snap = r.Bool("snap");
  if (r.Has("gamepadAxis")) {
    const std::string name = r.String("gamepadAxis");
    if (!GamepadAxisFromName(name, a.gamepadAxis)) r.Fail("unknown gamepad axis \"" + name + "\"");
    // The flag is needed because gamepadAxis defaults to LeftX, which is also a valid choice.
    a.hasGamepadAxis = true;
  }
  // 1 itself is shut out: it would swallow the full range and make the rescaling divisor, 1 -
  // deadZone, zero.
  if (r.Has("deadZone")) a.deadZone = r.Number("deadZone", 0.0f, 1.0f, true);
  if (r.Has("invert")) a.invert = r.Bool("invert");
  if (r.Has("mouse")) {
    const std::string m = r.String("mouse");
    if (m == "x")
      a.mouse = MouseAxis::X;
    else if (m == "y")
      a.mouse = MouseAxis::Y;
    else if (m == "wheel")
      a.mouse = MouseAxis::Wheel;
    else
      r.Fail("\"mouse\" is \"" + m + "\"; expected \"x\", \"y\" or \"wheel\"");
  }
  // A negative factor is allowed and reverses the mouse; invert acts on the gamepad axis only.
  if (r.Has("mouseSensitivity")) a.mouseSensitivity = r.Number("mouseSensitivity", -1e6f, 1e6f);
  if (!a.hasDigital() && !a.hasGamepadAxis && a.mouse == MouseAxis::None)
    r.Fail("has no source: give keys, gamepad buttons, a gamepad axis or a mouse axis");
  return a;
}

InputButtonDef ReadButton(const json& entry, size_t index) {
  EntryReader r(entry, EntryName("buttons", index, entry));
  if (!entry.is_object()) r.Fail("must be an object");
  r.Allow({"name", "keys", "gamepadButtons", "mouseButtons"});
  if (!r.Has("name")) r.Fail("missing field \"name\"");
  InputButtonDef b;
  b.name = r.String("name");
  if (b.name.empty()) r.Fail("\"name\" is empty");
  if (r.Has("keys")) b.keys = r.Keys("keys");
  if (r.Has("gamepadButtons")) b.gamepadButtons = r.Buttons("gamepadButtons");
  if (r.Has("mouseButtons")) {
    // The parser stores 2 as unsigned, -1 as signed and 1.0 as a float, so the first two branches
    // test integers and the last refuses the rest, strings included.
    for (const json& m : r.Array("mouseButtons")) {
      // Compared as the file's own integer: narrowing first would wrap 4294967296 to 0.
      const bool inRange = m.is_number_unsigned()  ? m.get<uint64_t>() <= 2
                           : m.is_number_integer() ? m.get<int64_t>() >= 0 && m.get<int64_t>() <= 2
                                                   : false;
      if (!inRange) r.Fail("\"mouseButtons\" must list 0 (left), 1 (right) or 2 (middle)");
      b.mouseButtons.push_back(static_cast<int>(m.get<int64_t>()));
    }
  }
  if (b.keys.empty() && b.gamepadButtons.empty() && b.mouseButtons.empty())
    r.Fail("has no source: give keys, gamepad buttons or mouse buttons");
  return b;
}

}  // namespace

Result<InputMap> InputMap::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error{path, "", "", "could not be opened"};
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path);
}

Result<InputMap> InputMap::Parse(std::string_view text, std::string_view source) {
  const std::string src(source);
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {  // parse errors, and numbers too large for a double
    return Error{src, "", "", std::string("not valid JSON (") + e.what() + ")"};
  }
  InputMap map;
  try {
    if (!doc.is_object()) throw MapError{"the top level must be an object with \"axes\" and \"buttons\""};
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "axes" && it.key() != "buttons") throw MapError{"unknown top-level field \"" + it.key() + "\""};
    std::set<std::string, std::less<>> names;
    // contains comes first because operator[] on this non-const document would insert a null for a
    // missing key. Both lists are optional, so {} gives an empty map.
    if (doc.contains("axes")) {
      if (!doc["axes"].is_array()) throw MapError{"\"axes\" must be a list"};
      for (size_t i = 0; i < doc["axes"].size(); ++i) {
        InputAxisDef a = ReadAxis(doc["axes"][i], i);
        // insert reports false for a name already seen. Names compare exactly, so "Fire" and
        // "fire" may coexist.
        if (!names.insert(a.name).second)
          throw MapError{EntryName("axes", i, doc["axes"][i]) + ": repeats an axis name"};
        map.axes_.push_back(std::move(a));
      }
    }
    // Axes and buttons are separate name spaces: the same name may appear once in each.
    names.clear();
    if (doc.contains("buttons")) {
      if (!doc["buttons"].is_array()) throw MapError{"\"buttons\" must be a list"};
      for (size_t i = 0; i < doc["buttons"].size(); ++i) {
        InputButtonDef b = ReadButton(doc["buttons"][i], i);
        if (!names.insert(b.name).second)
          throw MapError{EntryName("buttons", i, doc["buttons"][i]) + ": repeats a button name"};
        map.buttons_.push_back(std::move(b));
      }
    }
  } catch (const MapError& e) {
    return Error{src, "", "", e.text};
  } catch (const json::exception& e) {  // a typed read this reader missed: still a load error, never an abort
    return Error{src, "", "", std::string("unexpected value (") + e.what() + ")"};
  }
  return map;
}

// Linear and case-sensitive. The pointer aims into axes_, so it does not survive replacing the
// map; the input module subtracts axes().data() from it to get an index.
const InputAxisDef* InputMap::FindAxis(std::string_view name) const {
  for (const auto& a : axes_)
    if (a.name == name) return &a;
  return nullptr;
}

const InputButtonDef* InputMap::FindButton(std::string_view name) const {
  for (const auto& b : buttons_)
    if (b.name == name) return &b;
  return nullptr;
}

}  // namespace platform
