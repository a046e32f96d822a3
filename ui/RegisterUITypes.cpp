/*
 * Makes the UI components known to the type registry and connects the dashboard to the scene
 * manager. The work is done once: platform UI types first, then the dashboard hooks, then the
 * components with the fields they expose by name. Fields left out, such as the wheel's angle or
 * the display's inputs, are computed or found by the components at run time.
 */
#include "ui/RegisterUITypes.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/render/Light.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITypes.h"
#include "scene/MainCar_SceneManager.h"
#include "ui/MDashboardColors.h"
#include "ui/MainCar_ColorPickerBySliders.h"
#include "ui/MainCar_DashboardInputs.h"
#include "ui/MainCar_DashboardObjects.h"
#include "ui/MainCar_InfoLabel.h"
#include "ui/MainCar_MobileButtons.h"
#include "ui/MainCar_MobileUIDrag.h"
#include "ui/MainCar_UIController.h"
#include "ui/MainCar_UIDashboardButton.h"
#include "ui/MainCar_UIDashboardDisplay.h"
#include "ui/MainCar_UIJoystick.h"
#include "ui/MainCar_UISliderTextReader.h"
#include "ui/MainCar_UISteeringWheelController.h"

using namespace platform;

namespace {

// Works for a record with members dial, multiplier, rotateAround and text; a type lacking one of
// them fails to compile. The four dials thus expose the same field names.
template <class D>
void RegisterDial(TypeRegistry& r, const char* name) {
  // The strings are the names handed to the registry; renaming a member changes the pointer beside
  // it but not the string.
  r.Record<D>(name)
      .Field("dial", &D::dial)
      .Field("multiplier", &D::multiplier)
      .Field("rotateAround", &D::rotateAround)
      .Field("text", &D::text);
}

}  // namespace

void RegisterUITypes() {
  // Makes further calls return at once, so neither the types nor the hooks are registered twice.
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The qualifier is needed: with the platform namespace opened above, the bare name would fit
  // both this function and the platform's, and the call would be ambiguous.
  platform::RegisterUITypes();
  TypeRegistry& r = TypeRegistry::Get();

  // The scene manager keeps the scene's dashboard showing while the player can drive.
  MainCar_SceneManager::DashboardHooks dashboard;
  // If the search yields null, showFor later gets an empty Ref and returns without doing anything.
  // Neither hook captures anything, so both can outlive this function.
  dashboard.find = [](platform::World& world) {
    return platform::Ref<MainCar_UIDashboardDisplay>(world.FindObjectOfType<MainCar_UIDashboardDisplay>());
  };
  // Losing control hides the HUD whatever its mode. While the player has control, TopButtonsOnly
  // and Off both turn into Full, and an open Customization menu stays. A Customization display
  // that a loss of control has set to Off therefore comes back as Full, not as the menu.
  dashboard.showFor = [](const platform::Ref<MainCar_UIDashboardDisplay>& ref, bool playerControllable) {
    using DisplayType = MainCar_UIDashboardDisplay::DisplayType;
    MainCar_UIDashboardDisplay* d = ref.get();
    if (!d) return;
    if (!playerControllable)
      d->displayType = DisplayType::Off;
    else if (d->displayType != DisplayType::Customization)
      d->displayType = DisplayType::Full;
  };
  // Both functions are set by now, so the scene manager gets a complete pair.
  MainCar_SceneManager::SetDashboardHooks(dashboard);

  // No fields to expose: the button and slider are taken from the same object, and the rates come
  // from the settings.
  r.Component<MainCar_UIController>("MainCar_UIController");
  // Only the tuning values are exposed. SetUp fetches the rect, canvas group and trigger, and
  // Update works out the angle and input.
  r.Component<MainCar_UISteeringWheelController>("MainCar_UISteeringWheelController")
      .Field("steeringWheelMaximumsteerAngle", &MainCar_UISteeringWheelController::steeringWheelMaximumsteerAngle)
      .Field("steeringWheelResetPosSpeed", &MainCar_UISteeringWheelController::steeringWheelResetPosSpeed)
      .Field("steeringWheelCenterDeadZoneRadius",
             &MainCar_UISteeringWheelController::steeringWheelCenterDeadZoneRadius);
  // Both parts are exposed because the stick does not search for them: without the base a drag has
  // no effect, and without the handle only the input vector changes.
  r.Component<MainCar_UIJoystick>("MainCar_UIJoystick")
      .Field("backgroundSprite", &MainCar_UIJoystick::backgroundSprite)
      .Field("handleSprite", &MainCar_UIJoystick::handleSprite);
  r.Component<MainCar_MobileUIDrag>("MainCar_MobileUIDrag");
  r.Component<MainCar_MobileButtons>("MainCar_MobileButtons")
      .Field("gasButton", &MainCar_MobileButtons::gasButton)
      .Field("gradualGasButton", &MainCar_MobileButtons::gradualGasButton)
      .Field("brakeButton", &MainCar_MobileButtons::brakeButton)
      .Field("leftButton", &MainCar_MobileButtons::leftButton)
      .Field("rightButton", &MainCar_MobileButtons::rightButton)
      .Field("steeringWheel", &MainCar_MobileButtons::steeringWheel)
      .Field("handbrakeButton", &MainCar_MobileButtons::handbrakeButton)
      .Field("NOSButton", &MainCar_MobileButtons::NOSButton)
      .Field("NOSButtonSteeringWheel", &MainCar_MobileButtons::NOSButtonSteeringWheel)
      .Field("gearButton", &MainCar_MobileButtons::gearButton)
      .Field("joystick", &MainCar_MobileButtons::joystick)
      .Field("tiltDeadZone", &MainCar_MobileButtons::tiltDeadZone)
      .Field("tiltCalibration", &MainCar_MobileButtons::tiltCalibration);

  using IO = MainCarControllerVV3::IndicatorsOn;
  // The enum belongs to the vehicle controller but is registered with the UI types. Left, Right
  // and All are the modes that the dashboard buttons toggle and the indicator lamps read.
  r.EnumValues<IO>({{"Off", IO::Off}, {"Right", IO::Right}, {"Left", IO::Left}, {"All", IO::All}});
  r.Component<MainCar_DashboardInputs>("MainCar_DashboardInputs")
      .Field("RPMNeedle", &MainCar_DashboardInputs::RPMNeedle)
      .Field("KMHNeedle", &MainCar_DashboardInputs::KMHNeedle)
      .Field("turboNeedle", &MainCar_DashboardInputs::turboNeedle)
      .Field("NoSNeedle", &MainCar_DashboardInputs::NoSNeedle)
      .Field("heatNeedle", &MainCar_DashboardInputs::heatNeedle)
      .Field("fuelNeedle", &MainCar_DashboardInputs::fuelNeedle)
      .Field("turboGauge", &MainCar_DashboardInputs::turboGauge)
      .Field("NOSGauge", &MainCar_DashboardInputs::NOSGauge)
      .Field("heatGauge", &MainCar_DashboardInputs::heatGauge)
      .Field("fuelGauge", &MainCar_DashboardInputs::fuelGauge);

  using DT = MainCar_UIDashboardDisplay::DisplayType;
  // Each name is paired with its enumerator explicitly, so the pairing does not depend on the
  // numeric values; displayType below is of this type.
  r.EnumValues<DT>({{"Full", DT::Full},
                    {"Customization", DT::Customization},
                    {"TopButtonsOnly", DT::TopButtonsOnly},
                    {"Off", DT::Off}});
  // inputs is left out because Awake takes it from the same object. Labels, lamps and the selector
  // may stay unset, as each use checks them first. The four groups may too, except under
  // TopButtonsOnly, which then logs an error and changes nothing.
  r.Component<MainCar_UIDashboardDisplay>("MainCar_UIDashboardDisplay")
      .Field("displayType", &MainCar_UIDashboardDisplay::displayType)
      .Field("topButtons", &MainCar_UIDashboardDisplay::topButtons)
      .Field("controllerButtons", &MainCar_UIDashboardDisplay::controllerButtons)
      .Field("gauges", &MainCar_UIDashboardDisplay::gauges)
      .Field("customizationMenu", &MainCar_UIDashboardDisplay::customizationMenu)
      .Field("RPMLabel", &MainCar_UIDashboardDisplay::RPMLabel)
      .Field("KMHLabel", &MainCar_UIDashboardDisplay::KMHLabel)
      .Field("GearLabel", &MainCar_UIDashboardDisplay::GearLabel)
      .Field("recordingLabel", &MainCar_UIDashboardDisplay::recordingLabel)
      .Field("ABS", &MainCar_UIDashboardDisplay::ABS)
      .Field("ESP", &MainCar_UIDashboardDisplay::ESP)
      .Field("Park", &MainCar_UIDashboardDisplay::Park)
      .Field("Headlights", &MainCar_UIDashboardDisplay::Headlights)
      .Field("leftIndicator", &MainCar_UIDashboardDisplay::leftIndicator)
      .Field("rightIndicator", &MainCar_UIDashboardDisplay::rightIndicator)
      .Field("heatIndicator", &MainCar_UIDashboardDisplay::heatIndicator)
      .Field("fuelIndicator", &MainCar_UIDashboardDisplay::fuelIndicator)
      .Field("rpmIndicator", &MainCar_UIDashboardDisplay::rpmIndicator)
      .Field("mobileControllers", &MainCar_UIDashboardDisplay::mobileControllers);

  using BT = MainCar_UIDashboardButton::ButtonType;
  // All twenty button types are listed. A new type needs an entry here beside its case in
  // OnClicked, and one in Check if its button shows a state.
  r.EnumValues<BT>({{"Start", BT::Start},
                    {"ABS", BT::ABS},
                    {"ESP", BT::ESP},
                    {"TCS", BT::TCS},
                    {"Headlights", BT::Headlights},
                    {"LeftIndicator", BT::LeftIndicator},
                    {"RightIndicator", BT::RightIndicator},
                    {"Gear", BT::Gear},
                    {"Low", BT::Low},
                    {"Med", BT::Med},
                    {"High", BT::High},
                    {"SH", BT::SH},
                    {"GearUp", BT::GearUp},
                    {"GearDown", BT::GearDown},
                    {"HazardLights", BT::HazardLights},
                    {"SlowMo", BT::SlowMo},
                    {"Record", BT::Record},
                    {"Replay", BT::Replay},
                    {"Neutral", BT::Neutral},
                    {"ChangeCamera", BT::ChangeCamera}});
  // The type alone is exposed: gearSlider is found in Start, and gearDirection starts at 0 and
  // follows the scrollbar.
  r.Component<MainCar_UIDashboardButton>("MainCar_UIDashboardButton")
      .Field("_buttonType", &MainCar_UIDashboardButton::_buttonType);

  using RA = MainCar_DashboardObjects::RotateAround;
  // Registered ahead of the dials, which expose a rotateAround field.
  r.EnumValues<RA>({{"X", RA::X}, {"Y", RA::Y}, {"Z", RA::Z}});
  // The dial and light records come before the component whose dial and light fields follow.
  RegisterDial<MainCar_DashboardObjects::RPMDial>(r, "RPMDial");
  RegisterDial<MainCar_DashboardObjects::SpeedoMeterDial>(r, "SpeedoMeterDial");
  RegisterDial<MainCar_DashboardObjects::FuelDial>(r, "FuelDial");
  RegisterDial<MainCar_DashboardObjects::HeatDial>(r, "HeatDial");
  r.Record<MainCar_DashboardObjects::InteriorLight>("InteriorLight")
      .Field("light", &MainCar_DashboardObjects::InteriorLight::light)
      .Field("intensity", &MainCar_DashboardObjects::InteriorLight::intensity);
  r.Component<MainCar_DashboardObjects>("MainCar_DashboardObjects")
      .Field("rPMDial", &MainCar_DashboardObjects::rPMDial)
      .Field("speedDial", &MainCar_DashboardObjects::speedDial)
      .Field("fuelDial", &MainCar_DashboardObjects::fuelDial)
      .Field("heatDial", &MainCar_DashboardObjects::heatDial)
      .Field("interiorLights", &MainCar_DashboardObjects::interiorLights);

  r.Component<MainCar_InfoLabel>("MainCar_InfoLabel").Field("timer", &MainCar_InfoLabel::timer);
  // Either reference may be left empty: Awake then looks for a slider among the ancestors and a
  // label among the descendants, while one already set is kept.
  r.Component<MainCar_UISliderTextReader>("MainCar_UISliderTextReader")
      .Field("slider", &MainCar_UISliderTextReader::slider)
      .Field("text", &MainCar_UISliderTextReader::text);
  r.Component<MainCar_ColorPickerBySliders>("MainCar_ColorPickerBySliders")
      .Field("color", &MainCar_ColorPickerBySliders::color)
      .Field("redSlider", &MainCar_ColorPickerBySliders::redSlider)
      .Field("greenSlider", &MainCar_ColorPickerBySliders::greenSlider)
      .Field("blueSlider", &MainCar_ColorPickerBySliders::blueSlider);
  r.Component<MDashboardColors>("MDashboardColors")
      .Field("huds", &MDashboardColors::huds)
      .Field("hudColor", &MDashboardColors::hudColor)
      .Field("hudColor_R", &MDashboardColors::hudColor_R)
      .Field("hudColor_G", &MDashboardColors::hudColor_G)
      .Field("hudColor_B", &MDashboardColors::hudColor_B);
}
