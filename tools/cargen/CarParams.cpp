/*
 * Fills a car description from JSON text and rejects values the car shape cannot work with. Three
 * checks run in order: the rim name, then each value against its own type or range, then the
 * relations between values. The helpers share one contract: an absent key succeeds and leaves the
 * target as it was, while a bad one writes `error` and returns false. Parse chains them with &&,
 * so the first failure ends the work and its message is the one returned.
 */
#include "tools/cargen/CarParams.h"

#include <nlohmann/json.hpp>

namespace cargen {
namespace {

using nlohmann::json;

// Both bounds are inclusive, and the negated test also turns away NaN, which fails every
// comparison. `out` changes only on success. With "length" limited to 2 .. 14, 14 is stored, while
// 14.5 leaves `out` alone and reports 14.500000 as outside 2.000000 .. 14.000000.
bool Num(const json& j, const char* key, float& out, float lo, float hi, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_number()) {
    error = std::string("\"") + key + "\" must be a number";
    return false;
  }
  const float v = it->get<float>();
  if (!(v >= lo && v <= hi)) {
    error = std::string("\"") + key + "\" is " + std::to_string(v) + ", outside " + std::to_string(lo) + " .. " +
            std::to_string(hi);
    return false;
  }
  out = v;
  return true;
}

// Alpha starts at 1, so [0.2, 0.4, 0.6] becomes an opaque colour. The size test must come before
// the loop because `c` has room for four values. Components are not limited to 0 .. 1.
bool Col(const json& j, const char* key, platform::Color& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_array() || it->size() < 3 || it->size() > 4) {
    error = std::string("\"") + key + "\" must be [r, g, b] or [r, g, b, a]";
    return false;
  }
  float c[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < it->size(); ++i) {
    if (!(*it)[i].is_number()) {
      error = std::string("\"") + key + "\" must hold numbers";
      return false;
    }
    c[i] = (*it)[i].get<float>();
  }
  out = platform::Color(c[0], c[1], c[2], c[3]);
  return true;
}

// Writes elements as it goes, so a bad third element leaves the first two already changed. Callers
// therefore pass a local array and copy it on after success. `out` must have room for `n` floats.
bool Vec(const json& j, const char* key, float* out, size_t n, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_array() || it->size() != n) {
    error = std::string("\"") + key + "\" must be an array of " + std::to_string(n) + " numbers";
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    if (!(*it)[i].is_number()) {
      error = std::string("\"") + key + "\" must hold numbers";
      return false;
    }
    out[i] = (*it)[i].get<float>();
  }
  return true;
}

// Seeds the array with the lamp's current values, so when the key is absent the copy back changes
// nothing.
bool Lamp(const json& j, const char* key, LampRect& out, std::string& error) {
  float v[4] = {out.x, out.y, out.w, out.h};
  if (!Vec(j, key, v, 4, error)) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

}  // namespace

// Keys missing from the text keep the member's present value, so a fresh CarParams supplies the
// defaults. Most members are written as soon as they are read: after a false return the object may
// mix old and new values and should be dropped. `error` is not cleared on success.
bool CarParams::Parse(const std::string& text, std::string& error) {
  // The false argument turns exceptions off, so a syntax error comes back as a discarded value.
  // The object test matters too: find on an array reports no key, and `[]` would otherwise pass as
  // a car made of defaults.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  // Free text here: the name is not compared with a list, and a value that is not a string keeps
  // the current type.
  if (auto it = j.find("type"); it != j.end() && it->is_string()) type = it->get<std::string>();
  if (auto it = j.find("rim"); it != j.end()) {
    if (!it->is_string()) {
      error = "\"rim\" must be a name";
      return false;
    }
    // Stored before the comparison so the message can quote it. The match is case-sensitive.
    rim = it->get<std::string>();
    if (rim != "FiveSpoke" && rim != "Multispoke" && rim != "Dish" && rim != "Steel") {
      error = "\"rim\" is \"" + rim + "\"; use FiveSpoke, Multispoke, Dish or Steel";
      return false;
    }
  }
  float ex[2] = {exhaust.x, exhaust.y};
  float sw[3] = {steeringWheel.x, steeringWheel.y, steeringWheel.z};
  float dl[3] = {dials.x, dials.y, dials.z};
  // Num writes floats only, so the two whole-number members pass through float copies.
  float st = static_cast<float>(stations), dr = static_cast<float>(doors);
  const bool ok =
      Num(j, "length", length, 2.0f, 14.0f, error) && Num(j, "width", width, 1.2f, 2.8f, error) &&
      Num(j, "groundY", groundY, -2.0f, 1.0f, error) && Num(j, "rideHeight", rideHeight, 0.05f, 1.0f, error) &&
      Num(j, "height", height, 0.9f, 4.0f, error) && Num(j, "beltHeight", beltHeight, 0.4f, 2.5f, error) &&
      Num(j, "noseHeight", noseHeight, 0.3f, 2.5f, error) && Num(j, "tailHeight", tailHeight, 0.3f, 3.5f, error) &&
      Num(j, "bonnetLength", bonnetLength, 0.05f, 3.0f, error) &&
      Num(j, "windscreenRun", windscreenRun, 0.05f, 2.0f, error) &&
      Num(j, "roofLength", roofLength, 0.3f, 12.0f, error) &&
      Num(j, "rearWindowRun", rearWindowRun, 0.02f, 2.0f, error) &&
      Num(j, "tumblehome", tumblehome, 0.5f, 1.0f, error) && Num(j, "wheelbase", wheelbase, 1.5f, 9.0f, error) &&
      Num(j, "track", track, 1.0f, 2.6f, error) && Num(j, "wheelRadius", wheelRadius, 0.2f, 0.7f, error) &&
      Num(j, "wheelWidth", wheelWidth, 0.1f, 0.45f, error) &&
      Num(j, "wheelCenterY", wheelCenterY, -2.0f, 2.0f, error) &&
      Num(j, "wheelbaseCenterZ", wheelbaseCenterZ, -3.0f, 3.0f, error) &&
      Num(j, "driverX", driverX, -1.0f, 1.0f, error) && Num(j, "stations", st, 12.0f, 160.0f, error) &&
      Num(j, "doors", dr, 1.0f, 4.0f, error) && Col(j, "paint", paint, error) && Col(j, "rimColor", rimColor, error) &&
      Col(j, "caliperColor", caliperColor, error) && Lamp(j, "headLamp", headLamp, error) &&
      Lamp(j, "tailLamp", tailLamp, error) && Vec(j, "exhaust", ex, 2, error) &&
      Vec(j, "steeringWheel", sw, 3, error) && Vec(j, "dials", dl, 3, error);
  if (!ok) return false;
  // These switches are lenient: anything but true or false, such as 1 or "yes", leaves the member
  // as it is.
  if (auto it = j.find("paintedBumpers"); it != j.end() && it->is_boolean()) paintedBumpers = it->get<bool>();
  if (auto it = j.find("twinExhaust"); it != j.end() && it->is_boolean()) twinExhaust = it->get<bool>();
  if (auto it = j.find("interior"); it != j.end() && it->is_boolean()) interior = it->get<bool>();
  exhaust = {ex[0], ex[1]};
  steeringWheel = {sw[0], sw[1], sw[2]};
  dials = {dl[0], dl[1], dl[2]};
  // The cast drops the fraction, so 56.9 stations become 56. The ranges were already checked and
  // have whole-number ends, so the results stay within 12 .. 160 and 1 .. 4.
  stations = static_cast<int>(st);
  doors = static_cast<int>(dr);
  // What is left over is the boot, and it must be longer than zero to keep deckZ() ahead of
  // rearZ(). The defaults add up to 3.35 of 3.9, leaving 0.55. Defaults count here as well: a file
  // that sets only a length of 3.2 fails.
  if (bonnetLength + windscreenRun + roofLength + rearWindowRun >= length) {
    error = "bonnetLength + windscreenRun + roofLength + rearWindowRun must be shorter than length";
    return false;
  }
  if (beltHeight >= height || rideHeight >= beltHeight) {
    error = "heights must rise: rideHeight < beltHeight < height";
    return false;
  }
  // The track runs between wheel centres, so adding one wheel width gives the span over both outer
  // wheel faces. The 0.1 lets each side stand out by 5 cm; the defaults give 1.65 against a limit
  // of 1.8.
  if (track + wheelWidth > width + 0.1f) {
    error = "the wheels stand outside the body: track + wheelWidth exceeds width";
    return false;
  }
  return true;
}

}  // namespace cargen
