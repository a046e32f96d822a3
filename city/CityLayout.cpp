/*
 * Turns a JSON resource into a checked set of city measures, all or nothing. Load resolves the
 * path, parses the file, reads the fields one by one through Read into a working copy, runs
 * Validate on the result and only then writes to the caller's object. Each failure is logged and
 * also returned as an error that gives the reason.
 */
#include "city/CityLayout.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/assets/Resources.h"
#include "platform/assets/ValueCodec.h"
#include "platform/assets/ValueType.h"
#include "platform/core/Log.h"

using platform::Error;
using platform::Result;

namespace {

// Through the asset codec, which refuses numbers its field cannot hold (a plain get<int>() of 1e51 is
// undefined behaviour).
template <class T>
bool Read(const nlohmann::json& j, const char* key, T& field, std::string& error) {
  // A missing key counts as success and leaves the field alone, so a layout file may name just the
  // values it changes.
  auto it = j.find(key);
  if (it == j.end()) return true;
  platform::ReadContext ctx;
  if (platform::ValueCodec::Read(platform::ValueTypeOf<T>(), *it, &field, ctx)) return true;
  error = std::string("field \"") + key + "\": " + ctx.error;
  return false;
}

}  // namespace

// The planner divides by these numbers and steps its loops with them, so a layout has to pass here
// before a plan is built from it. The first failed test decides the message.
std::string CityLayout::Validate() const {
  if (blocksX < 1 || blocksZ < 1 || blocksX > 40 || blocksZ > 40) return "blocksX/blocksZ must be 1..40";
  if (roadHalfWidth < 2.0f || laneOffset <= 0.0f || laneOffset >= roadHalfWidth)
    return "laneOffset must lie between 0 and roadHalfWidth (at least 2)";
  if (junctionHalfSize < roadHalfWidth + 1.0f) return "junctionHalfSize must exceed roadHalfWidth by 1 m";
  // Keeps at least 2 m of radius behind the pavement of a curve, which is the rounding that corner
  // buildings must stay within: 14 - 5 - 3 = 6 m at the defaults.
  if (cornerRadius < roadHalfWidth + pavementWidth + 2.0f) return "cornerRadius is too tight for the road";
  // At the defaults the two limits are 2 * (8 + 3) + 20 = 42 m and 2 * 14 + 8 = 36 m, so a pitch
  // of 64 m passes both.
  if (blockPitch < 2.0f * (junctionHalfSize + pavementWidth) + 20.0f || blockPitch < 2.0f * cornerRadius + 8.0f)
    return "blockPitch leaves no room for blocks";
  if (pavementWidth < 1.0f || kerbHeight < 0.0f || kerbHeight > 0.5f) return "pavementWidth/kerbHeight out of range";
  if (litJunctionShare < 0.0f || litJunctionShare > 1.0f || parkShare < 0.0f || parkShare > 1.0f)
    return "litJunctionShare/parkShare must be 0..1";
  if (minFloors < 1 || maxFloors < minFloors || maxFloors > 60) return "minFloors/maxFloors out of range";
  if (floorHeight < 2.0f || bayWidth < 1.0f || lampSpacing < 5.0f) return "floorHeight/bayWidth/lampSpacing too small";
  // Skipped without a satellite, so its two measures may then hold values outside these ranges.
  if (satellite &&
      (satelliteBlocks < 1 || satelliteBlocks > 10 || satelliteRoadLength < 2.0f * junctionHalfSize + 20.0f))
    return "satelliteBlocks/satelliteRoadLength out of range";
  return {};
}

Result<void> CityLayout::Load(std::string_view resourcePath, CityLayout& out) {
  if (std::string bad = platform::Resources::CheckPath(resourcePath); !bad.empty()) {
    Error e{"", "city layout \"" + std::string(resourcePath) + "\"", "", bad};
    platform::Log::Error(e.Text());
    return e;
  }
  const auto file = platform::Resources::FileFor(resourcePath, ".json");
  auto fail = [&](const std::string& why) -> Result<void> {
    Error e{file.string(), "city layout", "", why};
    platform::Log::Error(e.Text());
    return e;
  };
  std::ifstream in(file);
  if (!in) return fail("cannot be opened");
  nlohmann::json j;
  try {
    in >> j;
  } catch (const nlohmann::json::exception& e) {
    return fail(std::string("is not valid JSON (") + e.what() + ")");
  }
  if (!j.is_object()) return fail("is not a JSON object");
  // The copy starts from the caller's values, which absent keys therefore keep. The && chain below
  // stops at the first bad field, so `error` describes that one.
  CityLayout l = out;
  std::string error;
  const bool ok =
      Read(j, "seed", l.seed, error) && Read(j, "blocksX", l.blocksX, error) && Read(j, "blocksZ", l.blocksZ, error) &&
      Read(j, "blockPitch", l.blockPitch, error) && Read(j, "roadHalfWidth", l.roadHalfWidth, error) &&
      Read(j, "laneOffset", l.laneOffset, error) && Read(j, "junctionHalfSize", l.junctionHalfSize, error) &&
      Read(j, "cornerRadius", l.cornerRadius, error) && Read(j, "pavementWidth", l.pavementWidth, error) &&
      Read(j, "kerbHeight", l.kerbHeight, error) && Read(j, "litJunctionShare", l.litJunctionShare, error) &&
      Read(j, "parkShare", l.parkShare, error) && Read(j, "minFloors", l.minFloors, error) &&
      Read(j, "maxFloors", l.maxFloors, error) && Read(j, "floorHeight", l.floorHeight, error) &&
      Read(j, "bayWidth", l.bayWidth, error) && Read(j, "lampSpacing", l.lampSpacing, error) &&
      Read(j, "satellite", l.satellite, error) && Read(j, "satelliteBlocks", l.satelliteBlocks, error) &&
      Read(j, "satelliteRoadLength", l.satelliteRoadLength, error);
  if (!ok) return fail(error);
  if (std::string why = l.Validate(); !why.empty()) return fail(why);
  out = l;
  return {};
}
