/*
 * These tests drive junction lights in a hand-made world, tick by tick where exact timing matters,
 * and compare the active lamp and stop objects with a short letter code. A status is a two-digit
 * number whose first digit goes to the north and south heads and whose second goes to east and
 * west. The four-head fixture keeps its controller inactive, so time passes only when a test calls
 * the turn method. One test then activates the object to check that real frames drive the same
 * counter. The last two tests cover switching assemblies by driving hand and the earlier
 * controller.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/traffic/TrafficTestWorld.h"
#include "traffic/TFShiftHand.h"
#include "traffic/TFShiftHand2.h"
#include "traffic/TrafficLights.h"

using namespace platform;
using namespace Bramlet;

namespace {

// Which of a head's objects are shown: "G", "Y", "R", "P" lamps, "S" vehicle stop, "s" pedestrian stop.
std::string Shown(const TrafficLight& h) {
  std::string s;
  // Letters are appended in the fixed order G, Y, R, P, S, s, so a plain string comparison checks
  // the whole head. A null reference counts as not shown, and activeSelf ignores whether a parent
  // is inactive.
  auto on = [&](const Ref<GameObject>& o, char c) {
    if (o && o->activeSelf()) s += c;
  };
  on(h.Green, 'G');
  on(h.Yellow, 'Y');
  on(h.Red, 'R');
  on(h.Pedestrians, 'P');
  on(h.StopCollider, 'S');
  on(h.StopPedestrianCollider, 's');
  return s;
}

}  // namespace

// One head is reused for all the codes in turn, so each row also proves that the lamp lit by the
// row before it went out. S is missing just for "3" and s just for "4": green and walk each lift a
// single stop.
TEST_F(TrafficWorld, SetStatusShowsOneLampAndTheStops) {
  TrafficLight& h = Head("H", Vec3(0, 1, 0));
  const struct {
    const char* status;
    const char* shown;
    const char* why;
  } cases[] = {
      {"1", "RSs", "red holds vehicles and pedestrians"},
      {"2", "YSs", "yellow holds vehicles too"},
      {"3", "Gs", "green frees vehicles"},
      {"4", "PS", "walk frees pedestrians, vehicles still held"},
      {"9", "Ss", "an unknown code lights nothing and holds both"},
  };
  for (const auto& c : cases) {
    h.SetStatus(c.status);
    EXPECT_EQ(Shown(h), c.shown) << c.why;
  }
}

// A four-way junction centred on the origin, with one controller wired to four heads. The stop
// volumes sit 9 m from the centre and 2 m off the axis of their arm.
class Junction : public TrafficWorld {
 protected:
  void SetUp() override {
    TrafficWorld::SetUp();
    GameObject* o = world.CreateObject("Lights");
    o->SetActive(false);  // ticked by hand
    ctl = o->AddComponent<TrafficLights2>();
    n = &Head("N", Vec3(-2, 1, 9));
    s = &Head("S", Vec3(2, 1, -9));
    e = &Head("E", Vec3(9, 1, 2));
    w = &Head("W", Vec3(-9, 1, -2));
    ctl->trafficLight_N = n;
    ctl->trafficLight_S = s;
    ctl->trafficLight_E = e;
    ctl->trafficLight_W = w;
  }
  TrafficLights2* ctl = nullptr;
  TrafficLight *n = nullptr, *s = nullptr, *e = nullptr, *w = nullptr;
};

// 13 splits into 1 for north and south, which gives red, and 3 for east and west, which gives
// green.
TEST_F(Junction, EnabledObjectsSplitsTheDigitsByAxis) {
  ctl->EnabledObjects(13);
  EXPECT_EQ(Shown(*n), "RSs");
  EXPECT_EQ(Shown(*s), "RSs");
  EXPECT_EQ(Shown(*e), "Gs");
  EXPECT_EQ(Shown(*w), "Gs");
  ctl->EnabledObjects(44);
  for (TrafficLight* h : {n, s, e, w}) EXPECT_EQ(Shown(*h), "PS") << "44: every head on walk";
}

TEST_F(Junction, CycleTakes58TicksAndAlternatesTheAxes) {
  // The controller is inactive and has not picked an axis, so the test sets the starting phase
  // itself. EnabledObjects brings the heads into line with status before the first tick.
  ctl->step = 0;
  ctl->countTime = 0;
  ctl->status = 13;
  ctl->EnabledObjects(13);
  std::string timeline;  // one letter per tick for the east head: what it shows
  int greenNS = 0, greenEW = 0;
  for (int tick = 1; tick <= 58; ++tick) {
    ctl->TrafficLightTurn();
    // The heads are read after the tick, so tick 17 already shows yellow. East-west green is
    // therefore seen at ticks 1 to 16 and again at 58, which makes 17, while north-south green is
    // seen at ticks 29 to 45, also 17.
    const std::string ew = Shown(*e), ns = Shown(*n);
    EXPECT_FALSE(ew.find('G') != std::string::npos && ns.find('G') != std::string::npos)
        << "tick " << tick << ": both axes green";
    greenEW += ew.find('G') != std::string::npos;
    greenNS += ns.find('G') != std::string::npos;
    if (ew.find('G') == std::string::npos) {
      EXPECT_NE(ew.find('S'), std::string::npos) << "not green: stop active";
    }
    // Each mark is the tick on which the new status first appears. Half a cycle is 17 + 5 + 7 = 29
    // ticks, and the second half repeats it with the axes swapped.
    const struct {
      int tick, status;
      const char* why;
    } marks[] = {{17, 12, "east-west turns yellow after 17 green ticks"},
                 {22, 41, "then 5 yellow ticks, then everyone walks"},
                 {29, 31, "7 walk ticks, then north-south green"},
                 {46, 21, "north-south yellow"},
                 {51, 14, "everyone walks again"}};
    for (const auto& m : marks) {
      if (m.tick == tick) {
        EXPECT_EQ(ctl->status, m.status) << m.why;
      }
    }
  }
  EXPECT_EQ(ctl->status, 13) << "58 ticks make one cycle";
  EXPECT_EQ(ctl->step, 0);
  EXPECT_EQ(ctl->countTime, 0.0f);
  EXPECT_EQ(greenEW, 17) << "17 green ticks per axis in a cycle";
  EXPECT_EQ(greenNS, 17);
}

// The missing east and west heads must be skipped without upsetting the timing. Starting from 31
// instead of 13 also shows that 58 ticks lead back to the same status from either axis.
TEST_F(Junction, TwoHeadJunctionStillCycles) {
  ctl->trafficLight_E = nullptr;
  ctl->trafficLight_W = nullptr;
  ctl->status = 31;
  for (int tick = 0; tick < 58; ++tick) ctl->TrafficLightTurn();
  EXPECT_EQ(ctl->status, 31);
  EXPECT_EQ(Shown(*n), "Gs");
}

// Both starting states are accepted because the axis is chosen at start. The checks end about 9 s
// in, before the first 17-tick green can run out, so countTime is still rising when the two
// readings are subtracted.
TEST_F(Junction, StartPicksAnAxisAndTicksEverySecond) {
  ctl->gameObject().SetActive(true);
  world.Frame(0.02f);
  ASSERT_TRUE(ctl->status == 13 || ctl->status == 31);
  EXPECT_EQ(ctl->step, 0);
  Run(4.0f);  // the first tick comes within 3 s
  const float after4 = ctl->countTime;
  EXPECT_GE(after4, 1.0f);
  Run(5.0f);
  EXPECT_NEAR(ctl->countTime - after4, 5.0f, 1.0f) << "one tick a second";
}

// The assemblies start inactive, so hand 0 passes only if the call really switches the right-hand
// one on.
TEST_F(TrafficWorld, ShiftHandShowsOnlyTheAssemblyForTheHand) {
  auto assembly = [&](const char* name) {
    GameObject* o = world.CreateObject(name);
    o->SetActive(false);
    return o->AddComponent<TrafficLights2>();
  };
  auto* shift = world.CreateObject("Shift")->AddComponent<TFShiftHand2>();
  shift->rightHandObjects = assembly("R");
  shift->leftHandObjects = assembly("L");
  shift->leftHandObjectsJapan = assembly("J");
  auto* plain = world.CreateObject("Plain")->AddComponent<TFShiftHand>();
  plain->rightHandObjects = world.CreateObject("r");
  plain->leftHandObjects = world.CreateObject("l");
  for (int hand = 0; hand <= 2; ++hand) {
    shift->RightHand(hand);
    plain->rightHand(hand);
    EXPECT_EQ(shift->rightHandObjects->gameObject().activeSelf(), hand == 0);
    EXPECT_EQ(shift->leftHandObjects->gameObject().activeSelf(), hand == 1);
    EXPECT_EQ(shift->leftHandObjectsJapan->gameObject().activeSelf(), hand == 2);
    EXPECT_EQ(plain->rightHandObjects->activeSelf(), hand == 0);
    EXPECT_EQ(plain->leftHandObjects->activeSelf(), hand == 1) << "no Japan set: hand 2 shows neither";
  }
}

// Both entry points are called and two seconds of frames are run, yet the counters stay at zero
// and the t31 object stays active.
TEST_F(TrafficWorld, EarlierControllerDoesNothing) {
  auto* old = world.CreateObject("Traffic-Light-T")->AddComponent<TrafficLights>();
  old->tState.t31 = world.CreateObject("t31");
  old->EnabledObjects(31);
  old->Semaforo();
  Run(2.0f);
  EXPECT_EQ(old->step, 0);
  EXPECT_EQ(old->countTime, 0.0f);
  EXPECT_TRUE(old->tState.t31->activeSelf());
}
