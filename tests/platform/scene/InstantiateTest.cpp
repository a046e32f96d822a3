/*
 * Clones templates and checks that the copies are independent, complete and wired to their own
 * parts. References to something inside the template must point to the matching part of the clone,
 * while references to outside objects stay as they are. Templates stay inactive and don't wake;
 * their clones wake once the whole tree is built. The last test covers Ref itself, which reads as
 * null after its target is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/Scene.h"

namespace platform {
namespace {

class Wheel : public Component {
 public:
  float radius = 0.3f;
};

// Holds each kind of reference that cloning must handle: a component, a list of components, a
// transform and an object outside the template.
class Car : public Component {
 public:
  Ref<Wheel> front;
  std::vector<Ref<Wheel>> all;
  Ref<Transform> com;
  Ref<GameObject> outside;  // points out of the template: kept as is
  int awakeCount = 0;
  Wheel* cachedInAwake = nullptr;
  // Looks up a child during Awake, which finds a wheel only if the child objects and their
  // components have already been created.
  void Awake() override {
    ++awakeCount;
    cachedInAwake = GetComponentInChildren<Wheel>();
  }
};

// The unique_ptr member deletes the copy constructor, so this component can't be cloned.
class Unclonable : public Component {
 public:
  std::unique_ptr<int> owned = std::make_unique<int>(1);
};

TEST(Instantiate, ReferencesInsideTheTemplateLandOnTheClone) {
  World world;
  GameObject* shared = world.CreateObject("Shared");
  GameObject* tpl = world.CreateTemplate("Car");
  GameObject* body = world.CreateObject("Body", &tpl->transform());
  GameObject* fl = world.CreateObject("FL", &body->transform());
  GameObject* fr = world.CreateObject("FR", &body->transform());
  GameObject* com = world.CreateObject("COM", &tpl->transform());
  Wheel* wfl = fl->AddComponent<Wheel>();
  Wheel* wfr = fr->AddComponent<Wheel>();
  // Differs from the default of 0.3, so the clone's value must have been copied from the template.
  wfr->radius = 0.5f;
  Car* car = tpl->AddComponent<Car>();
  car->front = wfl;
  car->all = {wfl, wfr};
  car->com = &com->transform();
  car->outside = shared;
  EXPECT_EQ(car->awakeCount, 0) << "templates are not alive";
  EXPECT_FALSE(tpl->activeInHierarchy());

  GameObject* a = world.Instantiate(*tpl, Vec3(1, 2, 3), IdentityQuat());
  GameObject* b = world.Instantiate(*tpl);
  // Two clones are checked, one placed and one not, to show that both forms of Instantiate
  // reconnect references the same way.
  for (GameObject* clone : {a, b}) {
    Car* c = clone->GetComponent<Car>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->awakeCount, 1);
    EXPECT_TRUE(clone->activeInHierarchy());
    // The expected wheels are found by path inside the clone, independently of the references
    // under test.
    Wheel* cloneFl = clone->transform().Find("Body/FL")->gameObject().GetComponent<Wheel>();
    Wheel* cloneFr = clone->transform().Find("Body/FR")->gameObject().GetComponent<Wheel>();
    EXPECT_EQ(c->front.get(), cloneFl);
    ASSERT_EQ(c->all.size(), 2u);
    EXPECT_EQ(c->all[0].get(), cloneFl);
    EXPECT_EQ(c->all[1].get(), cloneFr);
    EXPECT_FLOAT_EQ(cloneFr->radius, 0.5f);
    EXPECT_EQ(c->com.get(), clone->transform().Find("COM"));
    EXPECT_EQ(c->outside.get(), shared);
    EXPECT_EQ(c->cachedInAwake, cloneFl) << "Awake runs after the whole tree exists";
  }
  // The clones must not share a wheel with each other either.
  EXPECT_NE(a->GetComponent<Car>()->front.get(), b->GetComponent<Car>()->front.get());
  EXPECT_EQ(car->front.get(), wfl) << "the template is untouched";
  EXPECT_EQ(a->transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(world.roots().size(), 3u) << "Shared and two clones; the template is not a scene root";
}

// One component that can't be copied doesn't stop the clone: it is left out with an error, and the
// Wheel added after it still arrives.
TEST(Instantiate, UncopyableComponentIsReportedAndSkipped) {
  World world;
  GameObject* tpl = world.CreateTemplate("T");
  tpl->AddComponent<Unclonable>();
  tpl->AddComponent<Wheel>();
  LogCapture cap;
  GameObject* clone = world.Instantiate(*tpl);
  EXPECT_EQ(clone->GetComponent<Unclonable>(), nullptr);
  EXPECT_NE(clone->GetComponent<Wheel>(), nullptr);
  EXPECT_TRUE(cap.Contains("cannot be copied", LogLevel::Error));
}

TEST(Ref, ReadsEmptyOnceItsTargetIsDestroyed) {
  World world;
  GameObject* go = world.CreateObject("Target");
  Wheel* w = go->AddComponent<Wheel>();
  Ref<GameObject> ro = go;
  Ref<Wheel> rw = w;
  Ref<Transform> rt = &go->transform();
  // A handle to a base type can be made from one to a derived type, and it must become empty along
  // with the others.
  Ref<Component> base = rw;
  world.Destroy(go);
  EXPECT_TRUE(ro) << "Destroy waits for the end of the frame";
  world.Frame(0.016f);
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rw);
  EXPECT_FALSE(rt);
  EXPECT_FALSE(base);
  EXPECT_EQ(rw.get(), nullptr);
  EXPECT_TRUE(rw == nullptr);
}

}  // namespace
}  // namespace platform
