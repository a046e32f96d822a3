/*
 * Moves the player's settings between the preference store, a GameSettings value and the running
 * game. Load starts from the struct's defaults and replaces a field only with a stored value that
 * passes its range check. Save writes the fields as they stand, without checking them, and Apply
 * copies them into the live objects. None of the three calls another, so a change both takes
 * effect and lasts only when the caller does Apply and Save.
 */
#include "shell/GameSettings.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/QualitySettings.h"
#include "ui/MainCar_MobileButtons.h"
#include "vehicle/MainCar_Settings.h"

using namespace platform;

namespace {

int ReadInt(const char* key, int def, int lo, int hi) {
  if (!PlayerPrefs::HasKey(key)) return def;
  // The fallback lies outside each range that Load passes, so if GetInt returns it, it is rejected
  // below and not taken for a setting.
  const int v = PlayerPrefs::GetInt(key, std::numeric_limits<int>::min());
  if (v >= lo && v <= hi) return v;
  Log::Warning(std::string("Settings: stored \"") + key + "\" is out of range; using the default");
  return def;
}

float ReadFloat(const char* key, float def, float lo, float hi) {
  if (!PlayerPrefs::HasKey(key)) return def;
  // NaN fails the isfinite test, so a returned fallback ends in the warning and the default.
  const float v = PlayerPrefs::GetFloat(key, std::numeric_limits<float>::quiet_NaN());
  if (std::isfinite(v) && v >= lo && v <= hi) return v;
  Log::Warning(std::string("Settings: stored \"") + key + "\" is out of range; using the default");
  return def;
}

}  // namespace

GameSettings GameSettings::Load() {
  GameSettings s;
  s.steeringMethod = ReadInt("Settings_SteeringMethod", s.steeringMethod, 0, 3);
  s.tiltSensitivity = ReadFloat("Settings_TiltSensitivity", s.tiltSensitivity, 0.5f, 5.0f);
  s.tiltCalibration = ReadFloat("Settings_TiltCalibration", s.tiltCalibration, -1.0f, 1.0f);
  s.units = ReadInt("Settings_Units", s.units, 0, 1);
  s.soundVolume = ReadFloat("Settings_SoundVolume", s.soundVolume, 0.0f, 1.0f);
  s.musicVolume = ReadFloat("Settings_MusicVolume", s.musicVolume, 0.0f, 1.0f);
  s.quality = ReadInt("Settings_Quality", s.quality, 0, QualitySettings::kLevelCount - 1);
  return s;
}

bool GameSettings::Save() const {
  bool ok = PlayerPrefs::SetInt("Settings_SteeringMethod", steeringMethod);
  // The store call stands before `&& ok`, so one failed write does not skip the rest, and ok stays
  // false once a write has failed.
  ok = PlayerPrefs::SetFloat("Settings_TiltSensitivity", tiltSensitivity) && ok;
  ok = PlayerPrefs::SetFloat("Settings_TiltCalibration", tiltCalibration) && ok;
  ok = PlayerPrefs::SetInt("Settings_Units", units) && ok;
  ok = PlayerPrefs::SetFloat("Settings_SoundVolume", soundVolume) && ok;
  ok = PlayerPrefs::SetFloat("Settings_MusicVolume", musicVolume) && ok;
  ok = PlayerPrefs::SetInt("Settings_Quality", quality) && ok;
  return ok;
}

void GameSettings::Apply() const {
  // Either singleton may be absent; its values are then skipped, while quality and sound volume
  // are still set.
  if (MainCar_Settings* s = MainCar_Settings::Instance()) {
    // The cast checks nothing and relies on the 0..3 range that Load enforces.
    s->mobileController = static_cast<MainCar_Settings::MobileController>(steeringMethod);
    s->gyroSensitivity = tiltSensitivity;
    s->units = static_cast<MainCar_Settings::Units>(units);
  }
  if (MainCar_MobileButtons* touch = MainCar_MobileButtons::Instance()) touch->tiltCalibration = tiltCalibration;
  QualitySettings::SetLevel(quality);
  AudioListener::volume = soundVolume;
  // seam: musicVolume goes to the music's mixer group once the game plays music (it has none yet).
}
