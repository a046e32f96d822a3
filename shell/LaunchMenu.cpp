/*
 * Builds the menu scene's canvas in Awake, wires its widgets to the components that act on them,
 * and in Update keeps the car plate in step with the showroom. Order matters in Awake: the
 * PageController comes early so that its lists can be filled while widgets are made, and later
 * siblings draw over earlier ones, so the home page precedes the rating prompt, the settings page
 * and the loading overlays. The home page's handlers are attached near the end, once the
 * components they call exist.
 */
#include "shell/LaunchMenu.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/ADS.h"
#include "shell/CloseRat.h"
#include "shell/LoadingAnimation.h"
#include "shell/MenuBuilder.h"
#include "shell/PageController.h"
#include "shell/Rat.h"
#include "shell/Script.h"
#include "shell/SettingsPage.h"
#include "shell/Stars.h"
#include "shell/VehicleSelect.h"
#include "shell/starsactive.h"

using namespace platform;

namespace {

using K = MenuArt::Kind;
using G = MenuArt::Glyph;
const Color kGold{1.0f, 0.78f, 0.25f, 1};
const Color kCream{0.965f, 0.937f, 0.906f, 1};
const Color kDark{0.16f, 0.1f, 0.05f, 1};

// A full-screen overlay: backdrop, logo, spinner and bar; the bar is a MenuArt (animated) or, with
// `progress`, an Image filled by the caller.
GameObject* LoadingScreen(const MenuBuilder& ui, GameObject* canvas, const std::string& name, const Color& sky,
                          const Color& ribbon, Image** progress) {
  GameObject* root = ui.Fill(canvas, name);
  ui.Art(root, K::Backdrop, sky);
  GameObject* logo = ui.Rect(root, "Logo", Vec2(0.5f, 0.62f), Vec2(0), Vec2(420, 84));
  MenuArt* l = ui.Art(logo, K::Logo, ribbon, G::None, kCream);
  l->label = "CITY DRIVE";
  GameObject* spin = ui.Rect(root, "Spinner", Vec2(0.5f, 0.36f), Vec2(0), Vec2(40, 40));
  MenuArt* s = ui.Art(spin, K::Icon, kCream, G::Spinner);
  GameObject* track = ui.Rect(root, "Progress", Vec2(0.5f, 0.25f), Vec2(0), Vec2(360, 16));
  MenuArt* bar = ui.Art(track, K::Bar, Color{1, 1, 1, 1}, G::None, kGold);
  // With `progress`, the MenuArt bar is held at 0 and serves as the track under a Filled image,
  // which the caller gets back to drive itself.
  if (progress) {
    bar->value = 0.0f;
    GameObject* fill = ui.Fill(track, "Fill");
    Image* img = fill->AddComponent<Image>();
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    img->fillAmount = 0.0f;
    img->color = kGold;
    *progress = img;
  }
  LoadingAnimation* anim = root->AddComponent<LoadingAnimation>();
  anim->spinner = s;
  // Set only for the timed overlay. LoadingAnimation writes the bar's value on every update, so
  // given the track here it would show elapsed time under the caller's real progress.
  if (!progress) anim->bar = bar;
  return root;
}

}  // namespace

void LaunchMenu::Awake() {
  World& w = world();
  MenuBuilder ui(w);
  const Color button = PageController::ParseHtmlColor(Script::Button).value_or(Color{0.47f, 0.47f, 0.33f, 1});
  const Color back = PageController::ParseHtmlColor(Script::BackColor).value_or(Color{0.73f, 0.53f, 0.31f, 1});
  // May be null when the scene has no VehicleSelect; the arrow handlers, the hand-over at the end
  // of Awake and Update all test for that.
  showroom = w.FindObjectOfType<VehicleSelect>();

  GameObject* canvas = ui.Canvas("Menu Canvas", 0);
  GameObject* home = ui.Fill(canvas, "Home");
  PageController* pc = canvas->AddComponent<PageController>();
  // Emptied first, so that the three lists hold just the widgets pushed below.
  pc->buttons.clear();
  pc->Title.clear();
  pc->back.clear();
  pc->RateApp = "com.citydrive.game";
  pages = pc;

  // Top left: the logo. Top right: settings, rating and privacy.
  GameObject* logo = ui.Rect(home, "Logo", Vec2(0, 1), Vec2(22, -18), Vec2(260, 56), Vec2(0, 1));
  MenuArt* logoArt = ui.Art(logo, K::Logo, back, G::None, kCream);
  logoArt->label = "CITY DRIVE";
  // Decoration only: as it is no raycast target, it does not catch touches.
  logoArt->raycastTarget = false;
  pc->back.push_back(logo);
  SettingsPage* settings = nullptr;  // built last so it draws over the home page
  const std::pair<const char*, G> corner[] = {{"Settings", G::Cog}, {"Rate", G::Star}, {"Privacy", G::Shield}};
  for (int i = 0; i < 3; ++i) {
    // Laid out leftwards from the top right corner: i = 0, 1, 2 gives x = -44, -104, -164. The
    // object names matter, because the handlers further down find these buttons by path.
    GameObject* b =
        ui.Rect(home, corner[i].first, Vec2(1, 1), Vec2(-44 - 60.0f * static_cast<float>(i), -44), Vec2(48, 48));
    ui.Art(b, K::Round, button, corner[i].second, kCream);
    pc->buttons.push_back(b);
  }

  // The showroom's arrows at the screen edges, the plate under the car, Play at the bottom right.
  GameObject* prev = ui.Rect(home, "PrevArrow", Vec2(0, 0.5f), Vec2(56, -10), Vec2(68, 68));
  ui.Art(prev, K::Round, button, G::ArrowLeft, kCream);
  GameObject* next = ui.Rect(home, "NextArrow", Vec2(1, 0.5f), Vec2(-56, -10), Vec2(68, 68));
  ui.Art(next, K::Round, button, G::ArrowRight, kCream);
  pc->buttons.push_back(prev);
  pc->buttons.push_back(next);
  GameObject* plate = ui.Rect(home, "Car Plate", Vec2(0.5f, 0), Vec2(0, 20), Vec2(300, 66), Vec2(0.5f, 0));
  ui.Art(plate, K::Panel, back);
  pc->back.push_back(plate);
  Text* name = ui.Label(plate, "Car Name", kCarNames[0], 26, Vec2(0.5f, 0.62f), Vec2(0), Vec2(280, 32));
  name->color = kCream;
  pc->Title.push_back(&name->gameObject());
  carName = name;
  GameObject* dots = ui.Rect(plate, "Car Dots", Vec2(0.5f, 0.22f), Vec2(0), Vec2(110, 14));
  MenuArt* d = ui.Art(dots, K::Dots, kCream, G::None, kGold);
  d->raycastTarget = false;
  carDots = d;
  GameObject* locked = ui.Rect(plate, "LockedCar", Vec2(1, 1), Vec2(-6, -4), Vec2(34, 34));
  ui.Art(locked, K::Icon, kGold, G::Star)->raycastTarget = false;
  // Starts hidden; the object is handed to VehicleSelect as LockedCar at the end of Awake.
  locked->SetActive(false);
  GameObject* play = ui.Rect(home, "Play", Vec2(1, 0), Vec2(-22, 22), Vec2(190, 66), Vec2(1, 0));
  MenuArt* playArt = ui.Art(play, K::Button, Color{0.36f, 0.62f, 0.2f, 1}, G::Play, kCream);
  playArt->label = "PLAY";

  // The rating prompt: a grey scrim and a card with five stars; few stars close it, many open the store.
  GameObject* grey = ui.Fill(canvas, "Rating Grey");
  Image* greyImage = grey->AddComponent<Image>();
  greyImage->color = Color{0.02f, 0.02f, 0.05f, 0.6f};
  GameObject* prompt = ui.Rect(canvas, "Rating Prompt", Vec2(0.5f), Vec2(0), Vec2(420, 220));
  // Fully transparent: the prompt needs an Image because CloseRat and Rat refer to it through one,
  // while the card inside does the drawing.
  Image* promptImage = prompt->AddComponent<Image>();
  promptImage->color = Color{0, 0, 0, 0};
  GameObject* card = ui.Fill(prompt, "Card");
  ui.Art(card, K::Panel, back);
  GameObject* heart = ui.Rect(card, "Rate Icon", Vec2(0.5f, 1), Vec2(0, -40), Vec2(44, 44));
  ui.Art(heart, K::Icon, kGold, G::Star);
  Stars* stars = prompt->AddComponent<Stars>();
  starsactive* again = prompt->AddComponent<starsactive>();
  CloseRat* closer = prompt->AddComponent<CloseRat>();
  closer->rat = promptImage;
  closer->grey = greyImage;
  // These tables run in parallel, indexed by star from 0 to 4, so their order must stay the same.
  // Stars holds the empty and the filled buttons, and starsactive shares the filled ones. A tap on
  // an empty star goes to Stars and a tap on a filled one to starsactive. Indexes 0 to 2 map to
  // the closing methods and 3 and 4 to the market ones, so the third star calls Close3 and the
  // fourth Market1.
  Ref<Button>* empty[] = {&stars->button1, &stars->button2, &stars->button3, &stars->button4, &stars->button5};
  Ref<Button>* filled[] = {&stars->button11, &stars->button22, &stars->button33, &stars->button44, &stars->button55};
  Ref<Button>* filled2[] = {&again->button11, &again->button22, &again->button33, &again->button44, &again->button55};
  void (Stars::*firstTap[])() = {&Stars::Close1, &Stars::Close2, &Stars::Close3, &Stars::Market1, &Stars::Market2};
  void (starsactive::*retap[])() = {&starsactive::Close11, &starsactive::Close22, &starsactive::Close33,
                                    &starsactive::Market11, &starsactive::Market22};
  for (int i = 0; i < 5; ++i) {
    // The five stars stand at x = -120, -60, 0, 60 and 120. Each filled star shares the position
    // of its empty twin and is made after it, so it covers the twin while active.
    const Vec2 at(-120.0f + 60.0f * static_cast<float>(i), -6);
    GameObject* e = ui.Rect(card, "Star " + std::to_string(i + 1), Vec2(0.5f), at, Vec2(50, 50));
    ui.Art(e, K::Icon, Color{0.25f, 0.18f, 0.1f, 0.8f}, G::Star);
    // Copies the one table entry, since the table is a local of Awake and the handler runs later.
    auto first = firstTap[i];
    *empty[i] = ui.Clickable(e, [stars, first] { (stars->*first)(); });
    GameObject* f = ui.Rect(card, "Star " + std::to_string(i + 1) + " Filled", Vec2(0.5f), at, Vec2(50, 50));
    ui.Art(f, K::Icon, kGold, G::Star);
    auto second = retap[i];
    *filled[i] = *filled2[i] = ui.Clickable(f, [again, second] { (again->*second)(); });
  }
  GameObject* closeButton = ui.Rect(card, "Rate Close", Vec2(0.5f, 0), Vec2(0, 40), Vec2(150, 48));
  ui.Art(closeButton, K::Button, button, G::Close, kCream)->label = "OK";
  stars->close = again->close = ui.Clickable(closeButton, [closer] { closer->CloseRate(); });
  // Lies exactly over the OK button; Stars and starsactive are both given the pair.
  GameObject* marketButton = ui.Rect(card, "Rate Market", Vec2(0.5f, 0), Vec2(0, 40), Vec2(150, 48));
  ui.Art(marketButton, K::Button, Color{0.36f, 0.62f, 0.2f, 1}, G::Star, kCream)->label = "RATE";
  stars->market = again->market = ui.Clickable(marketButton, [closer] {
    closer->Open();
    closer->CloseRate();
  });
  GameObject* dismiss = ui.Rect(card, "Rate Dismiss", Vec2(1, 1), Vec2(-26, -26), Vec2(36, 36));
  ui.Art(dismiss, K::Round, Color{0.75f, 0.25f, 0.2f, 1}, G::Close);
  ui.Clickable(dismiss, [closer] { closer->CloseRate(); });
  grey->SetActive(false);
  prompt->SetActive(false);
  // Rat sits on the canvas, which stays active, and not on the prompt, which has just been hidden.
  Rat* rat = canvas->AddComponent<Rat>();
  rat->rat = promptImage;
  Ref<GameObject> greyRef = grey;

  settings = SettingsPage::Build(ui, canvas);
  settingsPage = settings;

  // Scene-load progress (Play) and the start-up overlay (the advert controller hides it after 5 s).
  Image* progress = nullptr;
  GameObject* loadingPanel = LoadingScreen(ui, canvas, "Play Loading", button, back, &progress);
  pc->loadingPanel = loadingPanel;
  pc->progressBar = progress;
  // A null `progress` selects the bar that LoadingAnimation fills by itself, over a default of 5 s
  // that matches the time this overlay stays up.
  GameObject* startup = LoadingScreen(ui, canvas, "Loading", button, back, nullptr);
  ADS* ads = canvas->AddComponent<ADS>();
  ads->loading = startup;

  // The actions.
  Ref<PageController> pageRef = pc;
  Ref<SettingsPage> settingsRef = settings;
  ui.Clickable(play, [pageRef] {
    if (PageController* p = pageRef.get()) p->_Play();
  });
  // Looked up by path because the corner loop kept no pointers to its buttons. Renaming the
  // canvas, the home page or a corner button means changing the path here as well.
  ui.Clickable(w.Find("Menu Canvas/Home/Settings"), [settingsRef] {
    if (SettingsPage* s = settingsRef.get()) s->Open();
  });
  // The prompt also comes by itself a minute into the menu (Rat); this opens it at once, with its scrim.
  ui.Clickable(w.Find("Menu Canvas/Home/Rate"), [rat, greyRef] {
    rat->startRate();
    if (GameObject* g = greyRef.get()) g->SetActive(true);
  });
  ui.Clickable(w.Find("Menu Canvas/Home/Privacy"), [pageRef] {
    if (PageController* p = pageRef.get()) p->Policy();
  });
  Ref<VehicleSelect> select = showroom;
  Button* nextButton = ui.Clickable(next, [select] {
    if (VehicleSelect* s = select.get()) s->NextCar();
  });
  Button* prevButton = ui.Clickable(prev, [select] {
    if (VehicleSelect* s = select.get()) s->PrevCar();
  });
  // Comes after the arrows are made clickable, because the showroom takes the Button objects that
  // Clickable returns.
  if (VehicleSelect* s = showroom.get()) {
    s->NextArrow = nextButton;
    s->PrevArrow = prevButton;
    s->LockedCar = locked;
  }
}

void LaunchMenu::Update() {
  const VehicleSelect* s = showroom.get();
  // shownId_ starts at -1, so a first car with ID 0 still counts as a change and gets its name and
  // dot written.
  if (!s || s->ID == shownId_) return;
  shownId_ = s->ID;
  // Names exist for IDs 0 to 4 only; another ID blanks the name, which keeps the index inside the
  // array.
  if (Text* t = carName.get()) t->text = (shownId_ >= 0 && shownId_ <= 4) ? kCarNames[shownId_] : "";
  if (MenuArt* d = carDots.get()) d->value = static_cast<float>(shownId_);
}
