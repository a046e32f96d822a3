/*
 * Tests that a template loaded from JSON can be instantiated more than once, with its internal
 * references pointing into each copy. The fixture writes a wheel file and a car file that uses the
 * wheel twice, and both tests load the car through Resources into the fixture's world. One test
 * compares two clones with their template; the other checks that building the car leaves the
 * cached wheel as its file describes it.
 */
#include <gtest/gtest.h>

#include "platform/assets/Resources.h"
#include "platform/assets/TypeRegistry.h"
#include "tests/platform/assets/AssetFiles.h"
#include "tests/platform/assets/TestTypes.h"

namespace platform::testing {
namespace {

// A car whose wheels come from a wheel template (with overrides), referenced from the root's Sink.
constexpr const char* kWheel = R"({ "name": "Wheel", "components": [{ "type": "Wheel", "radius": 0.3 }],
  "children": [{ "name": "Rim", "components": [{ "type": "Lamp" }] }] })";

// Reference paths start below the template's own root, so they read "Body/FL" and not
// "Racer/Body/FL". The Sink names objects that appear later in the file, so its references can be
// filled only once the children exist. FL keeps the wheel's radius of 0.3, while FR gets 0.35 and
// an inactive Rim, which lets the tests tell the two instances apart.
constexpr const char* kCar = R"({
  "name": "Racer", "tag": "Player", "layer": 3,
  "components": [{
    "type": "Sink",
    "body": { "ref": "Body" }, "com": { "ref": "Body/COM" }, "front": { "ref": "Body/FL" },
    "wheels": [{ "ref": "Body/FL" }, { "ref": "Body/FR" }],
    "axle": { "left": { "ref": "Body/FL" }, "right": { "ref": "Body/FR" } },
    "self": { "ref": "Body/FR/Rim", "component": "Lamp" }
  }],
  "children": [{ "name": "Body", "children": [
    { "name": "COM", "position": [0, 0.4, 0.1] },
    { "template": "Parts/Wheel", "name": "FL", "position": [-0.8, 0, 1.3] },
    { "template": "Parts/Wheel", "name": "FR", "position": [0.8, 0, 1.3], "rotation": [0, 180, 0],
      "overrides": [{ "component": "Wheel", "radius": 0.35 }, { "path": "Rim", "active": false }] }
  ] }]
})";

class AssetsClone : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    files.Write("Resources/Parts/Wheel.json", kWheel);
    files.Write("Resources/Cars/Racer.json", kCar);
  }
  // Declared before the world so that the world is destroyed first, while the test's assets root
  // is still in place.
  AssetFiles files;
  World world;
};

TEST_F(AssetsClone, LoadedTemplateClonesWithReferencesIntoEachClone) {
  GameObject* tpl = Resources::LoadTemplate(world, "Cars/Racer").ValueOr(nullptr);
  ASSERT_NE(tpl, nullptr);
  const Sink* original = tpl->GetComponent<Sink>();
  ASSERT_NE(original, nullptr);
  Transform* tplFr = tpl->transform().Find("Body/FR");
  ASSERT_NE(tplFr, nullptr);
  EXPECT_FLOAT_EQ(tplFr->gameObject().GetComponent<Wheel>()->radius, 0.35f) << "override applied";
  EXPECT_FLOAT_EQ(tpl->transform().Find("Body/FL")->gameObject().GetComponent<Wheel>()->radius, 0.3f)
      << "the other instance keeps the template's value";
  EXPECT_FALSE(tplFr->Find("Rim")->gameObject().activeSelf());
  EXPECT_TRUE(tpl->transform().Find("Body/FL/Rim")->gameObject().activeSelf());

  GameObject* a = world.Instantiate(*tpl, Vec3(10, 0, 0), IdentityQuat());
  GameObject* b = world.Instantiate(*tpl, Vec3(-10, 0, 0), IdentityQuat());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  for (GameObject* clone : {a, b}) {
    SCOPED_TRACE(clone == a ? "first clone" : "second clone");
    const Sink* s = clone->GetComponent<Sink>();
    ASSERT_NE(s, nullptr);
    Transform& root = clone->transform();
    // The expected targets are looked up by path inside this clone and compared by address, so a
    // reference still aimed at the template or at the other clone fails.
    Wheel* fl = root.Find("Body/FL")->gameObject().GetComponent<Wheel>();
    Wheel* fr = root.Find("Body/FR")->gameObject().GetComponent<Wheel>();
    EXPECT_EQ(clone->tag, "Player");
    EXPECT_EQ(clone->layer(), 3);
    EXPECT_EQ(s->body.get(), &root.Find("Body")->gameObject());
    EXPECT_EQ(s->com.get(), root.Find("Body/COM"));
    EXPECT_EQ(s->front.get(), fl);
    ASSERT_EQ(s->wheels.size(), 2u);
    EXPECT_EQ(s->wheels[0].get(), fl);
    EXPECT_EQ(s->wheels[1].get(), fr);
    EXPECT_EQ(s->axle.left.get(), fl);
    EXPECT_EQ(s->axle.right.get(), fr);
    EXPECT_EQ(s->self.get(), root.Find("Body/FR/Rim")->gameObject().GetComponent<Lamp>());
    EXPECT_FLOAT_EQ(fr->radius, 0.35f);
    EXPECT_TRUE(clone->activeInHierarchy());
    EXPECT_FALSE(fl->gameObject().isTemplate());
  }
  EXPECT_NE(a->GetComponent<Sink>()->front.get(), b->GetComponent<Sink>()->front.get());
  EXPECT_EQ(original->front.get(), tpl->transform().Find("Body/FL")->gameObject().GetComponent<Wheel>())
      << "the template still points into itself";
  // The clone's root is at x = 10 without rotation and FR sits at 0.8 below it, giving 10.8 in
  // world space.
  EXPECT_NEAR(a->transform().Find("Body/FR")->position().x, 10.8f, 1e-5f);
  // Only the two clones count as roots; the loaded template stays out of the list.
  EXPECT_EQ(world.roots().size(), 2u);

  // With the first clone gone, reading through the second one's reference shows that it did not
  // depend on an object of the first.
  world.DestroyImmediate(a);
  EXPECT_FLOAT_EQ(b->GetComponent<Sink>()->front->radius, 0.3f) << "clones do not share objects";
}

TEST_F(AssetsClone, TemplateInstancesInsideAnotherTemplateAreCopiesOfTheCachedOne) {
  GameObject* car = Resources::LoadTemplate(world, "Cars/Racer").ValueOr(nullptr);
  ASSERT_NE(car, nullptr);
  GameObject* wheel = Resources::LoadTemplate(world, "Parts/Wheel").ValueOr(nullptr);
  ASSERT_NE(wheel, nullptr) << "loaded and cached while the car was built";
  EXPECT_FLOAT_EQ(wheel->GetComponent<Wheel>()->radius, 0.3f) << "overrides change the instance only";
  EXPECT_TRUE(wheel->transform().Find("Rim")->gameObject().activeSelf());
  // The cached wheel stays a root of its own, while the car's FL, a separate copy, has the car as
  // its root.
  EXPECT_EQ(wheel->transform().parent(), nullptr);
  EXPECT_EQ(&car->transform().Find("Body/FL")->root()->gameObject(), car);
}

}  // namespace
}  // namespace platform::testing
