#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Time.h"
#include "platform/scene/World.h"

namespace platform {
namespace {

struct Counter {
  int value = 0;
};

// What static facades keep (the clock, shared records) belongs to the active world: a new world
// starts fresh without anyone resetting globals, and an outer world gets its own state back when an
// inner one goes.
TEST(WorldLocal, StaticFacadeStateLivesAndDiesWithItsWorld) {
  auto outer = std::make_unique<World>();
  outer->RunFrames(30, 0.1f);
  World::ActiveLocal<Counter>().value = 7;
  const float outerTime = Time::time();
  ASSERT_GT(outerTime, 2.9f);
  {
    World inner;
    EXPECT_EQ(Time::time(), 0.0f) << "a new world runs its own clock";
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(World::ActiveLocal<Counter>().value, 0) << "and has its own state";
    inner.RunFrames(5, 0.1f);
    World::ActiveLocal<Counter>().value = 1;
  }
  EXPECT_FLOAT_EQ(Time::time(), outerTime) << "the inner world did not disturb the outer clock";
  EXPECT_EQ(World::ActiveLocal<Counter>().value, 7);
  EXPECT_EQ(&World::ActiveLocal<Counter>(), &outer->Local<Counter>());
  outer.reset();
  EXPECT_EQ(Time::frameCount(), 0) << "with no world the stand-in clock is read";
  World next;
  EXPECT_EQ(World::ActiveLocal<Counter>().value, 0) << "nothing of a destroyed world reaches the next";
}

}  // namespace
}  // namespace platform
