#pragma once

#include "platform/input/InputModule.h"
#include "platform/scene/World.h"

class MainCar_Settings;

// The settings' axis and button names resolved to handles of the world's input module, so per-frame
// code never looks names up. One per world (world.Module<MainCar_InputBindings>()), so handles never
// outlive the module they belong to; resolved again when the settings object or the module changes.
class MainCar_InputBindings final : public platform::WorldModule {
 public:
  explicit MainCar_InputBindings(platform::World& world) : world_(&world) {}

  // Handles for `settings` on the current input module; nullptr when there is no input module.
  const MainCar_InputBindings* Resolve(const MainCar_Settings& settings);

  platform::InputModule* module = nullptr;
  platform::InputId vertical = 0;
  platform::InputId horizontal = 0;
  platform::InputId xboxTriggerRight = 0;
  platform::InputId xboxTriggerLeft = 0;
  platform::InputId xboxHorizontal = 0;
  platform::InputId xboxHandbrake = 0;
  platform::InputId xboxBoost = 0;
  platform::InputId xboxLowBeam = 0;
  platform::InputId xboxHighBeam = 0;
  platform::InputId xboxStartEngine = 0;
  platform::InputId xboxTrailer = 0;
  platform::InputId xboxIndicator = 0;  // axis
  platform::InputId xboxHazard = 0;     // axis
  platform::InputId xboxShiftUp = 0;
  platform::InputId xboxShiftDown = 0;

 private:
  platform::World* world_;
  const MainCar_Settings* settings_ = nullptr;
};
