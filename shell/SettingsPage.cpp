/*
 * Build creates the widgets in code and connects each control to a handler of the component on the
 * page's root. A handler writes its value into settings, saves and applies them, and updates
 * whatever on the page shows that value. Refresh runs the other way, from settings to widgets,
 * without setting off the slider handlers. The controls match the settings only once Start or Open
 * has called Refresh.
 */
#include "shell/SettingsPage.h"

#include "platform/input/InputModule.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "shell/MenuBuilder.h"
#include "shell/PageController.h"
#include "shell/Script.h"
#include "ui/MainCar_MobileButtons.h"

using namespace platform;

namespace {
// Gold marks the chosen option and the slider fills; cream is for icons and the accent of options
// not chosen.
const Color kGold{1.0f, 0.78f, 0.25f, 1};
const Color kCream{0.965f, 0.937f, 0.906f, 1};
}  // namespace

SettingsPage* SettingsPage::Build(const MenuBuilder& ui, GameObject* canvas) {
  using K = MenuArt::Kind;
  using G = MenuArt::Glyph;
  // The fallbacks are the theme colours rounded to two decimals, for a string that does not parse:
  // "#BA864E" gives 186 / 255 = 0.729, close to the 0.73 here.
  const Color back = PageController::ParseHtmlColor(Script::BackColor).value_or(Color{0.73f, 0.53f, 0.31f, 1});
  const Color button = PageController::ParseHtmlColor(Script::Button).value_or(Color{0.47f, 0.47f, 0.33f, 1});
  GameObject* root = ui.Fill(canvas, "Settings Page");
  ui.Art(root, K::Scrim, Color{1, 1, 1, 1});
  // Added before the controls because their click handlers capture this pointer.
  SettingsPage* self = root->AddComponent<SettingsPage>();
  self->page = root;
  GameObject* panel = ui.Rect(root, "Settings Panel", Vec2(0.5f), Vec2(0, -6), Vec2(600, 330));
  ui.Art(panel, K::Panel, back);
  GameObject* head = ui.Rect(panel, "Settings Icon", Vec2(0.5f, 1), Vec2(0, -28), Vec2(34, 34));
  ui.Art(head, K::Icon, kCream, G::Cog);
  GameObject* close = ui.Rect(panel, "Settings Close", Vec2(1, 1), Vec2(-30, -30), Vec2(44, 44));
  ui.Art(close, K::Round, Color{0.75f, 0.25f, 0.2f, 1}, G::Close);
  ui.Clickable(close, [self] { self->Close(); });

  // Row icons on the left, controls to their right.
  auto rowIcon = [&](const std::string& name, float y, G glyph) {
    GameObject* icon = ui.Rect(panel, name, Vec2(0, 1), Vec2(52, y), Vec2(30, 30));
    ui.Art(icon, K::Icon, kCream, glyph);
  };
  // Rows are measured down from the panel's top edge, so y is negative. The fifth row lies at -82
  // - 4 * 52 = -290, which leaves 40 units to the bottom of the 330-unit panel.
  const float y0 = -82, dy = -52;
  rowIcon("Steering Icon", y0, G::Wheel);
  const std::pair<const char*, G> steer[] = {{"Steer Buttons", G::Pedals},
                                             {"Steer Tilt", G::Tilt},
                                             {"Steer Wheel", G::Wheel},
                                             {"Steer Joystick", G::Joystick}};
  // The index is also the value stored as steeringMethod, so reordering this table would change
  // what a saved setting means. Centres are at x = 120, 182, 244 and 306, leaving 14 units between
  // the 48-unit buttons.
  for (int i = 0; i < 4; ++i) {
    GameObject* b = ui.Rect(panel, steer[i].first, Vec2(0, 1), Vec2(120 + 62.0f * i, y0), Vec2(48, 48));
    self->steeringButtons[static_cast<size_t>(i)] = ui.Art(b, K::Round, button, steer[i].second);
    ui.Clickable(b, [self, i] { self->SetSteering(i); });
  }
  const char* units[] = {"km/h", "mph"};
  // Here too the index is the stored value: 0 for km/h, 1 for mph.
  for (int i = 0; i < 2; ++i) {
    GameObject* b =
        ui.Rect(panel, std::string("Units ") + units[i], Vec2(0, 1), Vec2(420 + 80.0f * i, y0), Vec2(72, 40));
    MenuArt* art = ui.Art(b, K::Button, button);
    art->label = units[i];
    self->unitButtons[static_cast<size_t>(i)] = art;
    ui.Clickable(b, [self, i] { self->SetUnits(i); });
  }

  rowIcon("Tilt Icon", y0 + dy, G::Tilt);
  // Centred at 250 and 260 wide, the slider ends at x = 380, just short of the Calibrate button,
  // which starts at 440 - 56 = 384.
  self->tiltSensitivity =
      ui.Slider(panel, "Tilt Sensitivity", Vec2(0, 1), Vec2(250, y0 + dy), Vec2(260, 14), 0.5f, 5.0f, kGold);
  GameObject* calibrate = ui.Rect(panel, "Calibrate", Vec2(0, 1), Vec2(440, y0 + dy), Vec2(112, 40));
  MenuArt* cal = ui.Art(calibrate, K::Button, button, G::Check);
  cal->label = "0";
  ui.Clickable(calibrate, [self] { self->Calibrate(); });

  rowIcon("Sound Icon", y0 + 2 * dy, G::Speaker);
  self->soundVolume = ui.Slider(panel, "Sound Volume", Vec2(0, 1), Vec2(250, y0 + 2 * dy), Vec2(260, 14), 0, 1, kGold);
  rowIcon("Music Icon", y0 + 3 * dy, G::Note);
  self->musicVolume = ui.Slider(panel, "Music Volume", Vec2(0, 1), Vec2(250, y0 + 3 * dy), Vec2(260, 14), 0, 1, kGold);
  rowIcon("Quality Icon", y0 + 4 * dy, G::Paint);
  self->quality = ui.Slider(panel, "Graphics Quality", Vec2(0, 1), Vec2(250, y0 + 4 * dy), Vec2(260, 14), 0, 5, kGold);
  // Whole steps give the six levels 0 to 5, one for each of the six dots, and make the cast to an
  // integer in Changed exact.
  self->quality->wholeNumbers = true;
  GameObject* dots = ui.Rect(panel, "Quality Dots", Vec2(0, 1), Vec2(460, y0 + 4 * dy), Vec2(120, 16));
  MenuArt* d = ui.Art(dots, K::Dots, kCream, G::None, kGold);
  d->count = 6;
  d->raycastTarget = false;
  self->qualityDots = d;

  // One handler serves all four sliders, since Changed reads every one of them whichever moved.
  for (Slider* s : {self->tiltSensitivity.get(), self->soundVolume.get(), self->musicVolume.get(), self->quality.get()})
    s->onValueChanged += [self](float) { self->Changed(); };
  root->SetActive(false);
  return self;
}

void SettingsPage::Start() {
  settings = GameSettings::Load();
  settings.Apply();
  Refresh();
}

// Refreshing before the page is shown means it appears with the current settings on its controls.
void SettingsPage::Open() {
  Refresh();
  if (GameObject* p = page.get()) p->SetActive(true);
}

void SettingsPage::Close() {
  if (GameObject* p = page.get()) p->SetActive(false);
}

bool SettingsPage::isOpen() const {
  const GameObject* p = page.get();
  return p && p->activeSelf();
}

// An out-of-range method is pulled to the nearest end, so 7 is stored as 3. Refresh then moves the
// gold highlight to the chosen button.
void SettingsPage::SetSteering(int method) {
  settings.steeringMethod = Clamp(method, 0, 3);
  settings.Save();
  settings.Apply();
  Refresh();
}

void SettingsPage::SetUnits(int units) {
  settings.units = Clamp(units, 0, 1);
  settings.Save();
  settings.Apply();
  Refresh();
}

// When the touch controls exist they calibrate themselves and their result is copied, so both hold
// the same reading within the limits; otherwise the raw sideways acceleration is used. A reading
// of 1.2 is stored as 1. With neither source the old value is saved again. No control shows the
// calibration, so there is no Refresh.
void SettingsPage::Calibrate() {
  if (MainCar_MobileButtons* touch = MainCar_MobileButtons::Instance()) {
    touch->CalibrateTilt();
    settings.tiltCalibration = Clamp(touch->tiltCalibration, -1.0f, 1.0f);
  } else if (InputModule* input = world().GetModule<InputModule>()) {
    settings.tiltCalibration = Clamp(input->acceleration().x, -1.0f, 1.0f);
  }
  settings.Save();
  settings.Apply();
}

// Copies all four sliders, so they must already match settings before the first drag, or the
// untouched ones would overwrite stored values.
void SettingsPage::Changed() {
  if (Slider* s = tiltSensitivity.get()) settings.tiltSensitivity = s->value();
  if (Slider* s = soundVolume.get()) settings.soundVolume = s->value();
  if (Slider* s = musicVolume.get()) settings.musicVolume = s->value();
  if (Slider* s = quality.get()) settings.quality = static_cast<int32_t>(s->value());
  settings.Save();
  settings.Apply();
  // The dots are not a slider and need their own update, as Refresh is not called here.
  if (MenuArt* d = qualityDots.get()) d->value = static_cast<float>(settings.quality);
}

void SettingsPage::Refresh() {
  const Color button = PageController::ParseHtmlColor(Script::Button).value_or(Color{0.47f, 0.47f, 0.33f, 1});
  for (size_t i = 0; i < steeringButtons.size(); ++i)
    if (MenuArt* a = steeringButtons[i].get()) {
      // With steeringMethod 2, the third button turns gold with a dark accent and the others go
      // back to the theme colour.
      const bool on = static_cast<int>(i) == settings.steeringMethod;
      a->color = on ? kGold : button;
      a->accent = on ? Color{0.2f, 0.12f, 0.05f, 1} : kCream;
    }
  for (size_t i = 0; i < unitButtons.size(); ++i)
    if (MenuArt* a = unitButtons[i].get()) {
      const bool on = static_cast<int>(i) == settings.units;
      a->color = on ? kGold : button;
      a->accent = on ? Color{0.2f, 0.12f, 0.05f, 1} : kCream;
    }
  // A notifying set would run Changed while the later sliders still held old values, and those
  // would be copied over the settings being shown.
  if (Slider* s = tiltSensitivity.get()) s->SetValueWithoutNotify(settings.tiltSensitivity);
  if (Slider* s = soundVolume.get()) s->SetValueWithoutNotify(settings.soundVolume);
  if (Slider* s = musicVolume.get()) s->SetValueWithoutNotify(settings.musicVolume);
  if (Slider* s = quality.get()) s->SetValueWithoutNotify(static_cast<float>(settings.quality));
  if (MenuArt* d = qualityDots.get()) d->value = static_cast<float>(settings.quality);
}
