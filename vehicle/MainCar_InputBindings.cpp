/*
 * Turns the input names in the settings into handles and keeps them, so that repeated calls cost
 * two pointer comparisons. The module and settings pointers stored with the handles tell whether
 * they are still current.
 */
#include "vehicle/MainCar_InputBindings.h"

#include "vehicle/MainCar_Settings.h"

using platform::InputModule;

const MainCar_InputBindings* MainCar_InputBindings::Resolve(const MainCar_Settings& settings) {
  InputModule* current = world_->GetModule<InputModule>();
  if (!current) current = &world_->Module<InputModule>();
  // Settings are compared by address: changing a name inside the same object does not cause a new
  // lookup, while passing another object does.
  if (current == module && settings_ == &settings) return this;
  module = current;
  settings_ = &settings;
  // Handles come from this module, so all of them are looked up again together, never mixed with
  // those of an earlier one.
  vertical = module->AxisId(settings.verticalInput);
  horizontal = module->AxisId(settings.horizontalInput);
  xboxTriggerRight = module->AxisId(settings.Xbox_triggerRightInput);
  xboxTriggerLeft = module->AxisId(settings.Xbox_triggerLeftInput);
  xboxHorizontal = module->AxisId(settings.Xbox_horizontalInput);
  xboxHandbrake = module->ButtonId(settings.Xbox_handbrakeKB);
  xboxBoost = module->ButtonId(settings.Xbox_boostKB);
  xboxLowBeam = module->ButtonId(settings.Xbox_lowBeamHeadlightsKB);
  xboxHighBeam = module->ButtonId(settings.Xbox_highBeamHeadlightsKB);
  xboxStartEngine = module->ButtonId(settings.Xbox_startEngineKB);
  xboxTrailer = module->ButtonId(settings.Xbox_trailerAttachDetach);
  xboxIndicator = module->AxisId(settings.Xbox_indicatorKB);
  xboxHazard = module->AxisId(settings.Xbox_hazardIndicatorKB);
  xboxShiftUp = module->ButtonId(settings.Xbox_shiftGearUp);
  xboxShiftDown = module->ButtonId(settings.Xbox_shiftGearDown);
  return this;
}
