/*
 * Gives the type registry the text names and members of the vehicle's enums, data records and
 * components, so that data can name a type and reach its fields through member pointers. One
 * public function drives the work: it registers the platform's types and then runs five file-local
 * helpers, for enums, key names, records, components and effect parts. The helpers pass nothing to
 * one another; they share the registry that TypeRegistry::Get() returns, and what one adds is
 * there for the next. Enum words go in before the fields that take them, and small records before
 * the types that hold them, an order to keep when a type is added.
 */
#include "vehicle/RegisterVehicleTypes.h"

#include <string>
#include <vector>

#include "platform/assets/TypeRegistry.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioTypes.h"
#include "platform/input/KeyCode.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelFrictionCurve.h"
#include "platform/render/ParticleTypes.h"
#include "platform/render/RenderTypes.h"
#include "tools/cargen/CarGen.h"
#include "vehicle/BehaviorType.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_ChangableWheels.h"
#include "vehicle/MainCar_DemoVehicles.h"
#include "vehicle/MainCar_DetachablePart.h"
#include "vehicle/MainCar_EngineCurve.h"
#include "vehicle/MainCar_GroundMaterials.h"
#include "vehicle/MainCar_Settings.h"
#include "vehicle/MainCar_Skidmarks.h"
#include "vehicle/Main_SkidmarksManager.h"
#include "vehicle/Main_WheelCollider.h"

using namespace platform;

namespace {

// Pairs the enumerators of eight vehicle enums with the words that stand for them in data. Each
// word is a hand-written literal, separate from the C++ name: renaming an enumerator breaks the
// build here, but changing a literal still compiles and leaves data that uses the old word without
// a match. Unlike the key names, these sets go in without first asking whether the registry has
// them already.
void RegisterEnums() {
  // Held by reference, because the sets must reach the registry that Get() returns. A copy would
  // take the registrations with it when the function ends.
  TypeRegistry& r = TypeRegistry::Get();
  using S = MainCar_Settings;
  // The template argument says which enum the words belong to, so one word may serve in several
  // sets. "Off", for example, is registered below for both IndicatorsOn and AudioType, each time
  // bound to the enumerator of its own type.
  r.EnumValues<S::ControllerType>({{"Keyboard", S::ControllerType::Keyboard},
                                   {"Mobile", S::ControllerType::Mobile},
                                   {"XBox360One", S::ControllerType::XBox360One},
                                   {"LogitechSteeringWheel", S::ControllerType::LogitechSteeringWheel},
                                   {"Custom", S::ControllerType::Custom}});
  // Only the choice of unit gets a name; no conversion factor is registered with it. Code that
  // reads the choice has to convert for itself, and Main_WheelCollider, for one, states its
  // wheelRPM2Speed in km/h.
  r.EnumValues<S::Units>({{"KMH", S::Units::KMH}, {"MPH", S::Units::MPH}});
  // None is an enumerator with a word of its own, so data can write that choice out and need not
  // leave the field empty.
  r.EnumValues<S::UIType>({{"UI", S::UIType::UI}, {"NGUI", S::UIType::NGUI}, {"None", S::UIType::None}});
  // "SteeringWheel" is the complete word in this set. A ControllerType word ends the same way but
  // is a different choice in a different enum, so a word has to be read together with the enum it
  // belongs to.
  r.EnumValues<S::MobileController>({{"TouchScreen", S::MobileController::TouchScreen},
                                     {"Gyro", S::MobileController::Gyro},
                                     {"SteeringWheel", S::MobileController::SteeringWheel},
                                     {"Joystick", S::MobileController::Joystick}});
  using V = MainCarControllerVV3;
  // The alias V holds only inside this function; RegisterRecords declares one of its own. This set
  // and the three after it belong to the controller, which RegisterComponents describes later, so
  // the words are in place before fields such as wheelTypeChoise and audioType are added.
  r.EnumValues<V::WheelType>({{"FWD", V::WheelType::FWD},
                              {"RWD", V::WheelType::RWD},
                              {"AWD", V::WheelType::AWD},
                              {"BIASED", V::WheelType::BIASED}});
  // The suffix is part of each word: data has to say "XAxis", since a bare "X" is not among the
  // names.
  r.EnumValues<V::SteeringWheelRotateAround>({{"XAxis", V::SteeringWheelRotateAround::XAxis},
                                              {"YAxis", V::SteeringWheelRotateAround::YAxis},
                                              {"ZAxis", V::SteeringWheelRotateAround::ZAxis}});
  // Each word is bound to its enumerator by name and not by position, so putting the pairs in
  // another order changes no value.
  r.EnumValues<V::IndicatorsOn>({{"Off", V::IndicatorsOn::Off},
                                 {"Right", V::IndicatorsOn::Right},
                                 {"Left", V::IndicatorsOn::Left},
                                 {"All", V::IndicatorsOn::All}});
  // "Off" stands last here but first in IndicatorsOn, so the first pair of a set cannot be taken
  // for its default or its switched-off state.
  r.EnumValues<V::AudioType>({{"OneSource", V::AudioType::OneSource},
                              {"TwoSource", V::AudioType::TwoSource},
                              {"ThreeSource", V::AudioType::ThreeSource},
                              {"Off", V::AudioType::Off}});
}

// Key fields take key names ("LeftShift") unless the input layer has named its keys already.
void RegisterKeyNames() {
  // Fetched ahead of the guard, because the guard itself has to ask the registry.
  TypeRegistry& r = TypeRegistry::Get();
  // The look-up goes by type and tells whether KeyCode has a name set, not whether that set is
  // complete. Had an earlier caller registered just three key names, the function would return
  // here, those three would stay as they are and none of the names below would be added. Returning
  // early also keeps the table from going in twice when RegisterVehicleTypes() is run again. To
  // add a key name for good, first find out which of the two places supplies the set.
  if (r.EnumValuesOf(typeid(KeyCode))) return;
  // clang-format off
  r.EnumValues<KeyCode>({
      {"A", KeyCode::A}, {"B", KeyCode::B}, {"C", KeyCode::C}, {"D", KeyCode::D}, {"E", KeyCode::E},
      {"F", KeyCode::F}, {"G", KeyCode::G}, {"H", KeyCode::H}, {"I", KeyCode::I}, {"J", KeyCode::J},
      {"K", KeyCode::K}, {"L", KeyCode::L}, {"M", KeyCode::M}, {"N", KeyCode::N}, {"O", KeyCode::O},
      {"P", KeyCode::P}, {"Q", KeyCode::Q}, {"R", KeyCode::R}, {"S", KeyCode::S}, {"T", KeyCode::T},
      {"U", KeyCode::U}, {"V", KeyCode::V}, {"W", KeyCode::W}, {"Y", KeyCode::Y}, {"Z", KeyCode::Z},
      {"Alpha0", KeyCode::Alpha0}, {"Alpha1", KeyCode::Alpha1}, {"Alpha2", KeyCode::Alpha2},
      {"Alpha3", KeyCode::Alpha3}, {"Alpha4", KeyCode::Alpha4}, {"Alpha5", KeyCode::Alpha5},
      {"Alpha6", KeyCode::Alpha6}, {"Alpha7", KeyCode::Alpha7}, {"Alpha8", KeyCode::Alpha8},
      {"Alpha9", KeyCode::Alpha9}, {"Keypad0", KeyCode::Keypad0}, {"Keypad1", KeyCode::Keypad1},
      {"Keypad2", KeyCode::Keypad2}, {"Keypad3", KeyCode::Keypad3}, {"Keypad4", KeyCode::Keypad4},
      {"Keypad5", KeyCode::Keypad5}, {"Keypad6", KeyCode::Keypad6}, {"Keypad7", KeyCode::Keypad7},
      {"Keypad8", KeyCode::Keypad8}, {"Keypad9", KeyCode::Keypad9}, {"KeypadPeriod", KeyCode::KeypadPeriod},
      {"KeypadDivide", KeyCode::KeypadDivide}, {"KeypadMultiply", KeyCode::KeypadMultiply},
      {"KeypadMinus", KeyCode::KeypadMinus}, {"KeypadPlus", KeyCode::KeypadPlus},
      {"KeypadEnter", KeyCode::KeypadEnter}, {"KeypadEquals", KeyCode::KeypadEquals}, {"UpArrow", KeyCode::UpArrow},
      {"DownArrow", KeyCode::DownArrow}, {"RightArrow", KeyCode::RightArrow}, {"LeftArrow", KeyCode::LeftArrow},
      {"Insert", KeyCode::Insert}, {"Home", KeyCode::Home}, {"End", KeyCode::End}, {"PageUp", KeyCode::PageUp},
      {"PageDown", KeyCode::PageDown}, {"F1", KeyCode::F1}, {"F2", KeyCode::F2}, {"F3", KeyCode::F3},
      {"F4", KeyCode::F4}, {"F5", KeyCode::F5}, {"F6", KeyCode::F6}, {"F7", KeyCode::F7}, {"F8", KeyCode::F8},
      {"F9", KeyCode::F9}, {"F10", KeyCode::F10}, {"F11", KeyCode::F11}, {"F12", KeyCode::F12},
      {"Backspace", KeyCode::Backspace}, {"Tab", KeyCode::Tab}, {"Return", KeyCode::Return},
      {"Escape", KeyCode::Escape}, {"Space", KeyCode::Space}, {"Delete", KeyCode::Delete}, {"Pause", KeyCode::Pause},
      {"Print", KeyCode::Print}, {"CapsLock", KeyCode::CapsLock}, {"ScrollLock", KeyCode::ScrollLock},
      {"Numlock", KeyCode::Numlock}, {"Minus", KeyCode::Minus}, {"Equals", KeyCode::Equals},
      {"LeftBracket", KeyCode::LeftBracket}, {"RightBracket", KeyCode::RightBracket},
      {"Backslash", KeyCode::Backslash}, {"Semicolon", KeyCode::Semicolon}, {"Quote", KeyCode::Quote},
      {"BackQuote", KeyCode::BackQuote}, {"Comma", KeyCode::Comma}, {"Period", KeyCode::Period},
      {"Slash", KeyCode::Slash}, {"LeftShift", KeyCode::LeftShift}, {"RightShift", KeyCode::RightShift},
      {"LeftControl", KeyCode::LeftControl}, {"RightControl", KeyCode::RightControl}, {"LeftAlt", KeyCode::LeftAlt},
      {"RightAlt", KeyCode::RightAlt}, {"LeftCommand", KeyCode::LeftCommand},
      {"RightCommand", KeyCode::RightCommand}, {"Menu", KeyCode::Menu}
  });
  // clang-format on
}

// Describes the plain data types field by field. Record<T>() opens a description under a text
// name, and each Field() adds a name and a pointer to the member, from which the compiler knows
// the field's type. Registering neither reads nor writes a value, so no settings object or ground
// table has to exist yet. A chain is one statement up to its semicolon, and a member left out of
// it gets no name here. Renaming a member breaks the build, while a changed string goes unnoticed
// until data fails to match it.
void RegisterRecords() {
  // The same registry that already holds the enum words and key names, which the settings fields
  // below draw on.
  TypeRegistry& r = TypeRegistry::Get();
  // Limits come as Minimum and Maximum pairs, except that the two antiRoll fields have only a
  // Minimum and gearShiftingDelay only a Maximum. The last eight fields shape two friction curves,
  // forward and sideways: slip and value at the extremum, then slip and value at the asymptote.
  // These are the four values that Main_WheelCollider::SetFrictionCurves() replaces in a curve.
  // Stiffness is not among them, because the wheel takes it from the ground table and not from the
  // preset.
  r.Record<BehaviorType>("BehaviorType")
      .Field("behaviorName", &BehaviorType::behaviorName)
      .Field("steeringHelper", &BehaviorType::steeringHelper)
      .Field("tractionHelper", &BehaviorType::tractionHelper)
      .Field("ABS", &BehaviorType::ABS)
      .Field("ESP", &BehaviorType::ESP)
      .Field("TCS", &BehaviorType::TCS)
      .Field("applyExternalWheelFrictions", &BehaviorType::applyExternalWheelFrictions)
      .Field("applyRelativeTorque", &BehaviorType::applyRelativeTorque)
      .Field("highSpeedSteerAngleMinimum", &BehaviorType::highSpeedSteerAngleMinimum)
      .Field("highSpeedSteerAngleMaximum", &BehaviorType::highSpeedSteerAngleMaximum)
      .Field("highSpeedSteerAngleAtspeedMinimum", &BehaviorType::highSpeedSteerAngleAtspeedMinimum)
      .Field("highSpeedSteerAngleAtspeedMaximum", &BehaviorType::highSpeedSteerAngleAtspeedMaximum)
      .Field("steerHelperAngularVelStrengthMinimum", &BehaviorType::steerHelperAngularVelStrengthMinimum)
      .Field("steerHelperAngularVelStrengthMaximum", &BehaviorType::steerHelperAngularVelStrengthMaximum)
      .Field("steerHelperLinearVelStrengthMinimum", &BehaviorType::steerHelperLinearVelStrengthMinimum)
      .Field("steerHelperLinearVelStrengthMaximum", &BehaviorType::steerHelperLinearVelStrengthMaximum)
      .Field("tractionHelperStrengthMinimum", &BehaviorType::tractionHelperStrengthMinimum)
      .Field("tractionHelperStrengthMaximum", &BehaviorType::tractionHelperStrengthMaximum)
      .Field("antiRollFrontHorizontalMinimum", &BehaviorType::antiRollFrontHorizontalMinimum)
      .Field("antiRollRearHorizontalMinimum", &BehaviorType::antiRollRearHorizontalMinimum)
      .Field("gearShiftingDelayMaximum", &BehaviorType::gearShiftingDelayMaximum)
      .Field("angularDrag", &BehaviorType::angularDrag)
      .Field("forwardExtremumSlip", &BehaviorType::forwardExtremumSlip)
      .Field("forwardExtremumValue", &BehaviorType::forwardExtremumValue)
      .Field("forwardAsymptoteSlip", &BehaviorType::forwardAsymptoteSlip)
      .Field("forwardAsymptoteValue", &BehaviorType::forwardAsymptoteValue)
      .Field("sidewaysExtremumSlip", &BehaviorType::sidewaysExtremumSlip)
      .Field("sidewaysExtremumValue", &BehaviorType::sidewaysExtremumValue)
      .Field("sidewaysAsymptoteSlip", &BehaviorType::sidewaysAsymptoteSlip)
      .Field("sidewaysAsymptoteValue", &BehaviorType::sidewaysAsymptoteValue);

  // Follows BehaviorType because its behaviorTypes field holds those presets. The control bindings
  // come in three groups, one without a prefix and two with a device prefix, and the groups do not
  // match one for one. The first has separate left, right and hazard indicator bindings, the
  // second has one indicator binding and a hazard one, and the third has the hazard binding alone.
  // Code that switches device therefore cannot count on finding each binding in each group. Some
  // names, such as NGear, also occur on the controller; they are separate fields, as each belongs
  // to its own type.
  r.Record<MainCar_Settings>("MainCar_Settings")
      .Field("controllerSelectedIndex", &MainCar_Settings::controllerSelectedIndex)
      .Field("behaviorSelectedIndex", &MainCar_Settings::behaviorSelectedIndex)
      .Field("overrideBehavior", &MainCar_Settings::overrideBehavior)
      .Field("overrideFPS", &MainCar_Settings::overrideFPS)
      .Field("overrideFixedTimeStep", &MainCar_Settings::overrideFixedTimeStep)
      .Field("fixedTimeStep", &MainCar_Settings::fixedTimeStep)
      .Field("maxAngularVelocity", &MainCar_Settings::maxAngularVelocity)
      .Field("maxFPS", &MainCar_Settings::maxFPS)
      .Field("useFixedWheelColliders", &MainCar_Settings::useFixedWheelColliders)
      .Field("lockAndUnlockCursor", &MainCar_Settings::lockAndUnlockCursor)
      .Field("controllerType", &MainCar_Settings::controllerType)
      .Field("behaviorTypes", &MainCar_Settings::behaviorTypes)
      .Field("verticalInput", &MainCar_Settings::verticalInput)
      .Field("horizontalInput", &MainCar_Settings::horizontalInput)
      .Field("mouseXInput", &MainCar_Settings::mouseXInput)
      .Field("mouseYInput", &MainCar_Settings::mouseYInput)
      .Field("handbrakeKB", &MainCar_Settings::handbrakeKB)
      .Field("startEngineKB", &MainCar_Settings::startEngineKB)
      .Field("lowBeamHeadlightsKB", &MainCar_Settings::lowBeamHeadlightsKB)
      .Field("highBeamHeadlightsKB", &MainCar_Settings::highBeamHeadlightsKB)
      .Field("rightIndicatorKB", &MainCar_Settings::rightIndicatorKB)
      .Field("leftIndicatorKB", &MainCar_Settings::leftIndicatorKB)
      .Field("hazardIndicatorKB", &MainCar_Settings::hazardIndicatorKB)
      .Field("shiftGearUp", &MainCar_Settings::shiftGearUp)
      .Field("shiftGearDown", &MainCar_Settings::shiftGearDown)
      .Field("NGear", &MainCar_Settings::NGear)
      .Field("boostKB", &MainCar_Settings::boostKB)
      .Field("slowMotionKB", &MainCar_Settings::slowMotionKB)
      .Field("changeCameraKB", &MainCar_Settings::changeCameraKB)
      .Field("recordKB", &MainCar_Settings::recordKB)
      .Field("playbackKB", &MainCar_Settings::playbackKB)
      .Field("lookBackKB", &MainCar_Settings::lookBackKB)
      .Field("trailerAttachDetach", &MainCar_Settings::trailerAttachDetach)
      .Field("Xbox_verticalInput", &MainCar_Settings::Xbox_verticalInput)
      .Field("Xbox_horizontalInput", &MainCar_Settings::Xbox_horizontalInput)
      .Field("Xbox_triggerLeftInput", &MainCar_Settings::Xbox_triggerLeftInput)
      .Field("Xbox_triggerRightInput", &MainCar_Settings::Xbox_triggerRightInput)
      .Field("Xbox_mouseXInput", &MainCar_Settings::Xbox_mouseXInput)
      .Field("Xbox_mouseYInput", &MainCar_Settings::Xbox_mouseYInput)
      .Field("Xbox_handbrakeKB", &MainCar_Settings::Xbox_handbrakeKB)
      .Field("Xbox_startEngineKB", &MainCar_Settings::Xbox_startEngineKB)
      .Field("Xbox_lowBeamHeadlightsKB", &MainCar_Settings::Xbox_lowBeamHeadlightsKB)
      .Field("Xbox_highBeamHeadlightsKB", &MainCar_Settings::Xbox_highBeamHeadlightsKB)
      .Field("Xbox_indicatorKB", &MainCar_Settings::Xbox_indicatorKB)
      .Field("Xbox_hazardIndicatorKB", &MainCar_Settings::Xbox_hazardIndicatorKB)
      .Field("Xbox_shiftGearUp", &MainCar_Settings::Xbox_shiftGearUp)
      .Field("Xbox_shiftGearDown", &MainCar_Settings::Xbox_shiftGearDown)
      .Field("Xbox_boostKB", &MainCar_Settings::Xbox_boostKB)
      .Field("Xbox_changeCameraKB", &MainCar_Settings::Xbox_changeCameraKB)
      .Field("Xbox_lookBackKB", &MainCar_Settings::Xbox_lookBackKB)
      .Field("Xbox_trailerAttachDetach", &MainCar_Settings::Xbox_trailerAttachDetach)
      .Field("LogiSteeringWheel_handbrakeKB", &MainCar_Settings::LogiSteeringWheel_handbrakeKB)
      .Field("LogiSteeringWheel_startEngineKB", &MainCar_Settings::LogiSteeringWheel_startEngineKB)
      .Field("LogiSteeringWheel_lowBeamHeadlightsKB", &MainCar_Settings::LogiSteeringWheel_lowBeamHeadlightsKB)
      .Field("LogiSteeringWheel_highBeamHeadlightsKB", &MainCar_Settings::LogiSteeringWheel_highBeamHeadlightsKB)
      .Field("LogiSteeringWheel_hazardIndicatorKB", &MainCar_Settings::LogiSteeringWheel_hazardIndicatorKB)
      .Field("LogiSteeringWheel_shiftGearUp", &MainCar_Settings::LogiSteeringWheel_shiftGearUp)
      .Field("LogiSteeringWheel_shiftGearDown", &MainCar_Settings::LogiSteeringWheel_shiftGearDown)
      .Field("LogiSteeringWheel_boostKB", &MainCar_Settings::LogiSteeringWheel_boostKB)
      .Field("LogiSteeringWheel_changeCameraKB", &MainCar_Settings::LogiSteeringWheel_changeCameraKB)
      .Field("LogiSteeringWheel_lookBackKB", &MainCar_Settings::LogiSteeringWheel_lookBackKB)
      .Field("useVR", &MainCar_Settings::useVR)
      .Field("useAutomaticGear", &MainCar_Settings::useAutomaticGear)
      .Field("runEngineAtAwake", &MainCar_Settings::runEngineAtAwake)
      .Field("autoReverse", &MainCar_Settings::autoReverse)
      .Field("autoReset", &MainCar_Settings::autoReset)
      .Field("contactParticles", &MainCar_Settings::contactParticles)
      .Field("units", &MainCar_Settings::units)
      .Field("uiType", &MainCar_Settings::uiType)
      .Field("useTelemetry", &MainCar_Settings::useTelemetry)
      .Field("mobileController", &MainCar_Settings::mobileController)
      .Field("UIButtonSensitivity", &MainCar_Settings::UIButtonSensitivity)
      .Field("UIButtonGravity", &MainCar_Settings::UIButtonGravity)
      .Field("gyroSensitivity", &MainCar_Settings::gyroSensitivity)
      .Field("useLightsAsVertexLights", &MainCar_Settings::useLightsAsVertexLights)
      .Field("useLightProjectorForLightingEffect", &MainCar_Settings::useLightProjectorForLightingEffect)
      .Field("setTagsAndLayers", &MainCar_Settings::setTagsAndLayers)
      .Field("MainCarLayer", &MainCar_Settings::MainCarLayer)
      .Field("MainCarTag", &MainCar_Settings::MainCarTag)
      .Field("tagAllChildrenGameobjects", &MainCar_Settings::tagAllChildrenGameobjects)
      .Field("chassisJoint", &MainCar_Settings::chassisJoint)
      .Field("exhaustGas", &MainCar_Settings::exhaustGas)
      .Field("skidmarksManager", &MainCar_Settings::skidmarksManager)
      .Field("projector", &MainCar_Settings::projector)
      .Field("projectorIgnoreLayer", &MainCar_Settings::projectorIgnoreLayer)
      .Field("headLights", &MainCar_Settings::headLights)
      .Field("brakeLights", &MainCar_Settings::brakeLights)
      .Field("reverseLights", &MainCar_Settings::reverseLights)
      .Field("indicatorLights", &MainCar_Settings::indicatorLights)
      .Field("lightTrailers", &MainCar_Settings::lightTrailers)
      .Field("mirrors", &MainCar_Settings::mirrors)
      .Field("MainCarMainCamera", &MainCar_Settings::MainCarMainCamera)
      .Field("hoodCamera", &MainCar_Settings::hoodCamera)
      .Field("cinematicCamera", &MainCar_Settings::cinematicCamera)
      .Field("MainCarCanvas", &MainCar_Settings::MainCarCanvas)
      .Field("MainCarTelemetry", &MainCar_Settings::MainCarTelemetry)
      .Field("dontUseAnyParticleEffects", &MainCar_Settings::dontUseAnyParticleEffects)
      .Field("dontUseSkidmarks", &MainCar_Settings::dontUseSkidmarks)
      .Field("audioMixer", &MainCar_Settings::audioMixer)
      .Field("gearShiftingClips", &MainCar_Settings::gearShiftingClips)
      .Field("crashClips", &MainCar_Settings::crashClips)
      .Field("reversingClip", &MainCar_Settings::reversingClip)
      .Field("windClip", &MainCar_Settings::windClip)
      .Field("brakeClip", &MainCar_Settings::brakeClip)
      .Field("indicatorClip", &MainCar_Settings::indicatorClip)
      .Field("bumpClip", &MainCar_Settings::bumpClip)
      .Field("NOSClip", &MainCar_Settings::NOSClip)
      .Field("turboClip", &MainCar_Settings::turboClip)
      .Field("blowoutClip", &MainCar_Settings::blowoutClip)
      .Field("exhaustFlameClips", &MainCar_Settings::exhaustFlameClips)
      .Field("maxGearShiftingSoundVolume", &MainCar_Settings::maxGearShiftingSoundVolume)
      .Field("maxCrashSoundVolume", &MainCar_Settings::maxCrashSoundVolume)
      .Field("maxWindSoundVolume", &MainCar_Settings::maxWindSoundVolume)
      .Field("maxBrakeSoundVolume", &MainCar_Settings::maxBrakeSoundVolume);

  using G = MainCar_GroundMaterials;
  // One entry describes a kind of ground for several parts of the wheel at once. Frictions() takes
  // its grip from the entry, Audio() plays the skid sound of the current ground, and Particles()
  // runs the emitter that belongs to it. A new field on the struct has to be added to this chain
  // as well before data can set it by name.
  r.Record<G::GroundMaterialFrictions>("MainCar_GroundMaterials.GroundMaterialFrictions")
      .Field("groundMaterial", &G::GroundMaterialFrictions::groundMaterial)
      .Field("forwardStiffness", &G::GroundMaterialFrictions::forwardStiffness)
      .Field("sidewaysStiffness", &G::GroundMaterialFrictions::sidewaysStiffness)
      .Field("slip", &G::GroundMaterialFrictions::slip)
      .Field("damp", &G::GroundMaterialFrictions::damp)
      .Field("volume", &G::GroundMaterialFrictions::volume)
      .Field("groundParticles", &G::GroundMaterialFrictions::groundParticles)
      .Field("groundSound", &G::GroundMaterialFrictions::groundSound)
      .Field("skidmark", &G::GroundMaterialFrictions::skidmark);
  // Pairs an index with a ground material. It goes in ahead of TerrainFrictions, whose
  // splatmapIndexes field is made of these pairs.
  r.Record<G::SplatmapIndexes>("MainCar_GroundMaterials.SplatmapIndexes")
      .Field("index", &G::SplatmapIndexes::index)
      .Field("groundMaterial", &G::SplatmapIndexes::groundMaterial);
  // The word groundMaterial now occurs in three records: the friction entry, the index pair and
  // this one. They are separate fields, so setting the terrain's own material leaves those in its
  // splatmapIndexes as they were.
  r.Record<G::TerrainFrictions>("MainCar_GroundMaterials.TerrainFrictions")
      .Field("groundMaterial", &G::TerrainFrictions::groundMaterial)
      .Field("splatmapIndexes", &G::TerrainFrictions::splatmapIndexes);
  // The order of frictions carries meaning. GetGroundMaterialIndex() returns a position in that
  // list, the wheel keeps it as groundIndex, and 0 is also the answer when nothing matches, so the
  // first entry doubles as the ground for unknown surfaces. Inserting an entry at the front
  // changes that fallback and moves the others up by one: a stored groundIndex of 2 would then
  // mean the entry that used to be 1. An index of 0 does not prove that an entry exists, since the
  // list may be empty.
  r.Record<G>("MainCar_GroundMaterials")
      .Field("frictions", &G::frictions)
      .Field("terrainFrictions", &G::terrainFrictions);

  // The dot is this file's separator for nested types, where C++ writes a double colon. With the
  // outer name in front, two classes may each have a nested type of the same name without their
  // text names colliding. The spelling "Changable" is part of the registered name, so data has to
  // use it exactly as it stands.
  r.Record<MainCar_ChangableWheels::ChangableWheels>("MainCar_ChangableWheels.ChangableWheels")
      .Field("wheel", &MainCar_ChangableWheels::ChangableWheels::wheel);
  // The outer type comes after its element type, so the description of one entry is in place when
  // wheels is added. The two text names differ only in what follows the dot.
  r.Record<MainCar_ChangableWheels>("MainCar_ChangableWheels").Field("wheels", &MainCar_ChangableWheels::wheels);
  // A record with a single field. It needs no element record of its own in this function, unlike
  // the wheels list above.
  r.Record<MainCar_DemoVehicles>("MainCar_DemoVehicles").Field("vehicles", &MainCar_DemoVehicles::vehicles);

  using K = MainCar_EngineCurve::Keyframe;
  // A key holds a time, a value and the curve's tangent on either side of it. No other record in
  // this function uses the type. Its user is the engineTorqueCurve property in RegisterComponents,
  // which hands over a list of these keys, so dropping this record as unused would leave the
  // elements of that list without a description.
  r.Record<K>("MainCar_EngineCurve.Keyframe")
      .Field("time", &K::time)
      .Field("value", &K::value)
      .Field("inTangent", &K::inTangent)
      .Field("outTangent", &K::outTangent);

  using V = MainCarControllerVV3;
  // Describes one gear with its ratio and two speeds. The controller's gears field is added later,
  // in RegisterComponents, when this element type is already known. Nothing here compares the two
  // speeds, so an entry whose targetSpeedForNextGear lies above its maxSpeed is accepted as it is.
  r.Record<V::Gear>("MainCarControllerVV3.Gear")
      .Field("maxRatio", &V::Gear::maxRatio)
      .Field("maxSpeed", &V::Gear::maxSpeed)
      .Field("targetSpeedForNextGear", &V::Gear::targetSpeedForNextGear);
  // One speed threshold and the two step counts on either side of it make sense only together.
  // They form one record, which the controller carries as the single field
  // configureVehicleSubsteps.
  r.Record<V::ConfigureVehicleSubsteps>("MainCarControllerVV3.ConfigureVehicleSubsteps")
      .Field("speedThreshold", &V::ConfigureVehicleSubsteps::speedThreshold)
      .Field("stepsBelowThreshold", &V::ConfigureVehicleSubsteps::stepsBelowThreshold)
      .Field("stepsAboveThreshold", &V::ConfigureVehicleSubsteps::stepsAboveThreshold);
}

// Describes the controller and its wheels. The two types refer to each other: the controller has
// fields for its wheel colliders, and each wheel has a carController. No order of the two
// statements could therefore put every referenced type first. Only the enums and records they use
// can be ready beforehand, and the call order in RegisterVehicleTypes() sees to that.
void RegisterComponents() {
  // By now the registry holds the enum words, the key names and the records, Gear and Keyframe
  // among them.
  TypeRegistry& r = TypeRegistry::Get();
  // Wheels appear here in several ways: four named colliders, ExtraRearWheelsCollider and
  // allWheelColliders, with matching Transform fields for the named and extra ones. Registration
  // does not tie these together, so setting one by name leaves the others alone. Tuning values
  // such as maxspeed stand beside state such as speed, engineRPM and currentGear, and the registry
  // is given no mark to tell them apart. The spelling of wheelTypeChoise is part of its data name.
  // The chain ends with a Property in place of a Field, because the torque curve is read and
  // written through calls.
  r.Component<MainCarControllerVV3>("MainCarControllerVV3")
      .Field("canControl", &MainCarControllerVV3::canControl)
      .Field("isGrounded", &MainCarControllerVV3::isGrounded)
      .Field("FrontLeftWheelTransform", &MainCarControllerVV3::FrontLeftWheelTransform)
      .Field("FrontRightWheelTransform", &MainCarControllerVV3::FrontRightWheelTransform)
      .Field("RearLeftWheelTransform", &MainCarControllerVV3::RearLeftWheelTransform)
      .Field("RearRightWheelTransform", &MainCarControllerVV3::RearRightWheelTransform)
      .Field("ExtraRearWheelsTransform", &MainCarControllerVV3::ExtraRearWheelsTransform)
      .Field("FrontLeftWheelCollider", &MainCarControllerVV3::FrontLeftWheelCollider)
      .Field("FrontRightWheelCollider", &MainCarControllerVV3::FrontRightWheelCollider)
      .Field("RearLeftWheelCollider", &MainCarControllerVV3::RearLeftWheelCollider)
      .Field("RearRightWheelCollider", &MainCarControllerVV3::RearRightWheelCollider)
      .Field("ExtraRearWheelsCollider", &MainCarControllerVV3::ExtraRearWheelsCollider)
      .Field("allWheelColliders", &MainCarControllerVV3::allWheelColliders)
      .Field("overrideWheels", &MainCarControllerVV3::overrideWheels)
      .Field("poweredWheels", &MainCarControllerVV3::poweredWheels)
      .Field("applyEngineTorqueToExtraRearWheelColliders",
             &MainCarControllerVV3::applyEngineTorqueToExtraRearWheelColliders)
      .Field("configureVehicleSubsteps", &MainCarControllerVV3::configureVehicleSubsteps)
      .Field("SteeringWheel", &MainCarControllerVV3::SteeringWheel)
      .Field("orgSteeringWheelRot", &MainCarControllerVV3::orgSteeringWheelRot)
      .Field("steeringWheelRotateAround", &MainCarControllerVV3::steeringWheelRotateAround)
      .Field("steeringWheelAngleMultiplier", &MainCarControllerVV3::steeringWheelAngleMultiplier)
      .Field("wheelTypeChoise", &MainCarControllerVV3::wheelTypeChoise)
      .Field("externalController", &MainCarControllerVV3::externalController)
      .Field("rigid", &MainCarControllerVV3::rigid)
      .Field("COM", &MainCarControllerVV3::COM)
      .Field("brakeTorque", &MainCarControllerVV3::brakeTorque)
      .Field("steerAngle", &MainCarControllerVV3::steerAngle)
      .Field("highspeedsteerAngle", &MainCarControllerVV3::highspeedsteerAngle)
      .Field("highspeedsteerAngleAtspeed", &MainCarControllerVV3::highspeedsteerAngleAtspeed)
      .Field("antiRollFrontHorizontal", &MainCarControllerVV3::antiRollFrontHorizontal)
      .Field("antiRollRearHorizontal", &MainCarControllerVV3::antiRollRearHorizontal)
      .Field("antiRollVertical", &MainCarControllerVV3::antiRollVertical)
      .Field("downForce", &MainCarControllerVV3::downForce)
      .Field("useCounterSteering", &MainCarControllerVV3::useCounterSteering)
      .Field("counterSteeringFactor", &MainCarControllerVV3::counterSteeringFactor)
      .Field("speed", &MainCarControllerVV3::speed)
      .Field("maxspeed", &MainCarControllerVV3::maxspeed)
      .Field("resetTime", &MainCarControllerVV3::resetTime)
      .Field("orgSteerAngle", &MainCarControllerVV3::orgSteerAngle)
      .Field("autoGenerateEngineRPMCurve", &MainCarControllerVV3::autoGenerateEngineRPMCurve)
      .Field("maxEngineTorque", &MainCarControllerVV3::maxEngineTorque)
      .Field("maxEngineTorqueAtRPM", &MainCarControllerVV3::maxEngineTorqueAtRPM)
      .Field("minEngineRPM", &MainCarControllerVV3::minEngineRPM)
      .Field("maxEngineRPM", &MainCarControllerVV3::maxEngineRPM)
      .Field("engineRPM", &MainCarControllerVV3::engineRPM)
      .Field("engineInertia", &MainCarControllerVV3::engineInertia)
      .Field("useRevLimiter", &MainCarControllerVV3::useRevLimiter)
      .Field("useExhaustFlame", &MainCarControllerVV3::useExhaustFlame)
      .Field("engineRunning", &MainCarControllerVV3::engineRunning)
      .Field("oldEngineTorque", &MainCarControllerVV3::oldEngineTorque)
      .Field("oldMaxTorqueAtRPM", &MainCarControllerVV3::oldMaxTorqueAtRPM)
      .Field("oldMinEngineRPM", &MainCarControllerVV3::oldMinEngineRPM)
      .Field("oldMaxEngineRPM", &MainCarControllerVV3::oldMaxEngineRPM)
      .Field("useFuelConsumption", &MainCarControllerVV3::useFuelConsumption)
      .Field("fuelTankCapacity", &MainCarControllerVV3::fuelTankCapacity)
      .Field("fuelTank", &MainCarControllerVV3::fuelTank)
      .Field("fuelConsumptionRate", &MainCarControllerVV3::fuelConsumptionRate)
      .Field("useEngineHeat", &MainCarControllerVV3::useEngineHeat)
      .Field("engineHeat", &MainCarControllerVV3::engineHeat)
      .Field("engineCoolingWaterThreshold", &MainCarControllerVV3::engineCoolingWaterThreshold)
      .Field("engineHeatRate", &MainCarControllerVV3::engineHeatRate)
      .Field("engineCoolRate", &MainCarControllerVV3::engineCoolRate)
      .Field("gears", &MainCarControllerVV3::gears)
      .Field("totalGears", &MainCarControllerVV3::totalGears)
      .Field("currentGear", &MainCarControllerVV3::currentGear)
      .Field("NGear", &MainCarControllerVV3::NGear)
      .Field("finalRatio", &MainCarControllerVV3::finalRatio)
      .Field("gearShiftingDelay", &MainCarControllerVV3::gearShiftingDelay)
      .Field("gearShiftingThreshold", &MainCarControllerVV3::gearShiftingThreshold)
      .Field("clutchInertia", &MainCarControllerVV3::clutchInertia)
      .Field("gearShiftUpRPM", &MainCarControllerVV3::gearShiftUpRPM)
      .Field("changingGear", &MainCarControllerVV3::changingGear)
      .Field("direction", &MainCarControllerVV3::direction)
      .Field("canGoReverseNow", &MainCarControllerVV3::canGoReverseNow)
      .Field("launched", &MainCarControllerVV3::launched)
      .Field("semiAutomaticGear", &MainCarControllerVV3::semiAutomaticGear)
      .Field("audioType", &MainCarControllerVV3::audioType)
      .Field("autoCreateEngineOffSounds", &MainCarControllerVV3::autoCreateEngineOffSounds)
      .Field("engineStartClip", &MainCarControllerVV3::engineStartClip)
      .Field("engineClipHigh", &MainCarControllerVV3::engineClipHigh)
      .Field("engineClipMed", &MainCarControllerVV3::engineClipMed)
      .Field("engineClipLow", &MainCarControllerVV3::engineClipLow)
      .Field("engineClipIdle", &MainCarControllerVV3::engineClipIdle)
      .Field("engineClipHighOff", &MainCarControllerVV3::engineClipHighOff)
      .Field("engineClipMedOff", &MainCarControllerVV3::engineClipMedOff)
      .Field("engineClipLowOff", &MainCarControllerVV3::engineClipLowOff)
      .Field("minEngineSoundPitch", &MainCarControllerVV3::minEngineSoundPitch)
      .Field("maxEngineSoundPitch", &MainCarControllerVV3::maxEngineSoundPitch)
      .Field("minEngineSoundVolume", &MainCarControllerVV3::minEngineSoundVolume)
      .Field("maxEngineSoundVolume", &MainCarControllerVV3::maxEngineSoundVolume)
      .Field("idleEngineSoundVolume", &MainCarControllerVV3::idleEngineSoundVolume)
      .Field("throttleInput", &MainCarControllerVV3::throttleInput)
      .Field("brakeInput", &MainCarControllerVV3::brakeInput)
      .Field("steerInput", &MainCarControllerVV3::steerInput)
      .Field("clutchInput", &MainCarControllerVV3::clutchInput)
      .Field("handbrakeInput", &MainCarControllerVV3::handbrakeInput)
      .Field("boostInput", &MainCarControllerVV3::boostInput)
      .Field("idleInput", &MainCarControllerVV3::idleInput)
      .Field("fuelInput", &MainCarControllerVV3::fuelInput)
      .Field("cutGas", &MainCarControllerVV3::cutGas)
      .Field("permanentGas", &MainCarControllerVV3::permanentGas)
      .Field("lowBeamHeadLightsOn", &MainCarControllerVV3::lowBeamHeadLightsOn)
      .Field("highBeamHeadLightsOn", &MainCarControllerVV3::highBeamHeadLightsOn)
      .Field("indicatorsOn", &MainCarControllerVV3::indicatorsOn)
      .Field("indicatorTimer", &MainCarControllerVV3::indicatorTimer)
      .Field("useDamage", &MainCarControllerVV3::useDamage)
      .Field("damageFilter", &MainCarControllerVV3::damageFilter)
      .Field("randomizeVertices", &MainCarControllerVV3::randomizeVertices)
      .Field("damageRadius", &MainCarControllerVV3::damageRadius)
      .Field("minimumVertDistanceForDamagedMesh", &MainCarControllerVV3::minimumVertDistanceForDamagedMesh)
      .Field("repairNow", &MainCarControllerVV3::repairNow)
      .Field("repaired", &MainCarControllerVV3::repaired)
      .Field("maximumDamage", &MainCarControllerVV3::maximumDamage)
      .Field("minimumCollisionForce", &MainCarControllerVV3::minimumCollisionForce)
      .Field("damageMultiplier", &MainCarControllerVV3::damageMultiplier)
      .Field("maximumContactSparkle", &MainCarControllerVV3::maximumContactSparkle)
      .Field("allContactParticles", &MainCarControllerVV3::allContactParticles)
      .Field("localVector", &MainCarControllerVV3::localVector)
      .Field("rot", &MainCarControllerVV3::rot)
      .Field("oldRotation", &MainCarControllerVV3::oldRotation)
      .Field("velocityDirection", &MainCarControllerVV3::velocityDirection)
      .Field("steeringDirection", &MainCarControllerVV3::steeringDirection)
      .Field("velocityAngle", &MainCarControllerVV3::velocityAngle)
      .Field("angle", &MainCarControllerVV3::angle)
      .Field("angularVelo", &MainCarControllerVV3::angularVelo)
      .Field("ABS", &MainCarControllerVV3::ABS)
      .Field("TCS", &MainCarControllerVV3::TCS)
      .Field("ESP", &MainCarControllerVV3::ESP)
      .Field("steeringHelper", &MainCarControllerVV3::steeringHelper)
      .Field("tractionHelper", &MainCarControllerVV3::tractionHelper)
      .Field("angularDragHelper", &MainCarControllerVV3::angularDragHelper)
      .Field("ABSThreshold", &MainCarControllerVV3::ABSThreshold)
      .Field("TCSStrength", &MainCarControllerVV3::TCSStrength)
      .Field("ESPThreshold", &MainCarControllerVV3::ESPThreshold)
      .Field("ESPStrength", &MainCarControllerVV3::ESPStrength)
      .Field("steerHelperLinearVelStrength", &MainCarControllerVV3::steerHelperLinearVelStrength)
      .Field("steerHelperAngularVelStrength", &MainCarControllerVV3::steerHelperAngularVelStrength)
      .Field("tractionHelperStrength", &MainCarControllerVV3::tractionHelperStrength)
      .Field("angularDragHelperStrength", &MainCarControllerVV3::angularDragHelperStrength)
      .Field("ABSAct", &MainCarControllerVV3::ABSAct)
      .Field("TCSAct", &MainCarControllerVV3::TCSAct)
      .Field("ESPAct", &MainCarControllerVV3::ESPAct)
      .Field("frontSlip", &MainCarControllerVV3::frontSlip)
      .Field("rearSlip", &MainCarControllerVV3::rearSlip)
      .Field("underSteering", &MainCarControllerVV3::underSteering)
      .Field("overSteering", &MainCarControllerVV3::overSteering)
      .Field("driftingNow", &MainCarControllerVV3::driftingNow)
      .Field("driftAngle", &MainCarControllerVV3::driftAngle)
      .Field("turboBoost", &MainCarControllerVV3::turboBoost)
      .Field("NoS", &MainCarControllerVV3::NoS)
      .Field("NoSConsumption", &MainCarControllerVV3::NoSConsumption)
      .Field("NoSRegenerateTime", &MainCarControllerVV3::NoSRegenerateTime)
      .Field("useNOS", &MainCarControllerVV3::useNOS)
      .Field("useTurbo", &MainCarControllerVV3::useTurbo)
      .Property(
          "engineTorqueCurve", [](const MainCarControllerVV3& v) { return v.engineTorqueCurve.keys(); },
          [](MainCarControllerVV3& v, const std::vector<MainCar_EngineCurve::Keyframe>& keys) {
            // The old keys have to go first, since the loop only adds: a curve of three keys that
            // is given five more would otherwise keep its old points among the new ones. An empty
            // list therefore leaves the curve with no keys at all. The getter's lambda returns by
            // value, because a deduced return type drops any reference. A key list taken from a
            // vehicle is thus a copy and outlives this Clear() even when it is handed back to the
            // same vehicle.
            v.engineTorqueCurve.Clear();
            // Keys go in one by one in list order, through the curve's own method and not by
            // writing to its storage. The reference in the loop spares a copy of each key on the
            // way there.
            for (const auto& k : keys) v.engineTorqueCurve.AddKey(k);
          });

  // The four role flags start false and their multipliers at 1, so a wheel whose data sets none of
  // them starts with no role. Running state such as totalSlip and lastSkidmark is listed beside
  // these authored values. Seven public members stay out: wheelHit, skidmarksManager, audioSource,
  // allWheelParticles, emission, mTerrainData and mSplatmapData. The terrain map's width and
  // height are thus registered without its weights, and a nonzero alphamapWidth set from data does
  // not mean that a map is loaded. The private pointers cannot be listed, as code outside the
  // class has no access to them.
  r.Component<Main_WheelCollider>("Main_WheelCollider")
      .Field("isGrounded", &Main_WheelCollider::isGrounded)
      .Field("carController", &Main_WheelCollider::carController)
      .Field("rigid", &Main_WheelCollider::rigid)
      .Field("allWheelColliders", &Main_WheelCollider::allWheelColliders)
      .Field("wheelModel", &Main_WheelCollider::wheelModel)
      .Field("canPower", &Main_WheelCollider::canPower)
      .Field("powerMultiplier", &Main_WheelCollider::powerMultiplier)
      .Field("canSteer", &Main_WheelCollider::canSteer)
      .Field("steeringMultiplier", &Main_WheelCollider::steeringMultiplier)
      .Field("canBrake", &Main_WheelCollider::canBrake)
      .Field("brakingMultiplier", &Main_WheelCollider::brakingMultiplier)
      .Field("canHandbrake", &Main_WheelCollider::canHandbrake)
      .Field("handbrakeMultiplier", &Main_WheelCollider::handbrakeMultiplier)
      .Field("camber", &Main_WheelCollider::camber)
      .Field("offset", &Main_WheelCollider::offset)
      .Field("wheelRPM2Speed", &Main_WheelCollider::wheelRPM2Speed)
      .Field("lastSkidmark", &Main_WheelCollider::lastSkidmark)
      .Field("wheelSlipAmountForward", &Main_WheelCollider::wheelSlipAmountForward)
      .Field("wheelSlipAmountSideways", &Main_WheelCollider::wheelSlipAmountSideways)
      .Field("totalSlip", &Main_WheelCollider::totalSlip)
      .Field("forwardFrictionCurve", &Main_WheelCollider::forwardFrictionCurve)
      .Field("sidewaysFrictionCurve", &Main_WheelCollider::sidewaysFrictionCurve)
      .Field("audioClip", &Main_WheelCollider::audioClip)
      .Field("audioVolume", &Main_WheelCollider::audioVolume)
      .Field("groundIndex", &Main_WheelCollider::groundIndex)
      .Field("tractionHelpedSidewaysStiffness", &Main_WheelCollider::tractionHelpedSidewaysStiffness)
      .Field("minForwardStiffness", &Main_WheelCollider::minForwardStiffness)
      .Field("maxForwardStiffness", &Main_WheelCollider::maxForwardStiffness)
      .Field("minSidewaysStiffness", &Main_WheelCollider::minSidewaysStiffness)
      .Field("maxSidewaysStiffness", &Main_WheelCollider::maxSidewaysStiffness)
      .Field("alphamapWidth", &Main_WheelCollider::alphamapWidth)
      .Field("alphamapHeight", &Main_WheelCollider::alphamapHeight)
      .Field("mNumTextures", &Main_WheelCollider::mNumTextures)
      .Field("bumpForce", &Main_WheelCollider::bumpForce)
      .Field("oldForce", &Main_WheelCollider::oldForce);
}

// Damage parts and the skid-mark renderers.
void RegisterEffectComponents() {
  // The guard below asks this same registry, so it sees joint names that an earlier registration
  // has put there.
  TypeRegistry& r = TypeRegistry::Get();
  // Adds the three words only when JointMotion has no name set yet, so a set that came earlier,
  // for instance with the physics types, stays in force. The test covers this one statement and
  // does not return early as RegisterKeyNames() does. A return here would also skip the damage
  // part and both skid-mark components, which are needed in either case.
  if (!r.EnumValuesOf(typeid(JointMotion)))
    r.EnumValues<JointMotion>(
        {{"Locked", JointMotion::Locked}, {"Limited", JointMotion::Limited}, {"Free", JointMotion::Free}});
  using D = MainCar_DetachablePart;
  // Holds one joint together with a motion setting for each of six freedoms, three angular and
  // three linear. It follows the JointMotion words that those settings use and comes before the
  // part that contains it. The angular fields are listed first, but each name is bound to its own
  // member, so the order has no effect on the values.
  r.Record<D::DetachableJoint>("MainCar_DetachablePart.DetachableJoint")
      .Field("joint", &D::DetachableJoint::joint)
      .Field("jointMotionAngularX", &D::DetachableJoint::jointMotionAngularX)
      .Field("jointMotionAngularY", &D::DetachableJoint::jointMotionAngularY)
      .Field("jointMotionAngularZ", &D::DetachableJoint::jointMotionAngularZ)
      .Field("jointMotionX", &D::DetachableJoint::jointMotionX)
      .Field("jointMotionY", &D::DetachableJoint::jointMotionY)
      .Field("jointMotionZ", &D::DetachableJoint::jointMotionZ)
      .Field("strength", &D::DetachableJoint::strength);
  // The word strength is registered twice, here for the part and above for its joint. They are two
  // separate values, and data has to set the joint's one inside detachableJoint.
  r.Component<D>("MainCar_DetachablePart")
      .Field("COM", &D::COM)
      .Field("rigid", &D::rigid)
      .Field("lockAtStart", &D::lockAtStart)
      .Field("strength", &D::strength)
      .Field("detachableJoint", &D::detachableJoint);
  // Only the limits and measures of the marks are registered; the chain names no field for marks
  // already laid. A wheel keeps its place in a trail in its own lastSkidmark, where -1 means that
  // there is no earlier section to continue from.
  r.Component<MainCar_Skidmarks>("MainCar_Skidmarks")
      .Field("maxMarks", &MainCar_Skidmarks::maxMarks)
      .Field("markWidth", &MainCar_Skidmarks::markWidth)
      .Field("groundOffset", &MainCar_Skidmarks::groundOffset)
      .Field("minDistance", &MainCar_Skidmarks::minDistance)
      .Field("indexShift", &MainCar_Skidmarks::indexShift);
  // No Field() follows, so the type is known by name but has nothing that data could set. The
  // entry still matters, because without it this file would give the registry no name for the
  // manager that wheels refer to through skidmarksManager.
  r.Component<Main_SkidmarksManager>("Main_SkidmarksManager");
}

}  // namespace

// The one entry point of this file; the helpers above sit in an unnamed namespace and cannot be
// called from elsewhere. It returns nothing, so a caller gets no result to test. Among the helpers
// only the key names and the joint motions check for an earlier registration, while the other sets
// are registered again each time this function runs. Code that loads vehicle data by type or field
// name should run after it.
void RegisterVehicleTypes() {
  // The platform types first: vehicle records and templates are made of them.
  RegisterPhysicsTypes();
  // Like the physics types, these go in before the car templates that are registered a few lines
  // further down.
  RegisterRenderTypes();
  // Needed ahead of the records because ground entries carry groundParticles and the settings
  // carry contactParticles.
  RegisterParticleTypes();
  // Car templates name generated meshes ("CarGen/0_Car/Body") and must name their parts.
  cargen::CarGen::Register();
  // Comes after the car templates but still ahead of the vehicle records, which hold sounds:
  // groundSound in a ground entry, and gearShiftingClips, crashClips and audioMixer in the
  // settings.
  RegisterAudioTypes();
  // The first of the vehicle's own steps. Fields such as units, uiType and indicatorsOn are added
  // by later calls and take their values from these words.
  RegisterEnums();
  // Has to follow the platform registrations, because its guard can respect only a key set that is
  // already there. Run first, it would put in its own table before the platform had its turn. It
  // also has to precede the records, since the settings hold the key bindings.
  RegisterKeyNames();
  // Goes before the components, which hold these records: the controller has gears,
  // configureVehicleSubsteps and a curve made of keys.
  RegisterRecords();
  // Relies on both the enum words and the records above. Moved further up, it would describe the
  // controller's fields before their types were known.
  RegisterComponents();
  // Depends on none of the vehicle records, but its joint names are guarded in the same way as the
  // key names, so it too belongs after RegisterPhysicsTypes(). A new damage or skid-mark type goes
  // into this helper, and needs its enum words and inner records registered there ahead of it.
  RegisterEffectComponents();
}
