/*
 * Builds the driving scene's screens in Awake and then switches between running and paused. Awake
 * puts the buttons, pause card, settings page and loading panels on one canvas and keeps Ref
 * handles that later calls test before use. Clicks and the Escape key both end in Pause, Resume or
 * Home, which share paused_ and timeScaleBefore_: Pause stores the time scale and sets it to zero,
 * Resume puts it back. Home resumes first and then hands over to the PageController. OnDestroy
 * restores the time scale when the component goes away while paused.
 */
#include "shell/GameMenu.h"

#include "platform/core/Time.h"
#include "platform/input/InputModule.h"
#include "platform/ui/Image.h"
#include "shell/LoadingAnimation.h"
#include "shell/LoadingGameScene.h"
#include "shell/MainCar_CustomizerExample.h"
#include "shell/MenuBuilder.h"
#include "shell/PageController.h"
#include "shell/Script.h"
#include "shell/SettingsPage.h"

using namespace platform;

namespace {
using K = MenuArt::Kind;
using G = MenuArt::Glyph;
const Color kCream{0.965f, 0.937f, 0.906f, 1};
const Color kGold{1.0f, 0.78f, 0.25f, 1};
}  // namespace

void GameMenu::Awake() {
  World& w = world();
  input_ = w.GetModule<InputModule>();
  MenuBuilder ui(w);
  // A colour string that does not parse falls back to the literal given here, so the screens are
  // still built.
  const Color button = PageController::ParseHtmlColor(Script::Button).value_or(Color{0.47f, 0.47f, 0.33f, 1});
  const Color back = PageController::ParseHtmlColor(Script::BackColor).value_or(Color{0.73f, 0.53f, 0.31f, 1});
  // Above the driving HUD (10): the pause menu and the loading overlay cover it and take its touches.
  GameObject* canvas = ui.Canvas("Game Canvas", 20);
  PageController* pc = canvas->AddComponent<PageController>();
  pc->buttons.clear();
  pc->Title.clear();
  pc->back.clear();
  pages = pc;
  // Click handlers capture this Ref instead of `this` and test get() on each click, so a Ref that
  // yields null makes the click do nothing.
  Ref<GameMenu> me = this;

  GameObject* pause = ui.Rect(canvas, "Pause", Vec2(0, 1), Vec2(34, -34), Vec2(44, 44));
  ui.Art(pause, K::Round, button, G::Pause, kCream);
  ui.Clickable(pause, [me] {
    if (GameMenu* m = me.get()) m->Pause();
  });
  GameObject* tune = ui.Rect(canvas, "Tune", Vec2(0, 1), Vec2(88, -34), Vec2(44, 44));
  ui.Art(tune, K::Round, button, G::Tune, kCream);
  MainCar_CustomizerExample* panel = MainCar_CustomizerExample::Build(ui, canvas);
  customizer = panel;
  Ref<MainCar_CustomizerExample> panelRef = panel;
  // Toggles from the panel's own active state, so no separate flag can drift when the panel is
  // opened or closed elsewhere.
  ui.Clickable(tune, [panelRef] {
    if (MainCar_CustomizerExample* p = panelRef.get()) p->SetCustomizationMode(!p->panel->activeSelf());
  });

  // Pause overlay.
  GameObject* overlay = ui.Fill(canvas, "Pause Menu");
  ui.Art(overlay, K::Scrim, Color{1, 1, 1, 1});
  GameObject* card = ui.Rect(overlay, "Pause Card", Vec2(0.5f), Vec2(0), Vec2(440, 210));
  ui.Art(card, K::Panel, back);
  GameObject* icon = ui.Rect(card, "Paused Icon", Vec2(0.5f, 1), Vec2(0, -38), Vec2(40, 40));
  ui.Art(icon, K::Icon, kCream, G::Pause);
  // A null method marks the entry that opens the settings page instead of calling a GameMenu
  // method; the loop below tests for it.
  const std::tuple<const char*, G, Color, void (GameMenu::*)()> actions[] = {
      {"Home", G::Home, button, &GameMenu::Home},
      {"Resume", G::Play, Color{0.36f, 0.62f, 0.2f, 1}, &GameMenu::Resume},
      {"Pause Settings", G::Cog, button, nullptr}};
  for (int i = 0; i < 3; ++i) {
    const auto& [name, glyph, colour, fn] = actions[i];
    const float size = i == 1 ? 96.0f : 76.0f;
    // The buttons sit 130 apart around the card's centre: i = 0, 1, 2 gives x = -130, 0, 130. The
    // middle one, Resume, is 96 across and its neighbours 76.
    GameObject* b =
        ui.Rect(card, name, Vec2(0.5f), Vec2(-130.0f + 130.0f * static_cast<float>(i), -22), Vec2(size, size));
    ui.Art(b, K::Round, colour, glyph, kCream);
    // A copy for the handler to keep, since `actions` is a local array that is gone once Awake
    // returns.
    auto method = fn;
    if (method)
      ui.Clickable(b, [me, method] {
        if (GameMenu* m = me.get()) (m->*method)();
      });
    else
      ui.Clickable(b, [me] {
        if (GameMenu* m = me.get())
          if (SettingsPage* s = m->settingsPage.get()) s->Open();
      });
  }
  overlay->SetActive(false);
  pauseMenu = overlay;
  // Built after the pause overlay so that it draws over the card it is opened from.
  settingsPage = SettingsPage::Build(ui, canvas);

  // Going home shows the load; the scene's own loading overlay covers its first 5 s.
  GameObject* homeLoading = ui.Fill(canvas, "Home Loading");
  ui.Art(homeLoading, K::Backdrop, button);
  GameObject* track = ui.Rect(homeLoading, "Progress", Vec2(0.5f, 0.3f), Vec2(0), Vec2(360, 16));
  ui.Art(track, K::Bar, Color{1, 1, 1, 1}, G::None, kGold);
  Image* fill = ui.Fill(track, "Fill")->AddComponent<Image>();
  fill->type = Image::Type::Filled;
  fill->fillAmount = 0;
  fill->color = kGold;
  pc->loadingPanel = homeLoading;
  pc->progressBar = fill;

  // Added to the canvas last, so it lies over all the screens built above.
  GameObject* loading = ui.Fill(canvas, "Loading");
  ui.Art(loading, K::Backdrop, button);
  GameObject* logo = ui.Rect(loading, "Logo", Vec2(0.5f, 0.62f), Vec2(0), Vec2(420, 84));
  ui.Art(logo, K::Logo, back, G::None, kCream)->label = "CITY DRIVE";
  GameObject* spin = ui.Rect(loading, "Spinner", Vec2(0.5f, 0.36f), Vec2(0), Vec2(40, 40));
  MenuArt* spinner = ui.Art(spin, K::Icon, kCream, G::Spinner);
  GameObject* bar = ui.Rect(loading, "Progress", Vec2(0.5f, 0.25f), Vec2(0), Vec2(360, 16));
  MenuArt* barArt = ui.Art(bar, K::Bar, Color{1, 1, 1, 1}, G::None, kGold);
  LoadingAnimation* anim = loading->AddComponent<LoadingAnimation>();
  anim->spinner = spinner;
  anim->bar = barArt;
  // The default delay of 5 s equals the default duration of LoadingAnimation, so the bar is full
  // when the overlay goes. Change one and the other has to follow.
  canvas->AddComponent<LoadingGameScene>()->loadwind = loading;
}

void GameMenu::Update() {
  if (!input_ || !input_->GetKeyDown(KeyCode::Escape)) return;
  // One press does one thing: after closing the settings it returns, so the pause card beneath
  // stays up and game time stays stopped.
  if (SettingsPage* s = settingsPage.get(); s && s->isOpen()) {
    s->Close();
    return;
  }
  if (paused_)
    Resume();
  else
    Pause();
}

// The guard keeps a second call from storing the time scale while it is already 0, after which
// Resume would restore 0 and leave the game stopped. From a scale of 1, the first call stores 1
// and sets 0, and Resume sets 1 again.
void GameMenu::Pause() {
  if (paused_) return;
  paused_ = true;
  timeScaleBefore_ = Time::timeScale();
  Time::SetTimeScale(0.0f);
  if (GameObject* m = pauseMenu.get()) m->SetActive(true);
}

// Does nothing unless paused, so an old timeScaleBefore_ is not written over a scale set elsewhere
// in the meantime. The settings page is closed too, because it can be open over the card that is
// being hidden.
void GameMenu::Resume() {
  if (!paused_) return;
  paused_ = false;
  Time::SetTimeScale(timeScaleBefore_);
  if (GameObject* m = pauseMenu.get()) m->SetActive(false);
  if (SettingsPage* s = settingsPage.get()) s->Close();
}

void GameMenu::Home() {
  Resume();  // the menu must not start with game time stopped
  if (PageController* p = pages.get()) p->_Home();
}

// The time scale is global and outlives this component, so being destroyed while paused would
// leave the next scene standing still. After Resume, paused_ is false and nothing is written.
void GameMenu::OnDestroy() {
  if (paused_) Time::SetTimeScale(timeScaleBefore_);
}
