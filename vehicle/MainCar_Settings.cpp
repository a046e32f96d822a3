/*
 * Provides the shared settings object and checks its stored selections against their ranges.
 * Callers try Instance first and turn to Fallback when it returns null; the fallback is a separate
 * object that never enters the cache.
 */
#include "vehicle/MainCar_Settings.h"

#include "platform/core/Log.h"
#include "vehicle/MainCar_SharedAsset.h"

platform::Event<> MainCar_Settings::OnBehaviorChanged;

MainCar_SharedAsset<MainCar_Settings>& MainCar_Settings::Cached() {
  static MainCar_SharedAsset<MainCar_Settings> cached(kResourcePath);
  return cached;
}

MainCar_Settings* MainCar_Settings::Instance() { return Cached().Get(); }

void MainCar_Settings::SetInstance(std::shared_ptr<MainCar_Settings> settings) { Cached().Set(std::move(settings)); }

MainCar_Settings& MainCar_Settings::Fallback() {
  static MainCar_Settings fallback;
  // Limits the warning to the first call, since callers may ask for the fallback every frame.
  static bool reported = false;
  if (!reported) {
    platform::Log::Warning(std::string("\"") + kResourcePath +
                           "\" could not be loaded; vehicles use the built-in default settings");
    reported = true;
  }
  return fallback;
}

const BehaviorType* MainCar_Settings::selectedBehaviorType() const {
  if (!overrideBehavior) return nullptr;
  if (behaviorSelectedIndex < 0 || behaviorSelectedIndex >= static_cast<int>(behaviorTypes.size())) return nullptr;
  // Points into behaviorTypes, so the result must not be kept across changes to that list.
  return &behaviorTypes[static_cast<size_t>(behaviorSelectedIndex)];
}

void MainCar_Settings::SelectController(int controllerIndex) {
  // Stored even when out of range: 7 is remembered here, but controllerType stays as it was.
  controllerSelectedIndex = controllerIndex;
  if (controllerIndex >= static_cast<int>(ControllerType::Keyboard) &&
      controllerIndex <= static_cast<int>(ControllerType::Custom))
    controllerType = static_cast<ControllerType>(controllerIndex);
}
