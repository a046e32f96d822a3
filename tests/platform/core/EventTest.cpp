/*
 * Checks that Event runs its handlers in order and stays consistent when they are removed, added
 * or raised again from inside a raise.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace platform {
namespace {

struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void OnHit(int v) { log->push_back(name + std::to_string(v)); }
};

// Removal matches the object as well as the method, so b keeps its handler although it shares
// OnHit with a.
TEST(Event, MemberHandlersRemoveByObjectAndMethodLikeDelegates) {
  std::vector<std::string> log;
  Event<int> e;
  Listener a{&log, "a"}, b{&log, "b"};
  e.Add(&a, &Listener::OnHit);
  e.Add(&b, &Listener::OnHit);
  e.Invoke(1);
  e.Remove(&a, &Listener::OnHit);
  e.Invoke(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "b2"}));
  EXPECT_EQ(e.Count(), 1u);
}

TEST(Event, HandlersChangingTheListDuringARaise) {
  std::vector<std::string> log;
  Event<> e;
  Event<>::Id second = 0, added = 0;
  e += [&] {
    log.push_back("first");
    e.Remove(second);                                // removed later in the same raise: must not run
    added = e.Add([&] { log.push_back("added"); });  // added during a raise: runs next time
  };
  second = e.Add([&] { log.push_back("second"); });
  e += [&] {
    log.push_back("third");
    e.RemoveAll(nullptr);  // every free handler, the running one included
  };
  // Logs first and third; RemoveAll also drops the handler just added, so the second raise logs
  // nothing and the size stays 2.
  e.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
  EXPECT_TRUE(e.Empty());
  e.Invoke();
  EXPECT_EQ(log.size(), 2u);
  (void)added;
}

TEST(Event, NestedRaiseSeesConsistentList) {
  Event<int> e;
  int calls = 0;
  e += [&](int depth) {
    ++calls;
    // Depths 0, 1 and 2 each count once, which gives the 3 calls.
    if (depth < 2) e.Invoke(depth + 1);
  };
  e.Invoke(0);
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace platform
