/*
 * Builds the tuning panel in code and connects its controls to the MainCar_Customization setters.
 * When a control changes, a small handler reads it, clamps or parses the value where needed, and
 * passes it on with the current player vehicle. Values travel the other way in CheckUIs, which
 * copies the vehicle's state into the controls without raising their events, so a refresh never
 * writes to the vehicle. Build creates the panel hidden; SetCustomizationMode(true) then shows it
 * and refreshes it. The handlers hold no vehicle of their own but ask the scene manager on each
 * call, so a change of player vehicle needs no rewiring.
 */
#include "shell/MainCar_CustomizerExample.h"

#include <cctype>
#include <cstdio>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "scene/MainCar_SceneManager.h"
#include "shell/MainCar_Customization.h"
#include "shell/MenuBuilder.h"
#include "shell/PageController.h"
#include "shell/Script.h"
#include "ui/MainCar_ColorPickerBySliders.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_ChangableWheels.h"
#include "vehicle/MainCar_DemoVehicles.h"
#include "vehicle/MainCar_Settings.h"
#include "vehicle/Main_WheelCollider.h"

using namespace platform;
using C = MainCar_Customization;

// Cache for Instance(). Build fills it directly, and Instance() replaces it when it is empty or
// belongs to another world.
Ref<MainCar_CustomizerExample> MainCar_CustomizerExample::instance;

// The cached object counts only while it lives in the active world; otherwise that world is
// searched and the result is cached. When nothing is found the cache becomes null, so the next
// call searches again. Returns null without an active world.
MainCar_CustomizerExample* MainCar_CustomizerExample::Instance() {
  World* w = World::Active();
  if (!w) return nullptr;
  if (MainCar_CustomizerExample* cached = instance.get(); cached && &cached->world() == w) return cached;
  MainCar_CustomizerExample* found = w->FindObjectOfType<MainCar_CustomizerExample>(true);
  instance = found;
  return found;
}

// Null when there is no scene manager or no active player vehicle. Handlers that only forward the
// result can skip the check, because the MainCar_Customization setters ignore a missing vehicle;
// those that read the vehicle themselves must test it.
MainCarControllerVV3* MainCar_CustomizerExample::Vehicle() {
  MainCar_SceneManager* m = MainCar_SceneManager::Instance();
  return m ? m->activePlayerVehicle.get() : nullptr;
}

namespace {

// The Set overloads skip a control that is missing and use the WithoutNotify setters. With the
// notifying ones, CheckUIs would trigger the handlers below and write each displayed value back to
// the vehicle.
void Set(const Ref<Slider>& s, float v) {
  if (Slider* x = s.get()) x->SetValueWithoutNotify(v);
}
void Set(const Ref<Toggle>& t, bool v) {
  if (Toggle* x = t.get()) x->SetIsOnWithoutNotify(v);
}
// %g keeps six significant digits and drops trailing zeros, so 240.0 becomes "240" and 50000 stays
// "50000". It turns to an exponent from 1000000 up, a form StringToFloat does not accept, but the
// setters' upper limits lie well below that.
std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}
void Set(const Ref<InputField>& f, float v) {
  if (InputField* x = f.get()) x->SetTextWithoutNotify(Number(v));
}
// Two steps can fail here: the vehicle may have no wheel in that place, or the wheel may have no
// physics collider yet. Both give null.
const WheelCollider* PhysicsOf(const Ref<Main_WheelCollider>& w) {
  const Main_WheelCollider* m = w.get();
  return m ? m->wheelCollider() : nullptr;
}

}  // namespace

// The left wheel stands for its axle, since the suspension and camber setters work on whole axles.
// If a wheel is missing, its controls keep what they showed before. Without a vehicle nothing is
// changed.
void MainCar_CustomizerExample::CheckUIs() {
  MainCarControllerVV3* v = Vehicle();
  if (!v) return;
  if (const Main_WheelCollider* fl = v->FrontLeftWheelCollider.get()) Set(frontCamber, fl->camber);
  if (const Main_WheelCollider* rl = v->RearLeftWheelCollider.get()) Set(rearCamber, rl->camber);
  if (const WheelCollider* fl = PhysicsOf(v->FrontLeftWheelCollider)) {
    Set(frontSuspensionDistances, fl->suspensionDistance);
    Set(frontSuspensionDampers, fl->suspensionSpring.damper);
    Set(frontSuspensionSprings, fl->suspensionSpring.spring);
  }
  if (const WheelCollider* rl = PhysicsOf(v->RearLeftWheelCollider)) {
    Set(rearSuspensionDistances, rl->suspensionDistance);
    Set(rearSuspensionDampers, rl->suspensionSpring.damper);
    Set(rearSuspensionSprings, rl->suspensionSpring.spring);
  }
  Set(gearShiftingThreshold, v->gearShiftingThreshold);
  Set(clutchThreshold, v->clutchInertia);
  Set(TCS, v->TCS);
  Set(ABS, v->ABS);
  Set(ESP, v->ESP);
  Set(SH, v->steeringHelper);
  Set(counterSteering, v->useCounterSteering);
  Set(NOS, v->useNOS);
  Set(turbo, v->useTurbo);
  Set(exhaustFlame, v->useExhaustFlame);
  Set(revLimiter, v->useRevLimiter);
  // This one value comes from the shared settings asset, not from the vehicle, so it is the same
  // whichever vehicle is active.
  if (const MainCar_Settings* s = MainCar_Settings::Instance()) Set(transmission, s->useAutomaticGear);
  Set(maxSpeed, v->maxspeed);
  Set(maxBrake, v->brakeTorque);
  Set(maxTorque, v->maxEngineTorque);
  // The enum's number serves as the option index, so WheelType's order must agree with the list
  // passed to AddOptions in Build and with the cases in SetDriveTrainModeByDropdown.
  if (Dropdown* d = drivetrainMode.get()) d->SetValueWithoutNotify(static_cast<int>(v->wheelTypeChoise));
}

// Acts as a toggle: choosing the tab of the open menu closes it and leaves none open. Otherwise
// the others are closed first, so that two menus never overlap in the same area. Null is ignored.
void MainCar_CustomizerExample::OpenMenu(GameObject* activeMenu) {
  if (!activeMenu) return;
  if (activeMenu->activeSelf()) {
    activeMenu->SetActive(false);
    return;
  }
  CloseAllMenus();
  activeMenu->SetActive(true);
}

void MainCar_CustomizerExample::CloseAllMenus() {
  // A new menu has to be added to this list, or it would stay open beneath the next one.
  for (const Ref<GameObject>* m : {&wheelsMenu, &configurationMenu, &steeringAssistancesMenu, &colorsMenu})
    if (GameObject* go = m->get()) go->SetActive(false);
}

// The panel is switched even when there is no vehicle, so the close button still works after the
// vehicle has gone. On opening, CheckUIs runs last, so the controls show the state the vehicle has
// after the mode change.
void MainCar_CustomizerExample::SetCustomizationMode(bool state) {
  if (MainCarControllerVV3* v = Vehicle()) C::SetCustomizationMode(v, state);
  if (GameObject* p = panel.get()) p->SetActive(state);
  if (state) CheckUIs();
}

void MainCar_CustomizerExample::SetFrontCambersBySlider(const Slider& s) { C::SetFrontCambers(Vehicle(), s.value()); }
void MainCar_CustomizerExample::SetRearCambersBySlider(const Slider& s) { C::SetRearCambers(Vehicle(), s.value()); }
void MainCar_CustomizerExample::TogglePreviewSmokeByToggle(const Toggle& t) {
  C::SetSmokeParticle(Vehicle(), t.isOn());
}
// Previews the flame only. SetExhaustFlameByToggle further down calls SetUseExhaustFlame instead,
// which changes the vehicle's setting that CheckUIs reads; the two similar names must not be
// swapped.
void MainCar_CustomizerExample::TogglePreviewExhaustFlameByToggle(const Toggle& t) {
  C::SetExhaustFlame(Vehicle(), t.isOn());
}
void MainCar_CustomizerExample::SetSmokeColorByColorPicker(const MainCar_ColorPickerBySliders& p) {
  C::SetSmokeColor(Vehicle(), 0, p.color);
}
void MainCar_CustomizerExample::SetHeadlightColorByColorPicker(const MainCar_ColorPickerBySliders& p) {
  C::SetHeadlightsColor(Vehicle(), p.color);
}

// The slider's value is an index into the list of rims. With five rims 0 to 4 are accepted; with
// an empty list even 0 fails the range check and only a warning is logged.
void MainCar_CustomizerExample::ChangeWheelsBySlider(const Slider& s) {
  MainCarControllerVV3* v = Vehicle();
  const MainCar_ChangableWheels* list = MainCar_ChangableWheels::Instance();
  if (!v || !list) return;
  const int i = static_cast<int>(s.value());
  if (i < 0 || i >= static_cast<int>(list->wheels.size())) {
    Log::Warning("ChangeWheelsBySlider: there is no rim " + std::to_string(i));
    return;
  }
  // The rim is loaded by its list entry when it is chosen. If loading fails, the error is logged
  // and the vehicle keeps its present wheels.
  Result<GameObject*> loaded = Resources::LoadTemplate(world(), list->wheels[static_cast<size_t>(i)].wheel);
  if (!loaded) {
    Log::Error("ChangeWheelsBySlider: " + loaded.error().Text());
    return;
  }
  const GameObject* rim = *loaded;
  // The true asks for the physics wheels to be sized to the rim, so a rim of another radius also
  // changes how the vehicle rolls, not just its look.
  C::ChangeWheels(v, rim, true);
}

// The setter inverts the value: a slider at 0.3 gives a spring target of 0.7.
void MainCar_CustomizerExample::SetFrontSuspensionTargetsBySlider(const Slider& s) {
  C::SetFrontSuspensionsTargetPos(Vehicle(), s.value());
}
void MainCar_CustomizerExample::SetRearSuspensionTargetsBySlider(const Slider& s) {
  C::SetRearSuspensionsTargetPos(Vehicle(), s.value());
}
void MainCar_CustomizerExample::SetAllSuspensionTargetsByButton(float strength) {
  C::SetAllSuspensionsTargetPos(Vehicle(), strength);
}
void MainCar_CustomizerExample::SetFrontSuspensionDistancesBySlider(const Slider& s) {
  C::SetFrontSuspensionsDistances(Vehicle(), s.value());
}
void MainCar_CustomizerExample::SetRearSuspensionDistancesBySlider(const Slider& s) {
  C::SetRearSuspensionsDistances(Vehicle(), s.value());
}
// The limits here and in the clutch, spring and damper handlers repeat the slider ranges given in
// Build. They hold even for a slider set up with another range, but widening a range means
// changing both places.
void MainCar_CustomizerExample::SetGearShiftingThresholdBySlider(const Slider& s) {
  C::SetGearShiftingThreshold(Vehicle(), Clamp(s.value(), 0.5f, 0.95f));
}
void MainCar_CustomizerExample::SetClutchThresholdBySlider(const Slider& s) {
  C::SetClutchThreshold(Vehicle(), Clamp(s.value(), 0.1f, 0.9f));
}
void MainCar_CustomizerExample::SetFrontSuspensionsSpringForceBySlider(const Slider& s) {
  C::SetFrontSuspensionsSpringForce(Vehicle(), Clamp(s.value(), 10000.0f, 100000.0f));
}
void MainCar_CustomizerExample::SetRearSuspensionsSpringForceBySlider(const Slider& s) {
  C::SetRearSuspensionsSpringForce(Vehicle(), Clamp(s.value(), 10000.0f, 100000.0f));
}
void MainCar_CustomizerExample::SetFrontSuspensionsSpringDamperBySlider(const Slider& s) {
  C::SetFrontSuspensionsSpringDamper(Vehicle(), Clamp(s.value(), 1000.0f, 10000.0f));
}
void MainCar_CustomizerExample::SetRearSuspensionsSpringDamperBySlider(const Slider& s) {
  C::SetRearSuspensionsSpringDamper(Vehicle(), Clamp(s.value(), 1000.0f, 10000.0f));
}

// The index is mapped case by case instead of being cast, so an index without a case leaves the
// vehicle's drivetrain as it was.
void MainCar_CustomizerExample::SetDriveTrainModeByDropdown(const Dropdown& d) {
  switch (d.value()) {
    case 0:
      C::SetDrivetrainMode(Vehicle(), C::WheelType::FWD);
      break;
    case 1:
      C::SetDrivetrainMode(Vehicle(), C::WheelType::RWD);
      break;
    case 2:
      C::SetDrivetrainMode(Vehicle(), C::WheelType::AWD);
      break;
    default:
      break;
  }
}

void MainCar_CustomizerExample::SetCounterSteeringByToggle(const Toggle& t) {
  C::SetCounterSteering(Vehicle(), t.isOn());
}
void MainCar_CustomizerExample::SetNOSByToggle(const Toggle& t) { C::SetNOS(Vehicle(), t.isOn()); }
void MainCar_CustomizerExample::SetTurboByToggle(const Toggle& t) { C::SetTurbo(Vehicle(), t.isOn()); }
void MainCar_CustomizerExample::SetExhaustFlameByToggle(const Toggle& t) { C::SetUseExhaustFlame(Vehicle(), t.isOn()); }
void MainCar_CustomizerExample::SetRevLimiterByToggle(const Toggle& t) { C::SetRevLimiter(Vehicle(), t.isOn()); }
void MainCar_CustomizerExample::SetESP(const Toggle& t) { C::SetESP(Vehicle(), t.isOn()); }
void MainCar_CustomizerExample::SetABS(const Toggle& t) { C::SetABS(Vehicle(), t.isOn()); }
void MainCar_CustomizerExample::SetTCS(const Toggle& t) { C::SetTCS(Vehicle(), t.isOn()); }
void MainCar_CustomizerExample::SetSH(const Toggle& t) { C::SetSH(Vehicle(), t.isOn()); }
void MainCar_CustomizerExample::SetSHStrength(const Slider& s) { C::SetSHStrength(Vehicle(), s.value()); }

// Text that does not fit the format yields 0, whatever defaultValue is. The callers rely on the
// setter's clamp to turn that 0 into a permitted value.
float MainCar_CustomizerExample::StringToFloat(const std::string& text, float defaultValue) {
  (void)defaultValue;
  // Digits with "," grouping, an optional sign and one decimal point; surrounding spaces allowed.
  std::string digits;
  // The casts to unsigned char here and below are needed because isspace and isdigit are undefined
  // for negative values, which a plain char can hold for non-ASCII text.
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) digits += text[i++];
  // any records that a digit was seen, point that the decimal point was passed. Together they
  // decide where a comma or a point may still appear.
  bool any = false, point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
      any = true;
    } else if (c == ',' && any && !point) {
      // A comma is dropped only after a digit and before the decimal point, so "1,250.5" is
      // collected as "1250.5". Group sizes are not checked: "1,2" reads as 12. In "1.5,0" the
      // comma ends the number and the text is rejected.
      continue;
    } else if (c == '.' && !point) {
      digits += c;
      point = true;
    } else {
      break;
    }
  }
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  // Anything left over after the trailing spaces rejects the whole text, so "120km" gives 0, not
  // 120. The any test rejects text without digits, such as "-" or ".".
  if (!any || i != text.size()) return 0.0f;
  return std::strtof(digits.c_str(), nullptr);
}

// The field is rewritten with the value the vehicle really took, so the player sees the effect of
// the clamp. Typing "1,000" is parsed as 1000, limited to 300 and shown as "300"; "abc" is parsed
// as 0 and shown as "10". The torque and brake handlers work the same way with their own limits.
void MainCar_CustomizerExample::SetMaximumSpeedByInputField(InputField& field) {
  MainCarControllerVV3* v = Vehicle();
  if (!v) return;
  C::SetMaximumSpeed(v, StringToFloat(field.text(), 0));
  field.SetTextWithoutNotify(Number(v->maxspeed));
}
void MainCar_CustomizerExample::SetMaximumTorqueByInputField(InputField& field) {
  MainCarControllerVV3* v = Vehicle();
  if (!v) return;
  C::SetMaximumTorque(v, StringToFloat(field.text(), 0));
  field.SetTextWithoutNotify(Number(v->maxEngineTorque));
}
void MainCar_CustomizerExample::SetMaximumBrakeByInputField(InputField& field) {
  MainCarControllerVV3* v = Vehicle();
  if (!v) return;
  C::SetMaximumBrake(v, StringToFloat(field.text(), 0));
  field.SetTextWithoutNotify(Number(v->brakeTorque));
}

void MainCar_CustomizerExample::RepairCar() { C::Repair(Vehicle()); }
void MainCar_CustomizerExample::SetTransmission(const Toggle& t) { C::SetTransmission(t.isOn()); }
void MainCar_CustomizerExample::SaveStats() { C::SaveStats(Vehicle()); }
// The refresh must come after loading, or the controls would still show the values from before.
void MainCar_CustomizerExample::LoadStats() {
  C::LoadStats(Vehicle());
  CheckUIs();
}

// Takes the first demo vehicle as the source of default values. The setter also saves at the end,
// so the values stored for this vehicle are overwritten, and a later LoadStats brings back the
// defaults.
void MainCar_CustomizerExample::ResetStats() {
  MainCarControllerVV3* v = Vehicle();
  const MainCar_DemoVehicles* demo = MainCar_DemoVehicles::Instance();
  if (!v || !demo || demo->vehicles.empty()) return;
  // seam: MainCar_CarSelectionExample's selectedVehicleIndex picks the entry once a demo selector exists.
  Result<GameObject*> t = Resources::LoadTemplate(world(), demo->vehicles.front());
  // Null in two cases: the template did not load, or it loaded but carries no vehicle controller.
  // The message below adds the loader's text only in the first case, since only then is there an
  // error to read.
  const MainCarControllerVV3* def = t ? (*t)->GetComponent<MainCarControllerVV3>() : nullptr;
  if (!def) {
    Log::Error("ResetStats: no default car" + (t ? std::string() : ": " + t.error().Text()));
    return;
  }
  C::ResetStats(v, def);
  CheckUIs();
}

// ---------------------------------------------------------------- the panel's layout

namespace {

const Color kCream{0.965f, 0.937f, 0.906f, 1};
const Color kGold{1.0f, 0.78f, 0.25f, 1};
constexpr float kRow = 22.0f;   // row pitch, canvas units
constexpr float kTop = -62.0f;  // first row, from the panel's top
constexpr float kLabelX = 16.0f;
constexpr float kControlX = 262.0f;  // control centres

// Anchored positions count upwards, so going down the panel makes y smaller: row 3 lies at -62 - 3
// * 22 = -128. The panel is 366 high, so row 13, centred at -348, is the last that fits.
Vec2 RowAt(int row) { return Vec2(kControlX, kTop - kRow * static_cast<float>(row)); }

// The position is the centre of the label, hence half its width of 160 is added to kLabelX; the
// text then starts at x = 16.
void RowLabel(const MenuBuilder& ui, GameObject* menu, int row, const std::string& text) {
  ui.Label(menu, text + " Label", text, 12, Vec2(0, 1), Vec2(kLabelX + 80, kTop - kRow * static_cast<float>(row)),
           Vec2(160, kRow), TextAnchor::MiddleLeft, kCream);
}

Slider* RowSlider(const MenuBuilder& ui, GameObject* menu, int row, const std::string& label, float lo, float hi) {
  RowLabel(ui, menu, row, label);
  return ui.Slider(menu, label, Vec2(0, 1), RowAt(row), Vec2(180, 8), lo, hi, kGold);
}

// The switch sits in a holder as wide as the sliders, which keeps it centred in the control column
// although it is only 44 wide. Its size is set afterwards to fit within the row pitch.
Toggle* RowToggle(const MenuBuilder& ui, GameObject* menu, int row, const std::string& label) {
  RowLabel(ui, menu, row, label);
  GameObject* holder = ui.Rect(menu, label + " Row", Vec2(0, 1), RowAt(row), Vec2(180, kRow));
  Toggle* t = ui.Switch(holder, label, Vec2(0.5f), Vec2(0), kGold);
  t->GetComponent<RectTransform>()->sizeDelta = Vec2(44, 18);
  return t;
}

// The text child has to be made before the input field can be given it as textComponent. It starts
// empty and receives its number from CheckUIs.
InputField* RowField(const MenuBuilder& ui, GameObject* menu, int row, const std::string& label) {
  RowLabel(ui, menu, row, label);
  GameObject* go = ui.Rect(menu, label, Vec2(0, 1), RowAt(row), Vec2(120, kRow - 3));
  ui.Art(go, MenuArt::Kind::Bar, Color{1, 1, 1, 1}, MenuArt::Glyph::None, Color{0, 0, 0, 0});
  Text* text = ui.Label(go, "Text", "", 12, Vec2(0.5f), Vec2(0), Vec2(110, kRow - 3), TextAnchor::MiddleCenter, kCream);
  InputField* f = go->AddComponent<InputField>();
  f->textComponent = text;
  return f;
}

}  // namespace

// Creates the objects, wires their events and returns the component, which sits on the panel's
// root object. No vehicle is needed at this point, because values are filled in only when the
// panel is opened.
MainCar_CustomizerExample* MainCar_CustomizerExample::Build(const MenuBuilder& ui, GameObject* canvas) {
  using K = MenuArt::Kind;
  using G = MenuArt::Glyph;
  // The colours come from the script's HTML strings; if one cannot be parsed, the fixed colour
  // stands in so that the panel can still be drawn.
  const Color back = PageController::ParseHtmlColor(Script::BackColor).value_or(Color{0.73f, 0.53f, 0.31f, 1});
  const Color button = PageController::ParseHtmlColor(Script::Button).value_or(Color{0.47f, 0.47f, 0.33f, 1});
  // Anchor and pivot are both the middle of the right edge, so the panel stays 10 units inside the
  // canvas's right side whatever the canvas width.
  GameObject* root = ui.Rect(canvas, "Customization Panel", Vec2(1, 0.5f), Vec2(-10, 0), Vec2(400, 366), Vec2(1, 0.5f));
  ui.Art(root, K::Panel, back);
  MainCar_CustomizerExample* self = root->AddComponent<MainCar_CustomizerExample>();
  self->panel = root;
  Ref<MainCar_CustomizerExample> me = self;
  // Wraps a function on the panel as a click handler. It keeps a Ref and tests it at each click
  // instead of holding a bare pointer, since the handler may outlive the panel.
  auto act = [me](auto fn) {
    return [me, fn] {
      if (MainCar_CustomizerExample* p = me.get()) fn(*p);
    };
  };

  // Each menu fills the same area of the panel, so they start hidden and OpenMenu shows one at a
  // time.
  auto menuOf = [&](const char* name) {
    GameObject* m = ui.Fill(root, name);
    m->SetActive(false);
    return m;
  };
  GameObject* wheels = menuOf("Wheels Menu");
  GameObject* config = menuOf("Configuration Menu");
  GameObject* assists = menuOf("Steering Assistances Menu");
  GameObject* colors = menuOf("Colors Menu");
  self->wheelsMenu = wheels;
  self->configurationMenu = config;
  self->steeringAssistancesMenu = assists;
  self->colorsMenu = colors;

  // Tabs, then save / reset / repair / close.
  const std::tuple<const char*, G, GameObject*> tabs[] = {{"Tab Wheels", G::Wheel, wheels},
                                                          {"Tab Configuration", G::Tune, config},
                                                          {"Tab Assists", G::Shield, assists},
                                                          {"Tab Colors", G::Paint, colors}};
  // Tabs are centred at x = 32, 78, 124 and 170 from the left edge, which leaves 6 units between
  // buttons 40 wide.
  for (int i = 0; i < 4; ++i) {
    const auto& [name, glyph, menu] = tabs[i];
    GameObject* b = ui.Rect(root, name, Vec2(0, 1), Vec2(32 + 46.0f * static_cast<float>(i), -28), Vec2(40, 40));
    ui.Art(b, K::Round, button, glyph, kCream);
    // The menu is copied into a Ref of its own for the handler; before C++20 a lambda cannot
    // capture a structured binding such as menu directly.
    Ref<GameObject> target = menu;
    ui.Clickable(b, act([target](MainCar_CustomizerExample& p) { p.OpenMenu(target.get()); }));
  }
  const std::tuple<const char*, G, Color, void (MainCar_CustomizerExample::*)()> tools[] = {
      {"Customize Save", G::Check, Color{0.36f, 0.62f, 0.2f, 1}, &MainCar_CustomizerExample::SaveStats},
      {"Customize Reset", G::Home, button, &MainCar_CustomizerExample::ResetStats},
      {"Customize Repair", G::Cog, button, &MainCar_CustomizerExample::RepairCar}};
  // These run leftwards from the right edge, at -76, -122 and -168, leaving -28 for the close
  // button. The leftmost still clears the last tab on a panel 400 wide.
  for (int i = 0; i < 3; ++i) {
    const auto& [name, glyph, colour, fn] = tools[i];
    GameObject* b = ui.Rect(root, name, Vec2(1, 1), Vec2(-76 - 46.0f * static_cast<float>(i), -28), Vec2(40, 40));
    ui.Art(b, K::Round, colour, glyph, kCream);
    // A plain copy for the same reason as target above: fn is a structured binding.
    auto method = fn;
    ui.Clickable(b, act([method](MainCar_CustomizerExample& p) { (p.*method)(); }));
  }
  GameObject* close = ui.Rect(root, "Customize Close", Vec2(1, 1), Vec2(-28, -28), Vec2(40, 40));
  ui.Art(close, K::Round, Color{0.75f, 0.25f, 0.2f, 1}, G::Close, kCream);
  ui.Clickable(close, act([](MainCar_CustomizerExample& p) { p.SetCustomizationMode(false); }));

  // Connects a slider to a handler and returns it, so the call can be assigned to a field in one
  // line. The inner lambda must copy what it uses, because Build's locals are gone by the time the
  // event fires. It passes the slider itself, from which the handler reads the value.
  auto onSlider = [&](Slider* s, void (MainCar_CustomizerExample::*fn)(const Slider&)) {
    Ref<Slider> sr = s;
    s->onValueChanged += [me, sr, fn](float) {
      if (MainCar_CustomizerExample* p = me.get())
        if (Slider* x = sr.get()) (p->*fn)(*x);
    };
    return s;
  };
  auto onToggle = [&](Toggle* t, void (MainCar_CustomizerExample::*fn)(const Toggle&)) {
    Ref<Toggle> tr = t;
    t->onValueChanged += [me, tr, fn](bool) {
      if (MainCar_CustomizerExample* p = me.get())
        if (Toggle* x = tr.get()) (p->*fn)(*x);
    };
    return t;
  };
  using S = MainCar_CustomizerExample;

  // Wheels.
  const MainCar_ChangableWheels* rims = MainCar_ChangableWheels::Instance();
  const float rimCount = rims ? static_cast<float>(rims->wheels.size()) : 0.0f;
  // The last index is one less than the number of rims: 5 rims give 0 to 4. With none, the max
  // keeps the range at 0 to 0 instead of ending at -1, and the slider is disabled below.
  Slider* rim = onSlider(RowSlider(ui, wheels, 0, "Rims", 0, std::max(0.0f, rimCount - 1)), &S::ChangeWheelsBySlider);
  // Whole steps make each slider position one list index; without them several positions would be
  // truncated to the same rim.
  rim->wholeNumbers = true;
  rim->interactable = rimCount > 0;
  // The controls kept in fields of self are the ones CheckUIs refreshes. A new control that shows
  // vehicle state needs both a field and a line there.
  self->frontCamber = onSlider(RowSlider(ui, wheels, 1, "Front Camber", -5, 5), &S::SetFrontCambersBySlider);
  self->rearCamber = onSlider(RowSlider(ui, wheels, 2, "Rear Camber", -5, 5), &S::SetRearCambersBySlider);
  onSlider(RowSlider(ui, wheels, 3, "Front Height", 0, 1), &S::SetFrontSuspensionTargetsBySlider);
  onSlider(RowSlider(ui, wheels, 4, "Rear Height", 0, 1), &S::SetRearSuspensionTargetsBySlider);

  // Configuration.
  self->frontSuspensionDistances =
      onSlider(RowSlider(ui, config, 0, "Front Travel", 0.05f, 0.4f), &S::SetFrontSuspensionDistancesBySlider);
  self->rearSuspensionDistances =
      onSlider(RowSlider(ui, config, 1, "Rear Travel", 0.05f, 0.4f), &S::SetRearSuspensionDistancesBySlider);
  self->frontSuspensionSprings =
      onSlider(RowSlider(ui, config, 2, "Front Spring", 10000, 100000), &S::SetFrontSuspensionsSpringForceBySlider);
  self->rearSuspensionSprings =
      onSlider(RowSlider(ui, config, 3, "Rear Spring", 10000, 100000), &S::SetRearSuspensionsSpringForceBySlider);
  self->frontSuspensionDampers =
      onSlider(RowSlider(ui, config, 4, "Front Damper", 1000, 10000), &S::SetFrontSuspensionsSpringDamperBySlider);
  self->rearSuspensionDampers =
      onSlider(RowSlider(ui, config, 5, "Rear Damper", 1000, 10000), &S::SetRearSuspensionsSpringDamperBySlider);
  self->gearShiftingThreshold =
      onSlider(RowSlider(ui, config, 6, "Shift Point", 0.5f, 0.95f), &S::SetGearShiftingThresholdBySlider);
  self->clutchThreshold = onSlider(RowSlider(ui, config, 7, "Clutch", 0.1f, 0.9f), &S::SetClutchThresholdBySlider);
  RowLabel(ui, config, 8, "Drivetrain");
  GameObject* dd = ui.Rect(config, "Drivetrain", Vec2(0, 1), RowAt(8), Vec2(120, kRow - 2));
  ui.Art(dd, K::Button, button);
  Text* caption =
      ui.Label(dd, "Caption", "", 12, Vec2(0.5f), Vec2(0), Vec2(110, kRow - 2), TextAnchor::MiddleCenter, kCream);
  Dropdown* drive = dd->AddComponent<Dropdown>();
  drive->captionText = caption;
  // The order fixes the option indices: 0 to 2 are the cases of SetDriveTrainModeByDropdown, and
  // CheckUIs selects an entry by the enum's number.
  drive->AddOptions({"FWD", "RWD", "AWD", "BIASED"});
  drive->itemHeight = 22;
  drive->itemFontSize = 13;
  Ref<Dropdown> driveRef = drive;
  drive->onValueChanged += [me, driveRef](int) {
    if (MainCar_CustomizerExample* p = me.get())
      if (Dropdown* d = driveRef.get()) p->SetDriveTrainModeByDropdown(*d);
  };
  self->drivetrainMode = drive;
  self->transmission = onToggle(RowToggle(ui, config, 9, "Automatic"), &S::SetTransmission);
  // Uses the end of editing, not each keystroke. Otherwise the "1" of "180" would at once be
  // raised to the lower limit of 10 and written back into the field while the player was still
  // typing.
  auto onField = [&](InputField* f, void (MainCar_CustomizerExample::*fn)(InputField&)) {
    Ref<InputField> fr = f;
    f->onEndEdit += [me, fr, fn](const std::string&) {
      if (MainCar_CustomizerExample* p = me.get())
        if (InputField* x = fr.get()) (p->*fn)(*x);
    };
    return f;
  };
  self->maxSpeed = onField(RowField(ui, config, 10, "Top Speed km/h"), &S::SetMaximumSpeedByInputField);
  self->maxTorque = onField(RowField(ui, config, 11, "Torque Nm"), &S::SetMaximumTorqueByInputField);
  self->maxBrake = onField(RowField(ui, config, 12, "Brake Nm"), &S::SetMaximumBrakeByInputField);

  // Steering assistances and boost.
  self->ABS = onToggle(RowToggle(ui, assists, 0, "ABS"), &S::SetABS);
  self->ESP = onToggle(RowToggle(ui, assists, 1, "ESP"), &S::SetESP);
  self->TCS = onToggle(RowToggle(ui, assists, 2, "TCS"), &S::SetTCS);
  self->SH = onToggle(RowToggle(ui, assists, 3, "Steering Helper"), &S::SetSH);
  onSlider(RowSlider(ui, assists, 4, "Helper Strength", 0, 1), &S::SetSHStrength);
  self->counterSteering = onToggle(RowToggle(ui, assists, 5, "Counter Steering"), &S::SetCounterSteeringByToggle);
  self->NOS = onToggle(RowToggle(ui, assists, 6, "Nitrous"), &S::SetNOSByToggle);
  self->turbo = onToggle(RowToggle(ui, assists, 7, "Turbo"), &S::SetTurboByToggle);
  self->exhaustFlame = onToggle(RowToggle(ui, assists, 8, "Exhaust Flame"), &S::SetExhaustFlameByToggle);
  self->revLimiter = onToggle(RowToggle(ui, assists, 9, "Rev Limiter"), &S::SetRevLimiterByToggle);

  // Colours: three sliders per colour, applied as they move.
  auto picker = [&](int row, const std::string& name,
                    void (MainCar_CustomizerExample::*fn)(const MainCar_ColorPickerBySliders&)) {
    // A small object without art that only carries the picker component; the visible sliders are
    // placed in the rows beside it.
    GameObject* holder =
        ui.Rect(colors, name, Vec2(0, 1), Vec2(200, kTop - kRow * static_cast<float>(row)), Vec2(10, 10));
    MainCar_ColorPickerBySliders* p = holder->AddComponent<MainCar_ColorPickerBySliders>();
    const char* channel[] = {" Red", " Green", " Blue"};
    // Same order as channel, so index c links the slider's name with the picker's matching field.
    Ref<Slider>* target[] = {&p->redSlider, &p->greenSlider, &p->blueSlider};
    Ref<MainCar_ColorPickerBySliders> pr = p;
    Slider* made[3] = {};
    for (int c = 0; c < 3; ++c) {
      Slider* s = RowSlider(ui, colors, row + c, name + channel[c], 0, 1);
      // Starts at white, and before the handlers are attached, so building the panel does not
      // recolour the vehicle.
      s->SetValueWithoutNotify(1.0f);
      *target[c] = s;
      made[c] = s;
    }
    // Moving one slider rebuilds the colour from all three. With the others still at 1, red at 0.5
    // gives (0.5, 1, 1).
    for (Slider* s : made)
      s->onValueChanged += [me, pr, fn](float) {
        MainCar_CustomizerExample* self2 = me.get();
        MainCar_ColorPickerBySliders* cp = pr.get();
        if (!self2 || !cp) return;
        const Slider* r = cp->redSlider.get();
        const Slider* g = cp->greenSlider.get();
        const Slider* b = cp->blueSlider.get();
        // A missing slider counts as full strength, and alpha is fixed at 1; for smoke the setter
        // uses only the rgb part.
        cp->color = Color{r ? r->value() : 1, g ? g->value() : 1, b ? b->value() : 1, 1};
        (self2->*fn)(*cp);
      };
  };
  // Each picker takes three rows: smoke 0 to 2 and lights 3 to 5, so the preview switches begin at
  // row 6.
  picker(0, "Smoke", &S::SetSmokeColorByColorPicker);
  picker(3, "Lights", &S::SetHeadlightColorByColorPicker);
  onToggle(RowToggle(ui, colors, 6, "Preview Smoke"), &S::TogglePreviewSmokeByToggle);
  onToggle(RowToggle(ui, colors, 7, "Preview Flames"), &S::TogglePreviewExhaustFlameByToggle);

  // Configuration is the menu seen at the first opening. The root is hidden only now, and
  // SetCustomizationMode(true) brings both into view.
  config->SetActive(true);
  root->SetActive(false);
  // Stored here so that Instance() finds the new panel without searching the world.
  instance = self;
  return self;
}
