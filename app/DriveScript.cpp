/*
 * Supplies the phases of a scripted drive, either from a small built-in set or from a JSON file.
 * Resolve tries the built-in names first and hands anything that looks like a file to Load, which
 * reads the phases in order and stops at the first bad one. Errors gain their context on the way
 * up: the field is set where the value is read, the file and phase number in Load.
 */
#include "app/DriveScript.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/assets/JsonFile.h"

// An upper bound, since speed conditions can end a phase sooner: "brake" gives 60 + 30 = 90 s.
float DriveScript::totalMaxSeconds() const {
  float t = 0.0f;
  for (const auto& p : phases) t += p.maxSeconds;
  return t;
}

std::vector<std::string> DriveScript::BuiltInNames() { return {"accel", "brake", "reverse", "circle"}; }

std::optional<DriveScript> DriveScript::BuiltIn(const std::string& name) {
  DriveScript s;
  s.name = name;
  if (name == "accel") {
    s.phases.push_back({.label = "full throttle", .throttle = 1.0f, .maxSeconds = 40.0f});
  } else if (name == "brake") {
    // The speed condition hands over to braking at 100 km/h; if the car never gets there, braking
    // starts after 60 s from whatever speed it has.
    s.phases.push_back({.label = "accelerate", .throttle = 1.0f, .maxSeconds = 60.0f, .untilSpeedAtLeastKmh = 100.0f});
    s.phases.push_back({.label = "brake", .brake = 1.0f, .maxSeconds = 30.0f, .untilSpeedAtMostKmh = 0.5f});
  } else if (name == "reverse") {
    s.phases.push_back({.label = "hold brake", .brake = 1.0f, .maxSeconds = 5.0f});
  } else if (name == "circle") {
    s.phases.push_back({.label = "circle", .steer = 0.5f, .holdSpeedKmh = 50.0f, .maxSeconds = 40.0f});
  } else {
    return std::nullopt;
  }
  return s;
}

namespace {

using nlohmann::json;
using platform::Error;
using platform::Result;

/// An optional number field in [lo, hi]; the error names the field.
Result<std::optional<float>> ReadNumber(const json& obj, const char* key, float lo, float hi) {
  // A missing field is a success with an empty optional, which lets the caller tell "not given"
  // from 0. A wrong type or range is an Error.
  auto it = obj.find(key);
  if (it == obj.end()) return std::optional<float>();
  if (!it->is_number()) return Error{"", "", key, "expected a number"};
  // Read as a double: a value beyond float range must be refused, not converted.
  const double v = it->get<double>();
  // Written as a negated "inside" test so that NaN, which fails both comparisons, is refused too.
  if (!(v >= lo && v <= hi)) {
    std::ostringstream s;
    s << v << " is outside " << lo << ".." << hi;
    return Error{"", "", key, s.str()};
  }
  return std::optional<float>(static_cast<float>(v));
}

Result<DrivePhase> ReadPhase(const json& p) {
  static const char* kKnown[] = {"label",   "throttle",          "brake",           "steer", "handbrake", "holdSpeed",
                                 "seconds", "untilSpeedAtLeast", "untilSpeedAtMost"};
  if (!p.is_object()) return Error{"", "", "", "expected an object"};
  // Unknown keys are refused so that a misspelt "throtle" is reported instead of silently leaving
  // the pedal at 0. A field added to the table below must be added to kKnown as well.
  for (auto it = p.begin(); it != p.end(); ++it) {
    bool known = false;
    for (const char* k : kKnown) known = known || it.key() == k;
    if (!known) return Error{"", "", "", "unknown field \"" + it.key() + "\""};
  }
  DrivePhase phase;
  if (auto it = p.find("label"); it != p.end()) {
    if (!it->is_string()) return Error{"", "", "label", "expected a string"};
    phase.label = it->get<std::string>();
  }
  struct Number {
    const char* key;
    float lo, hi;
    std::optional<float>* out;
  };
  // Fields that are plain floats in DrivePhase go through these optionals and get their defaults
  // afterwards. The speed fields are optional in DrivePhase itself, so the table points straight
  // at them and "not given" survives.
  std::optional<float> throttle, brake, steer, handbrake, seconds;
  const Number numbers[] = {{"throttle", 0, 1, &throttle},
                            {"brake", 0, 1, &brake},
                            {"steer", -1, 1, &steer},
                            {"handbrake", 0, 1, &handbrake},
                            {"seconds", 0, 3600, &seconds},
                            {"holdSpeed", -400, 400, &phase.holdSpeedKmh},
                            {"untilSpeedAtLeast", 0, 1000, &phase.untilSpeedAtLeastKmh},
                            {"untilSpeedAtMost", 0, 1000, &phase.untilSpeedAtMostKmh}};
  for (const Number& n : numbers) {
    Result<std::optional<float>> v = ReadNumber(p, n.key, n.lo, n.hi);
    if (!v) return v.error();
    *n.out = *v;
  }
  if (!seconds) return Error{"", "", "seconds", "missing (every phase needs an upper time bound)"};
  phase.throttle = throttle.value_or(0.0f);
  phase.brake = brake.value_or(0.0f);
  phase.steer = steer.value_or(0.0f);
  phase.handbrake = handbrake.value_or(0.0f);
  phase.maxSeconds = *seconds;
  return phase;
}

}  // namespace

Result<DriveScript> DriveScript::Load(const std::filesystem::path& file) {
  Result<json> doc = platform::JsonFile::Read(file);
  if (!doc) return doc.error();
  const std::string shown = platform::JsonFile::DisplayName(file);
  // The order matters: operator[] would insert a null for a missing key, so contains has to be
  // asked first.
  if (!doc->is_object() || !doc->contains("phases") || !(*doc)["phases"].is_array() || (*doc)["phases"].empty())
    return Error{shown, "", "", "expected an object with a non-empty \"phases\" array"};
  DriveScript s;
  // The fallback name is the file name without its extension: "runs/hill.json" gives "hill".
  s.name = file.stem().string();
  if (auto name = doc->find("name"); name != doc->end()) {
    if (!name->is_string()) return Error{shown, "", "name", "expected a string"};
    s.name = name->get<std::string>();
  }
  int index = 0;
  for (const json& p : (*doc)["phases"]) {
    Result<DrivePhase> phase = ReadPhase(p);
    if (!phase) {
      Error e = phase.error();
      e.file = shown;
      // Counted from 0, so an error in the first phase reads "phase 0".
      e.where = "phase " + std::to_string(index);
      return e;
    }
    s.phases.push_back(std::move(phase).value());
    ++index;
  }
  return s;
}

Result<DriveScript> DriveScript::Resolve(const std::string& nameOrPath) {
  // A built-in name wins over a file of the same name; "./accel" reaches the file.
  if (auto s = BuiltIn(nameOrPath)) return *s;
  // A bare word is refused here, so a mistyped name is answered with the list of built-in scripts
  // and not with a file error.
  if (nameOrPath.find('/') == std::string::npos && nameOrPath.find(".json") == std::string::npos)
    return Error{
        "", "", "",
        "unknown drive script '" + nameOrPath + "' (built-in: accel, brake, reverse, circle; or a .json file)"};
  return Load(nameOrPath);
}
