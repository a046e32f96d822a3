/*
 * Runs small coroutines on a component in a fresh world and checks in which frame and order they
 * resume, and what ends them early. The routine bodies write marks stamped with the frame count
 * into a shared trace, which a test compares with the expected list after running a known number
 * of frames. An endless routine cannot mark its end, so a local object's destructor reports
 * through a flag that the routine's frame was freed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Scene.h"

namespace platform {
namespace {

struct Trace {
  std::vector<std::string> events;
  void Mark(const std::string& what) { events.push_back(what + "@" + std::to_string(Time::frameCount())); }
};

class Runner : public Component {
 public:
  Trace* trace = nullptr;
  bool* destroyedLocal = nullptr;

  struct Guard {
    bool* flag;
    ~Guard() {
      if (flag) *flag = true;
    }
  };

  Routine Seconds() {
    trace->Mark("begin");
    co_await WaitForSeconds{0.1f};
    trace->Mark("after0.1s");
  }
  Routine Frames() {
    co_await NextFrame{};
    trace->Mark("next");
    co_await NextFrame{};
    trace->Mark("next");
  }
  Routine Physics() {
    co_await NextPhysicsStep{};
    trace->Mark(Time::inFixedTimeStep() ? "step(in)" : "step");
  }
  Routine EndFrame() {
    co_await EndOfFrame{};
    trace->Mark("end");
  }
  Routine Child() {
    co_await NextFrame{};
    trace->Mark("child");
  }
  Routine Parent() {
    // The end of a nested routine costs no extra frame: the parent goes on in the frame where the
    // child ended, hence "parent@1" right after "child@1".
    co_await Child();
    trace->Mark("parent");
  }
  Routine Forever() {
    // The pointer is copied when the body starts, so destroyedLocal must be set before
    // StartCoroutine. The flag is a local of the test, so the routine has to end before the test
    // body returns.
    Guard g{destroyedLocal};
    for (;;) co_await NextFrame{};
  }
};

class Routines : public ::testing::Test {
 protected:
  void SetUp() override {
    go = world.CreateObject("R");
    r = go->AddComponent<Runner>();
    r->trace = &trace;
  }
  World world;
  GameObject* go = nullptr;
  Runner* r = nullptr;
  Trace trace;
};

TEST_F(Routines, EachWaitKindResumesWhenDue) {
  const float dt = 0.05f;  // 2.5 physics steps per frame on average
  r->StartCoroutine(r->Seconds());
  r->StartCoroutine(r->Frames());
  r->StartCoroutine(r->Physics());
  r->StartCoroutine(r->EndFrame());
  world.RunFrames(4, dt);
  // Started before frame 1: the end-of-frame wait ends in frame 1, the physics wait in frame 1's first
  // step, next-frame waits in frames 1 and 2, 0.1 s of game time after 2 frames of 0.05 s. Waits due in
  // the same pass resume in the order their routines started.
  const std::vector<std::string> want = {"begin@0", "step(in)@1", "next@1", "end@1", "after0.1s@2", "next@2"};
  EXPECT_EQ(trace.events, want);
}

TEST_F(Routines, WaitForSecondsFollowsScaledTime) {
  Time::SetTimeScale(0.5f);
  r->StartCoroutine(r->Seconds());
  world.RunFrames(3, 0.05f);  // 0.075 s of game time
  EXPECT_EQ(trace.events.size(), 1u);
  world.RunFrames(1, 0.05f);  // 0.1 s
  EXPECT_EQ(trace.events.back(), "after0.1s@4");
  Time::SetTimeScale(1.0f);
}

TEST_F(Routines, NestedRoutineRunsToTheEndFirst) {
  r->StartCoroutine(r->Parent());
  world.RunFrames(2, 0.02f);
  EXPECT_EQ(trace.events, (std::vector<std::string>{"child@1", "parent@1"}));
}

TEST_F(Routines, StopOneOrAllAndEndWithTheOwner) {
  bool localsDestroyed = false;
  r->destroyedLocal = &localsDestroyed;
  const RoutineId id = r->StartCoroutine(r->Forever());
  EXPECT_NE(id, 0u);
  world.RunFrames(2, 0.02f);
  r->StopCoroutine(id);
  EXPECT_TRUE(localsDestroyed) << "stopping frees the routine's frame";

  localsDestroyed = false;
  r->StartCoroutine(r->Forever());
  r->StartCoroutine(r->Frames());
  r->StopAllCoroutines();
  // Three frames are enough for Frames to make both its marks, so an empty trace shows that it was
  // stopped too.
  world.RunFrames(3, 0.02f);
  EXPECT_TRUE(localsDestroyed);
  EXPECT_TRUE(trace.events.empty());

  // Owner destroyed in the middle of a wait.
  localsDestroyed = false;
  r->StartCoroutine(r->Forever());
  r->StartCoroutine(r->Seconds());
  // 2 + 3 frames have run by now, hence "begin@5" below. The 0.1 s wait would be due after two of
  // the five frames that follow.
  world.Destroy(go);
  world.RunFrames(5, 0.05f);
  EXPECT_TRUE(localsDestroyed);
  EXPECT_EQ(trace.events, (std::vector<std::string>{"begin@5"})) << "the seconds wait never resumes";
}

TEST_F(Routines, RepeatingTimersAndInvoke) {
  int once = 0, repeated = 0;
  r->Invoke([&] { ++once; }, 0.1f);
  r->InvokeRepeating([&] { ++repeated; }, 0.0f, 0.25f);
  // The run stops short of the firing due at 1.0 s. The second run reaches 1.9 s, where four more
  // firings would fall without the cancel.
  world.RunFor(0.9f, 0.05f);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeated, 4) << "at 0, 0.25, 0.5, 0.75";
  r->CancelInvoke();
  world.RunFor(1.0f, 0.05f);
  EXPECT_EQ(repeated, 4);
}

TEST_F(Routines, InactiveObjectCannotStartAndDeactivationEndsRoutines) {
  bool localsDestroyed = false;
  r->destroyedLocal = &localsDestroyed;
  r->StartCoroutine(r->Forever());
  go->SetActive(false);
  // No frame runs in between, so deactivation itself must free the routine.
  EXPECT_TRUE(localsDestroyed);
  LogCapture cap;
  EXPECT_EQ(r->StartCoroutine(r->Frames()), 0u);
  EXPECT_TRUE(cap.Contains("inactive", LogLevel::Warning));
}

}  // namespace
}  // namespace platform
