/*
 * Runs the car showroom through simulated time and checks which car stands in the scene, how the
 * arrows are blocked and what is stored in PlayerPrefs. Open() builds the showroom, and its first
 * car appears about five seconds later, so tests usually wait 5.1 s before stepping. Preferences
 * to be read at startup have to be set before Open(). The preference file outlives a World, so
 * replacing the world and opening again acts as a restart of the menu.
 */
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "shell/CarTemplates.h"
#include "shell/VehicleSelect.h"
#include "tests/shell/ShellTestWorld.h"

using namespace platform;

namespace {

// Holds plain pointers to objects owned by the world. After the world is replaced they dangle
// until Open() is called again.
class VehicleSelectTest : public ShellTestWorld {
 protected:
  // The showroom with its two arrows and the locked-car overlay, at (3, 0, 4) turned 90 degrees.
  VehicleSelect& Open() {
    next = w().CreateObject("NextArrow")->AddComponent<Button>();
    prev = w().CreateObject("PrevArrow")->AddComponent<Button>();
    locked = w().CreateObject("Locked");
    // Hidden at the start, so that finding it active later proves a step showed it.
    locked->SetActive(false);
    GameObject* go = w().CreateObject("Showroom");
    go->transform().SetPositionAndRotation(Vec3(3, 0, 4), Euler(0, 90, 0));
    showroom = go->AddComponent<VehicleSelect>();
    showroom->NextArrow = next;
    showroom->PrevArrow = prev;
    showroom->LockedCar = locked;
    return *showroom;
  }
  // The names of the cars in the scene (clones keep their template's name).
  int CarsInScene() {
    // Looks up each of the five car names once, so the result is the number of different cars
    // present, from 0 to 5.
    int n = 0;
    for (int i = 0; i <= 4; ++i)
      if (w().Find(CarTemplates::PathOf(i))) ++n;
    return n;
  }
  std::string Shown() const {
    // CurrentCar may be empty, before the first showing or after a failed one; that is reported as
    // an empty name.
    const GameObject* car = showroom->CurrentCar.get();
    return car ? car->name : "";
  }

  VehicleSelect* showroom = nullptr;
  Button* next = nullptr;
  Button* prev = nullptr;
  GameObject* locked = nullptr;
};

TEST_F(VehicleSelectTest, AFreshInstallWritesItsFirstRunKeysOnceAndShowsCarZeroAfterFiveSeconds) {
  Open();
  w().Frame(1.0f / 60.0f);
  EXPECT_EQ(PlayerPrefs::GetInt("FirstRun"), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("Car0"), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("CarsOpenedNum"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("CarChoose"), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("CarID")) << "only steps store the choice";
  // One frame plus 4.8 s is about 4.82 s, still before the delayed start; the further 0.3 s leads
  // to about 5.12 s, just after it.
  Seconds(4.8f);
  EXPECT_EQ(CarsInScene(), 0) << "the showroom is empty until the delayed start";
  Seconds(0.3f);
  ASSERT_EQ(Shown(), "0_Car");
  EXPECT_EQ(showroom->CurrentCar->transform().position(), Vec3(3, 0, 4)) << "at the showroom's own place";

  // A second start of the menu leaves the first-run keys alone.
  PlayerPrefs::SetInt("CarsOpenedNum", 7);
  // The value 7 differs from the 1 written on the first run, so a second writing of the keys would
  // be noticed.
  world = std::make_unique<World>();
  Open();
  w().Frame(1.0f / 60.0f);
  EXPECT_EQ(PlayerPrefs::GetInt("CarsOpenedNum"), 7);
}

TEST_F(VehicleSelectTest, ArrowsStopAtBothEndsAndStoreEveryStep) {
  struct Step {
    const char* action;
    int want;         // ID and "CarID" after the step
    bool nextAtOnce;  // next arrow interactable right after the step
    bool nextLater;   // ... and 0.2 s later
    bool prevLater;
    const char* why;
  };
  // The steps share one showroom, and each starts from the car the last one left. The list begins
  // at the lower end, climbs to car 4, pushes against it and turns back.
  const Step steps[] = {
      {"prev", 0, false, true, false, "at car 0 Prev stores 0 again and re-creates car 0; Prev stays off"},
      {"next", 1, false, true, true, "a step blocks both arrows for 0.2 s"},
      {"next", 2, false, true, true, ""},
      {"next", 3, false, true, true, ""},
      {"next", 4, false, false, true, "car 4: Next off at once and stays off; only Prev comes back"},
      {"next", 4, false, false, true, "Next at car 4 changes nothing"},
      {"prev", 3, false, true, true, "Prev from 4 re-enables Next"},
  };
  Open();
  Seconds(5.1f);
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.action) + " to " + std::to_string(s.want) + ": " + s.why);
    if (std::string(s.action) == "next") {
      showroom->NextCar();
    } else {
      showroom->PrevCar();
    }
    EXPECT_EQ(showroom->ID, s.want);
    // The default of -1 tells a missing key from a stored 0, which matters for the first step,
    // where 0 is the expected value.
    EXPECT_EQ(PlayerPrefs::GetInt("CarID", -1), s.want);
    EXPECT_EQ(next->interactable, s.nextAtOnce);
    // Just longer than the 0.2 s block, so the arrows show their lasting state and the next step
    // starts unblocked.
    Seconds(0.25f);
    EXPECT_EQ(next->interactable, s.nextLater);
    EXPECT_EQ(prev->interactable, s.prevLater);
    EXPECT_EQ(Shown(), CarTemplates::PathOf(s.want));
    EXPECT_EQ(CarsInScene(), 1) << "the old car goes when the new one comes";
  }
}

TEST_F(VehicleSelectTest, CarOneShowsTheLockedOverlayAndItStays) {
  Open();
  Seconds(5.1f);
  showroom->NextCar();
  EXPECT_TRUE(locked->activeSelf()) << "car 1";
  Seconds(0.3f);
  showroom->NextCar();
  EXPECT_TRUE(locked->activeSelf()) << "car 2: never hidden again";
  Seconds(0.3f);
  showroom->PrevCar();
  showroom->PrevCar();
  EXPECT_TRUE(locked->activeSelf()) << "back at car 0";
}

TEST_F(VehicleSelectTest, AStoredCarOutsideTheFiveFallsBackToCarZeroWithAWarning) {
  struct Case {
    int stored;
    const char* why;
  };
  for (const Case& c : {Case{7, "above the last car"}, Case{-1, "negative"}}) {
    SCOPED_TRACE(c.why);
    // Written before Open(), since the showroom takes the stored choice when it starts.
    PlayerPrefs::SetInt("CarID", c.stored);
    world = std::make_unique<World>();
    // A capture for each case keeps the warning about 7 from answering for the one about -1.
    LogCapture log;
    Open();
    Seconds(5.1f);
    EXPECT_TRUE(log.Contains("Stored CarID " + std::to_string(c.stored) + " is not a car", LogLevel::Warning));
    EXPECT_EQ(showroom->ID, 0);
    EXPECT_EQ(Shown(), "0_Car");
    EXPECT_EQ(PlayerPrefs::GetInt("CarID"), c.stored) << "nothing stored is rewritten until the player steps";
  }
}

TEST_F(VehicleSelectTest, AnArrowTappedBeforeTheFirstCarAppearsLeavesOneCar) {
  Open();
  Seconds(1.0f);
  // This step shows and stores car 1 while the first showing is still pending. At 5.5 s that
  // showing has run as well and must have replaced the car; an extra car 0 would make the count 2.
  showroom->NextCar();
  Seconds(4.5f);  // the delayed first showing comes after the step
  EXPECT_EQ(CarsInScene(), 1);
  EXPECT_EQ(Shown(), "1_Car") << "the delayed start shows the stored car, now car 1";
}

TEST_F(VehicleSelectTest, AMissingTemplateIsReportedAndShowsNothing) {
  // The fixture has already written all five templates, so only this one is absent.
  std::filesystem::remove(dir / "Resources" / "3_Car.json");
  PlayerPrefs::SetInt("CarID", 3);
  LogCapture log;
  Open();
  Seconds(5.1f);
  EXPECT_TRUE(log.Contains("Car 3 cannot be shown", LogLevel::Error));
  EXPECT_EQ(showroom->CurrentCar.get(), nullptr);
  // The failed showing still leaves the showroom at car 3, so one step back leads to car 2, whose
  // template exists.
  showroom->PrevCar();
  EXPECT_EQ(Shown(), "2_Car") << "the showroom goes on working";
}

TEST_F(VehicleSelectTest, TheShopButtonsChangeNothing) {
  Open();
  Seconds(5.1f);
  // Counted after the first car has appeared; otherwise its clone would look like a change made by
  // the buttons.
  const size_t objects = w().objectCount();
  showroom->BuyCar();
  showroom->PromoCarBuy();
  showroom->_ShowRewardedVideoAppo();
  w().Frame(1.0f / 60.0f);
  EXPECT_EQ(w().objectCount(), objects);
  EXPECT_FALSE(PlayerPrefs::HasKey("CarID"));
}

}  // namespace
