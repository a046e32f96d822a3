#include "app/DriveScript.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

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

bool ReadNumber(const json& obj, const char* key, float lo, float hi, std::optional<float>& out, std::string& error,
                const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_number()) {
    error = where + ": field \"" + key + "\": expected a number";
    return false;
  }
  const float v = it->get<float>();
  if (!(v >= lo && v <= hi)) {
    std::ostringstream s;
    s << where << ": field \"" << key << "\": " << v << " is outside " << lo << ".." << hi;
    error = s.str();
    return false;
  }
  out = v;
  return true;
}

}  // namespace

std::optional<DriveScript> DriveScript::Load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file.string() + ": cannot open the script file";
    return std::nullopt;
  }
  json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded()) {
    error = file.string() + ": not valid JSON";
    return std::nullopt;
  }
  if (!doc.is_object() || !doc.contains("phases") || !doc["phases"].is_array() || doc["phases"].empty()) {
    error = file.string() + ": expected an object with a non-empty \"phases\" array";
    return std::nullopt;
  }
  static const char* kKnown[] = {"label",   "throttle",          "brake",           "steer", "handbrake", "holdSpeed",
                                 "seconds", "untilSpeedAtLeast", "untilSpeedAtMost"};
  DriveScript s;
  s.name = doc.value("name", file.stem().string());
  int index = 0;
  for (const json& p : doc["phases"]) {
    const std::string where = file.string() + ": phase " + std::to_string(index++);
    if (!p.is_object()) {
      error = where + ": expected an object";
      return std::nullopt;
    }
    for (auto it = p.begin(); it != p.end(); ++it) {
      bool known = false;
      for (const char* k : kKnown) known = known || it.key() == k;
      if (!known) {
        error = where + ": unknown field \"" + it.key() + "\"";
        return std::nullopt;
      }
    }
    DrivePhase phase;
    if (auto it = p.find("label"); it != p.end()) {
      if (!it->is_string()) {
        error = where + ": field \"label\": expected a string";
        return std::nullopt;
      }
      phase.label = it->get<std::string>();
    }
    std::optional<float> throttle, brake, steer, handbrake, seconds;
    if (!ReadNumber(p, "throttle", 0, 1, throttle, error, where) ||
        !ReadNumber(p, "brake", 0, 1, brake, error, where) || !ReadNumber(p, "steer", -1, 1, steer, error, where) ||
        !ReadNumber(p, "handbrake", 0, 1, handbrake, error, where) ||
        !ReadNumber(p, "seconds", 0, 3600, seconds, error, where) ||
        !ReadNumber(p, "holdSpeed", -400, 400, phase.holdSpeedKmh, error, where) ||
        !ReadNumber(p, "untilSpeedAtLeast", 0, 1000, phase.untilSpeedAtLeastKmh, error, where) ||
        !ReadNumber(p, "untilSpeedAtMost", 0, 1000, phase.untilSpeedAtMostKmh, error, where))
      return std::nullopt;
    if (!seconds) {
      error = where + ": field \"seconds\": missing (every phase needs an upper time bound)";
      return std::nullopt;
    }
    phase.throttle = throttle.value_or(0.0f);
    phase.brake = brake.value_or(0.0f);
    phase.steer = steer.value_or(0.0f);
    phase.handbrake = handbrake.value_or(0.0f);
    phase.maxSeconds = *seconds;
    s.phases.push_back(phase);
  }
  return s;
}

std::optional<DriveScript> DriveScript::Resolve(const std::string& nameOrPath, std::string& error) {
  if (auto s = BuiltIn(nameOrPath)) return s;
  if (nameOrPath.find('/') == std::string::npos && nameOrPath.find(".json") == std::string::npos) {
    error = "unknown drive script '" + nameOrPath + "' (built-in: accel, brake, reverse, circle; or a .json file)";
    return std::nullopt;
  }
  return Load(nameOrPath, error);
}
