/*
 * These tests put shell components into a small World, run its frames by hand and check the
 * effects: colours, active flags, cloned cars, log lines and the addresses handed to the URL
 * launcher. A component's fields are filled in before the first frame, because its startup work
 * happens there. Time is simulated, so waits of a minute cost no real minute. The exception is the
 * scene load, which needs real time for its worker thread. What crosses from one step to another
 * goes through PlayerPrefs or through the fixture's list of opened addresses.
 */
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/render/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/City_Spawn.h"
#include "shell/CloseRat.h"
#include "shell/LoadingGameScene.h"
#include "shell/PageController.h"
#include "shell/Rat.h"
#include "shell/RegisterShellTypes.h"
#include "shell/Stars.h"
#include "shell/starsactive.h"
#include "tests/shell/ShellTestWorld.h"

using namespace platform;

namespace {

// Adds the shell's component types and a recording URL launcher to the test world, so no browser
// or store is started.
class SceneFlowTest : public ShellTestWorld {
 protected:
  // The base runs first because it creates the folder, the assets root and the preference file.
  // The launcher answers true, so callers see each address as opened.
  void SetUp() override {
    ShellTestWorld::SetUp();
    RegisterShellTypes();
    Application::SetUrlLauncher([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  // The launcher captures this fixture, so it is taken out before the fixture goes away; a later
  // call would otherwise reach a dead object.
  void TearDown() override {
    Application::SetUrlLauncher(nullptr);
    ShellTestWorld::TearDown();
  }
  std::vector<std::string> opened;
};

// The colour channels may differ by less than 0.001, which absorbs float rounding but is finer
// than one 8-bit step (1/255, about 0.0039). Alpha has to match exactly.
bool Near(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f && a.a == b.a;
}

TEST_F(SceneFlowTest, ThemeColoursGoOnTextsElseImages) {
  // The expected values are worked out here from the hex digits and not through ParseHtmlColor, so
  // a parsing mistake cannot hide itself. For example 0x78 is 120, and 120 / 255 is about 0.471.
  const Color button{0x78 / 255.0f, 0x79 / 255.0f, 0x55 / 255.0f, 1},
      title{0xF6 / 255.0f, 0xEF / 255.0f, 0xE7 / 255.0f, 1}, backColor{0xBA / 255.0f, 0x86 / 255.0f, 0x4E / 255.0f, 1};
  GameObject* labelled = w().CreateObject("Labelled Button");
  Text* label = labelled->AddComponent<Text>();
  GameObject* plain = w().CreateObject("Plain Button");
  Image* plainImage = plain->AddComponent<Image>();
  GameObject* heading = w().CreateObject("Heading");
  Text* headingText = heading->AddComponent<Text>();
  GameObject* backdrop = w().CreateObject("Backdrop");
  Image* backImage = backdrop->AddComponent<Image>();
  PageController* pages = w().CreateObject("Pages")->AddComponent<PageController>();
  EXPECT_EQ(pages->buttons.size(), 18u) << "created with 18 empty entries";
  // The lists are replaced before the first frame, which is when the colours are applied. One
  // button entry has only a text and the other only an image, so each takes a different branch.
  pages->buttons = {labelled, plain};
  pages->Title = {heading};
  pages->back = {backdrop};
  // A frame of zero length is enough to run the startup work without advancing any timer.
  w().Frame(0.0f);
  EXPECT_TRUE(Near(label->color, button)) << "an entry with a text gets the colour on its text";
  EXPECT_TRUE(Near(plainImage->color, button)) << "else on its image";
  EXPECT_TRUE(Near(headingText->color, title));
  EXPECT_TRUE(Near(backImage->color, backColor));
}

TEST(PageControllerParse, OnlySixDigitHtmlColoursParse) {
  struct Case {
    const char* text;
    bool ok;
    const char* why;
  };
  const Case cases[] = {{"#787955", true, "the shipped button colour"},
                        {"#ba864e", true, "lower case"},
                        {"787955", false, "no hash"},
                        {"#78795", false, "five digits"},
                        {"#7879G5", false, "not hexadecimal"},
                        {"#78795500", false, "alpha is not part of it"}};
  // The parser returns an optional, so a refused text is an empty result and not some default
  // colour.
  for (const Case& c : cases) EXPECT_EQ(PageController::ParseHtmlColor(c.text).has_value(), c.ok) << c.why;
}

TEST_F(SceneFlowTest, PlayLoadsTheGameSceneInTheBackgroundAndTheMenuKeepsRunning) {
  WriteScene("GameScene", R"({"name": "GameScene", "objects": [{"name": "Spawn", "position": [1, 2, 3],
      "components": [{"type": "City_Spawn"}]}, {"name": "Extra"}]})");
  // Stored before the load, because the spawner reads the choice when the new scene starts.
  PlayerPrefs::SetInt("CarID", 4);
  GameObject* panel = w().CreateObject("Loading");
  Image* bar = w().CreateObject("Bar", &panel->transform())->AddComponent<Image>();
  PageController* pages = w().CreateObject("Pages")->AddComponent<PageController>();
  // Drops the default empty entries, which leaves the first frame nothing to colour.
  pages->buttons.clear();
  pages->Title.clear();
  pages->back.clear();
  pages->loadingPanel = panel;
  pages->progressBar = bar;
  // This frame hides the panel. It has to come before _Play(), so that finding the panel active
  // afterwards proves the call showed it.
  w().Frame(1.0f / 60.0f);
  EXPECT_FALSE(panel->activeSelf()) << "the loading panel waits for a load";
  pages->_Play();
  EXPECT_TRUE(panel->activeSelf());
  int menuFrames = 0;
  float lastProgress = 0;
  // The file is parsed on a worker thread: frames go on (a millisecond apart) until it is in.
  while (w().activeSceneName != "GameScene" && menuFrames < 5000) {
    // The worker needs wall-clock time, which simulated frames do not give it. With 5000 rounds of
    // at least a millisecond each, a load that never ends fails the test after some seconds and
    // does not hang it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    w().Frame(1.0f / 60.0f);
    ++menuFrames;
    // The bar belongs to the menu and may be gone once the scene has changed, so the raw pointer
    // is read only while the menu is still active.
    if (w().activeSceneName != "GameScene") {
      EXPECT_GE(bar->fillAmount, lastProgress) << "progress never goes back";
      lastProgress = bar->fillAmount;
    }
  }
  ASSERT_EQ(w().activeSceneName, "GameScene");
  EXPECT_GE(menuFrames, 1) << "the menu drew frames while the scene loaded";
  // One more frame gives the spawner in the new scene its turn before the clone is looked up.
  w().Frame(1.0f / 60.0f);
  GameObject* car = w().Find("4_Car");
  ASSERT_NE(car, nullptr) << "the spawner cloned the stored car";
  EXPECT_EQ(car->transform().position(), Vec3(1, 2, 3));
}

// The scene index written by the fixture names GameScene, but no such file is created, so the
// failure comes from the load itself. It has to surface within five frames and leave no load
// pending.
TEST_F(SceneFlowTest, APlayThatCannotLoadIsReportedAndTheMenuStays) {
  PageController* pages = w().CreateObject("Pages")->AddComponent<PageController>();
  pages->buttons.clear();
  pages->Title.clear();
  pages->back.clear();
  w().Frame(0.0f);
  LogCapture log;
  pages->_Play();  // no GameScene file
  w().RunFrames(5, 1.0f / 60.0f);
  EXPECT_EQ(pages->loadInProgress(), nullptr);
  EXPECT_TRUE(log.Contains("could not be loaded", LogLevel::Error));
  EXPECT_NE(w().Find("Pages"), nullptr);
}

TEST_F(SceneFlowTest, TheSpawnerClonesTheStoredCarAndCarZeroOnAFreshInstall) {
  struct Case {
    int stored;  // -100: nothing stored
    const char* want;
    const char* why;
  };
  const Case cases[] = {{4, "4_Car", "the showroom was left on car 4"},
                        {-100, "0_Car", "fresh installation"},
                        {9, "0_Car", "a value that is not a car falls back with a warning"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The value -100 is only this table's marker. The key must really be deleted, since the case
    // before it stored 4.
    if (c.stored == -100)
      PlayerPrefs::DeleteKey("CarID");
    else
      PlayerPrefs::SetInt("CarID", c.stored);
    // A new world removes the previous case's car. The last two cases both expect "0_Car", so a
    // leftover clone could satisfy the second of them.
    world = std::make_unique<World>();
    GameObject* spawn = w().CreateObject("City_Spawn");
    spawn->transform().SetPositionAndRotation(Vec3(10, 0, -5), Euler(0, 45, 0));
    spawn->AddComponent<City_Spawn>();
    w().Frame(0.0f);
    GameObject* car = w().Find(c.want);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->transform().position(), Vec3(10, 0, -5));
    // Rotations are compared by the angle between them, because rounding makes exact equality too
    // strict.
    EXPECT_LT(Angle(car->transform().rotation(), Euler(0, 45, 0)), 0.01f);
  }
}

TEST_F(SceneFlowTest, TheLoadingOverlayHidesAfterFiveSecondsAndNotBefore) {
  GameObject* overlay = w().CreateObject("Overlay");
  w().CreateObject("Loader")->AddComponent<LoadingGameScene>()->loadwind = overlay;
  // The two waits bracket the limit: 4.9 s is just short of five, and 4.9 + 0.15 = 5.05 s is just
  // past it.
  Seconds(4.9f);
  EXPECT_TRUE(overlay->activeSelf());
  Seconds(0.15f);
  EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(SceneFlowTest, TheRatingPromptIsScheduledOnceAndOpensTheStorePage) {
  GameObject* prompt = w().CreateObject("Prompt");
  Image* image = prompt->AddComponent<Image>();
  prompt->SetActive(false);
  GameObject* holder = w().CreateObject("Rating");
  Rat* rat = holder->AddComponent<Rat>();
  rat->rat = image;
  Seconds(30);
  // Toggled at 30 s. The check at 59 s still finds nothing, and the one at 60.5 s finds the
  // prompt; a timer restarted here would not fire until 90 s.
  rat->SetEnabled(false);
  rat->SetEnabled(true);  // before the 60 s: no second prompt scheduled
  Seconds(29);
  EXPECT_FALSE(prompt->activeSelf());
  Seconds(1.5f);
  EXPECT_TRUE(prompt->activeSelf()) << "60 s after the first enable";
  rat->CloseRat();
  // Runs on to about 121.5 s, well past the 90 s at which a second schedule made by the toggle
  // would have fired.
  Seconds(61);
  EXPECT_FALSE(prompt->activeSelf()) << "shown once per lifetime";

  // Rat builds its store address from the application identifier, while PageController uses its
  // own RateApp field. The opened list keeps call order: Rat, CloseRat, _RateApp, Policy.
  Application::SetIdentifier("com.citydrive.game");
  rat->Open();
  CloseRat* closer = holder->AddComponent<CloseRat>();
  closer->rat = image;
  closer->Open();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], "market://details?id=com.citydrive.game");
  PageController* pages = w().CreateObject("Pages")->AddComponent<PageController>();
  pages->RateApp = "com.citydrive.game";
  pages->_RateApp();
  pages->Policy();
  ASSERT_EQ(opened.size(), 4u);
  EXPECT_EQ(opened[2], "market://details?id=com.citydrive.game");
  EXPECT_EQ(opened[3].rfind("https://", 0), 0u) << "the privacy page is a web address";
}

TEST_F(SceneFlowTest, AStoreIdentifierThatIsNotSafeIsNotOpened) {
  PageController* pages = w().CreateObject("Pages")->AddComponent<PageController>();
  // The line break after the x is the control character that the refusal depends on.
  pages->RateApp = "x\n; rm -rf /";
  LogCapture log;
  pages->_RateApp();
  EXPECT_TRUE(opened.empty()) << "control characters are refused by the URL opener";
}

// Wires one set of seven buttons to both Stars and starsactive, so taps on either act on the same
// objects and their differences show. The members are public because the tap functions reach them
// through a StarsTest reference, which protected access would not allow from the derived test
// class.
class StarsTest : public SceneFlowTest {
 public:
  void SetUp() override {
    SceneFlowTest::SetUp();
    for (int i = 0; i < 5; ++i) filled[i] = w().CreateObject("Star" + std::to_string(i + 1))->AddComponent<Button>();
    close = w().CreateObject("Close")->AddComponent<Button>();
    market = w().CreateObject("Market")->AddComponent<Button>();
    GameObject* go = w().CreateObject("Stars");
    stars = go->AddComponent<Stars>();
    active = go->AddComponent<starsactive>();
    // Pointers to the two components' fields, in star order, let one loop give both the same
    // button for each position.
    Ref<Button>* s[] = {&stars->button11, &stars->button22, &stars->button33, &stars->button44, &stars->button55};
    Ref<Button>* a[] = {&active->button11, &active->button22, &active->button33, &active->button44, &active->button55};
    for (int i = 0; i < 5; ++i) *s[i] = *a[i] = filled[i];
    stars->close = active->close = close;
    stars->market = active->market = market;
    w().Frame(0.0f);
  }
  // Draws the buttons as text: a '*' or '.' for each star in order, then the names of the visible
  // follow-up buttons. Two stars with the close button give "**... close".
  std::string State() const {
    std::string s;
    for (Button* b : filled) s += b->gameObject().activeSelf() ? '*' : '.';
    s += close->gameObject().activeSelf() ? " close" : "";
    s += market->gameObject().activeSelf() ? " market" : "";
    return s;
  }
  Button* filled[5] = {};
  Button* close = nullptr;
  Button* market = nullptr;
  Stars* stars = nullptr;
  starsactive* active = nullptr;
};

TEST_F(StarsTest, EachTapShowsItsStarsAndTheFollowUpButton) {
  EXPECT_EQ(State(), ".....") << "before the first frame everything filled is hidden";
  struct Case {
    void (*tap)(StarsTest&);
    const char* want;
    const char* why;
  };
  // The rows build on each other and must keep their order. After Market1 shows "****.", Close3 of
  // Stars leaves the fourth star lit, and only then can Close33 of starsactive prove that it hides
  // it.
  const Case cases[] = {
      {[](StarsTest& t) { t.stars->Close2(); }, "**...  close", "two stars: close"},
      {[](StarsTest& t) { t.stars->Market2(); }, "*****  market", "five: the store"},
      {[](StarsTest& t) { t.active->Close11(); }, "*.... close", "starsactive also hides the stars above"},
      {[](StarsTest& t) { t.stars->Close1(); }, "*.... close", ""},
      {[](StarsTest& t) { t.stars->Market1(); }, "****. market", "four: the store"},
      {[](StarsTest& t) { t.stars->Close3(); }, "****. close", "Stars only adds: the fourth stays"},
      {[](StarsTest& t) { t.active->Close33(); }, "***.. close", ""},
      {[](StarsTest& t) { t.active->Market11(); }, "****. market", ""},
      {[](StarsTest& t) { t.active->Market22(); }, "***** market", ""},
      {[](StarsTest& t) { t.active->Close22(); }, "**... close", ""},
  };
  for (const Case& c : cases) {
    c.tap(*this);
    std::string want = c.want;
    // Normalise the table's spacing.
    while (want.find("  ") != std::string::npos) want.erase(want.find("  "), 1);
    EXPECT_EQ(State(), want) << c.why;
  }
}

}  // namespace
