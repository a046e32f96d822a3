/*
 * One process-wide level selects a row of a constant table, and the getters read that row on each
 * call, so a change shows at the next read. SetLevel is the only writer and refuses bad indices,
 * which is why the getters can index the table unchecked. The version counter moves with the
 * level, for readers that cache what they built from it.
 */
#include "platform/render/QualitySettings.h"

#include <string>

#include "platform/core/Log.h"

namespace platform {
namespace {

// The rows of kLevels are filled by position, so reordering or inserting a field means changing
// every row.
struct Level {
  const char* name;
  int shadowMap;
  int msaa;
  int particles;
  float shadowDistance;
  int sky;
  int mirror;
};

// Cheapest first; the top three multisample, the bottom one casts no shadows, has a plain sky and no mirrors.
constexpr Level kLevels[QualitySettings::kLevelCount] = {
    {"Fastest", 0, 0, 64, 0.0f, 0, 0},
    {"Fast", 512, 0, 128, 30.0f, 1, 128},
    {"Simple", 1024, 0, 256, 50.0f, 1, 256},
    {"Good", 2048, 2, 512, 70.0f, 2, 256},
    {"Beautiful", 2048, 4, 1000, 100.0f, 2, 512},
    {"Fantastic", 4096, 4, 2000, 150.0f, 2, 512},
};

int g_level = QualitySettings::kDefaultLevel;
// Starts at 1, so a reader whose remembered version is 0 sees a change on its first comparison.
uint64_t g_version = 1;

}  // namespace

int QualitySettings::level() { return g_level; }

bool QualitySettings::SetLevel(int level) {
  if (level < 0 || level >= kLevelCount) {
    Log::Warning("Quality level " + std::to_string(level) + " refused: levels run from 0 to " +
                 std::to_string(kLevelCount - 1) + "; staying at " + std::to_string(g_level) + ".");
    return false;
  }
  // Choosing the current level again succeeds but leaves the version alone, so nothing is rebuilt
  // for it.
  if (level != g_level) {
    g_level = level;
    ++g_version;
  }
  return true;
}

const char* QualitySettings::Name(int level) { return level >= 0 && level < kLevelCount ? kLevels[level].name : ""; }
int QualitySettings::shadowMapSize() { return kLevels[g_level].shadowMap; }
int QualitySettings::msaaSamples() { return kLevels[g_level].msaa; }
int QualitySettings::particleBudget() { return kLevels[g_level].particles; }
float QualitySettings::shadowDistance() { return kLevels[g_level].shadowDistance; }
int QualitySettings::skyDetail() { return kLevels[g_level].sky; }
int QualitySettings::mirrorTextureSize() { return kLevels[g_level].mirror; }
uint64_t QualitySettings::version() { return g_version; }

}  // namespace platform
