/*
 * Drives the type registry through JSON in both directions. The tests write small asset files,
 * load them as templates into a world and compare the resulting components with the JSON they came
 * from; one writes a component back out and loads it a second time. Others use the registry
 * directly, to create components, to set single fields and to provoke refused registrations. The
 * fixture registers the test types before each test, because lookups and loads find a type by its
 * registered name or C++ type.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/assets/Resources.h"
#include "platform/assets/TypeRegistry.h"
#include "tests/platform/assets/AssetFiles.h"
#include "tests/platform/assets/TestTypes.h"

namespace platform::testing {
namespace {

using nlohmann::json;

// Grip and drive differ from the defaults of Tuning (1.0 and FWD), so a Tuning that was never
// filled in cannot pass for a loaded one.
constexpr const char* kSoftTuning = R"({ "grip": 0.8, "drive": "AWD", "gears": [{ "ratio": 3.1 }] })";

// A tree whose root Sink sets every kind of field; the wheels and COM give its references targets.
json KindsTemplate(const json& sink) {
  // In nlohmann's brace syntax a list made up of pairs that start with a string becomes an object,
  // and other lists become arrays, so the brace depth below matters. array() states that a
  // one-element list is wanted, which bare braces around a single json value would leave open.
  return json{{"name", "Car"},
              {"components", json::array({sink})},
              {"children",
               {{{"name", "Body"},
                 {"children",
                  {{{"name", "FL"}, {"components", {{{"type", "Wheel"}, {"radius", 0.4}}}}},
                   {{"name", "FR"}, {"components", {{{"type", "Wheel"}, {"radius", 0.5}}}}}}}},
                {{"name", "COM"}, {"position", {0, 0.3, 0}}}}}};
}

// The values are chosen to show up: mask is 2^32 - 1, which no int32_t can hold, and spin has z =
// w = sin 45° = cos 45°, a quarter turn about z. Two vectors and two colours use different
// notations on purpose. A mass of 0.25 is clamped to 1, which is also the default, so it takes
// massSets to prove that the setter ran.
const json kSink = json::parse(R"({
  "type": "Sink",
  "flag": true, "count": -7, "mask": 4294967295, "speed": 2.5, "label": "hi",
  "uv": [1, 2], "offset": { "x": 1, "y": 2, "z": 3 },
  "tilt": [0, 90, 0], "spin": { "x": 0, "y": 0, "z": 0.70710678, "w": 0.70710678 },
  "paint": [0.1, 0.2, 0.3, 0.4], "trim": "#FF800080",
  "drive": "RWD", "mode": "Sport",
  "curve": [1, 2, 3], "gears": [{ "ratio": 3.5 }, { "ratio": 2, "label": "second" }], "top": { "ratio": 0.8 },
  "body": { "ref": "Body" }, "com": { "ref": "COM" }, "front": { "ref": "Body/FL" },
  "wheels": [{ "ref": "Body/FL" }, { "ref": "Body/FR" }], "self": { "ref": "" },
  "tuning": "Setups/Soft",
  "axle": { "left": { "ref": "Body/FL" }, "right": { "ref": "Body/FR" }, "antiRoll": 5000 },
  "mass": 0.25
})");

void ExpectQuatNear(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped. For unit
  // quaternions it is the cosine of half the angle between them; 1e-5 below 1 allows about half a
  // degree.
  EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5f) << "rotations differ";
}

class AssetsTypeRegistry : public ::testing::Test {
 protected:
  // Runs again for each test, which works because a repeated registration replaces fields and does
  // not add them.
  void SetUp() override { RegisterTestTypes(); }
  AssetFiles files;
  World world;
};

TEST_F(AssetsTypeRegistry, EveryKindLoadsWithItsValue) {
  // Resource names leave out the "Resources/" folder and the ".json" ending: "Setups/Soft" in the
  // sink's JSON means this file.
  files.Write("Resources/Setups/Soft.json", kSoftTuning);
  files.Write("Resources/Kinds.json", KindsTemplate(kSink).dump(2));
  // A failed load becomes null here, so the ASSERT ends the test before anything is dereferenced.
  GameObject* root = Resources::LoadTemplate(world, "Kinds").ValueOr(nullptr);
  ASSERT_NE(root, nullptr);
  Sink* s = root->GetComponent<Sink>();
  ASSERT_NE(s, nullptr);
  // The wheels are looked up by path through the scene, independently of the references, so the
  // checks below can compare addresses.
  Wheel* fl = root->transform().Find("Body/FL")->gameObject().GetComponent<Wheel>();
  Wheel* fr = root->transform().Find("Body/FR")->gameObject().GetComponent<Wheel>();

  EXPECT_TRUE(s->flag);
  EXPECT_EQ(s->count, -7);
  EXPECT_EQ(s->mask, 4294967295u);
  EXPECT_FLOAT_EQ(s->speed, 2.5f);
  EXPECT_EQ(s->label, "hi");
  EXPECT_EQ(s->uv, Vec2(1, 2));
  EXPECT_EQ(s->offset, Vec3(1, 2, 3)) << "object form";
  ExpectQuatNear(s->tilt, Euler(0, 90, 0));
  ExpectQuatNear(s->spin, AngleAxis(90, kForward));
  EXPECT_EQ(s->paint, Color(0.1f, 0.2f, 0.3f, 0.4f));
  // The hex digits are read as red, green, blue, alpha: FF is 255/255 = 1 and 80 is 128/255, about
  // 0.502.
  EXPECT_NEAR(s->trim.r, 1.0f, 1e-6f);
  EXPECT_NEAR(s->trim.g, 128 / 255.0f, 1e-6f);
  EXPECT_NEAR(s->trim.b, 0.0f, 1e-6f);
  EXPECT_NEAR(s->trim.a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(s->drive, Drive::RWD) << "by the enumeration's registered name";
  EXPECT_EQ(s->mode, 1) << "by the field's own names";
  EXPECT_EQ(s->curve, (std::vector<float>{1, 2, 3}));
  ASSERT_EQ(s->gears.size(), 2u);
  EXPECT_FLOAT_EQ(s->gears[0].ratio, 3.5f);
  EXPECT_EQ(s->gears[0].label, "") << "left-out record fields keep their defaults";
  EXPECT_EQ(s->gears[1].label, "second");
  EXPECT_FLOAT_EQ(s->top.ratio, 0.8f);
  // The same { "ref": path } form gives a GameObject, a Transform or a Wheel, depending on the
  // type of the field that holds it.
  EXPECT_EQ(s->body.get(), &root->transform().Find("Body")->gameObject());
  EXPECT_EQ(s->com.get(), root->transform().Find("COM"));
  EXPECT_EQ(s->front.get(), fl);
  ASSERT_EQ(s->wheels.size(), 2u);
  EXPECT_EQ(s->wheels[0].get(), fl);
  EXPECT_EQ(s->wheels[1].get(), fr);
  EXPECT_EQ(s->self.get(), s) << "\"\" is the tree root";
  EXPECT_EQ(s->axle.left.get(), fl) << "references inside records resolve too";
  EXPECT_EQ(s->axle.right.get(), fr);
  EXPECT_FLOAT_EQ(s->axle.antiRoll, 5000.0f);
  ASSERT_TRUE(s->tuning);
  EXPECT_EQ(s->tuning.path, "Setups/Soft");
  EXPECT_FLOAT_EQ(s->tuning->grip, 0.8f);
  EXPECT_EQ(s->tuning->drive, Drive::AWD);
  EXPECT_EQ(s->tuning.asset, Resources::Load<Tuning>("Setups/Soft").ValueOr(nullptr))
      << "asset fields share the cached asset";
  EXPECT_EQ(s->massSets, 1) << "properties go through their setter";
  EXPECT_FLOAT_EQ(s->mass(), 1.0f) << "the setter's clamp applied";
  EXPECT_FLOAT_EQ(fl->radius, 0.4f);
}

TEST_F(AssetsTypeRegistry, WrittenJsonLoadsBackToTheSameValues) {
  files.Write("Resources/Setups/Soft.json", kSoftTuning);
  files.Write("Resources/Kinds.json", KindsTemplate(kSink).dump());
  GameObject* root = Resources::LoadTemplate(world, "Kinds").ValueOr(nullptr);
  ASSERT_NE(root, nullptr);
  const TypeInfo* info = TypeRegistry::Get().Find<Sink>();
  ASSERT_NE(info, nullptr);
  // The root transform is the base for reference paths; the wheel below it is therefore written as
  // "Body/FL", which fits any tree of the same shape.
  json written = info->ToJson(info->ObjectOf(*root->GetComponent<Sink>()), &root->transform());
  EXPECT_EQ(written["front"], json({{"ref", "Body/FL"}})) << "references are written relative to the base";
  EXPECT_EQ(written["drive"], "RWD");
  EXPECT_EQ(written["tuning"], "Setups/Soft");
  // A template picks the component to build by this key, so it has to be there before the written
  // object can serve as a component entry.
  written["type"] = "Sink";
  files.Write("Resources/Again.json", KindsTemplate(written).dump());

  GameObject* again = Resources::LoadTemplate(world, "Again").ValueOr(nullptr);
  ASSERT_NE(again, nullptr);
  const Sink& a = *root->GetComponent<Sink>();
  const Sink& b = *again->GetComponent<Sink>();
  EXPECT_EQ(b.flag, a.flag);
  EXPECT_EQ(b.count, a.count);
  EXPECT_EQ(b.mask, a.mask);
  EXPECT_EQ(b.speed, a.speed);
  EXPECT_EQ(b.uv, a.uv);
  EXPECT_EQ(b.offset, a.offset);
  ExpectQuatNear(b.tilt, a.tilt);
  ExpectQuatNear(b.spin, a.spin);
  EXPECT_EQ(b.paint, a.paint);
  EXPECT_EQ(b.trim, a.trim);
  EXPECT_EQ(b.drive, a.drive);
  EXPECT_EQ(b.mode, a.mode);
  EXPECT_EQ(b.curve, a.curve);
  EXPECT_EQ(b.gears[1].label, "second");
  EXPECT_EQ(b.mass(), a.mass());
  EXPECT_EQ(b.tuning.asset, a.tuning.asset);
  // The expected objects come from the second tree. A reference that still led into the first one
  // would hold a wheel with the same radius, and only the address tells them apart.
  EXPECT_EQ(b.front.get(), again->transform().Find("Body/FL")->gameObject().GetComponent<Wheel>());
  EXPECT_EQ(b.self.get(), &b);
  EXPECT_EQ(b.axle.right.get(), again->transform().Find("Body/FR")->gameObject().GetComponent<Wheel>());
}

TEST_F(AssetsTypeRegistry, FactoryStampsHookMaskClonerAndName) {
  const TypeInfo* info = TypeRegistry::Get().Find("Ticker");
  ASSERT_NE(info, nullptr);
  std::unique_ptr<Component> c = info->CreateComponent();
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->typeName(), "Ticker");
  // Ticker overrides Update and not Start, and the mask has to reflect just that.
  EXPECT_TRUE(c->HasHook(kHookUpdate));
  EXPECT_FALSE(c->HasHook(kHookStart));
  std::unique_ptr<Component> copy = c->Clone();
  ASSERT_NE(copy, nullptr) << "the cloner is set, so Instantiate can copy it";
  EXPECT_STREQ(copy->typeName(), "Ticker");
  EXPECT_EQ(TypeRegistry::Get().TypeOf(*copy), info);
  EXPECT_TRUE(info->copyable());
  EXPECT_EQ(TypeRegistry::Get().Find("Gear")->CreateComponent(), nullptr) << "records are not components";

  // Built from a file and cloned into the scene, it is updated like any other component.
  files.Write("Resources/Tick.json", R"({ "name": "Tick", "components": [{ "type": "Ticker" }] })");
  GameObject* tpl = Resources::LoadTemplate(world, "Tick").ValueOr(nullptr);
  ASSERT_NE(tpl, nullptr);
  world.RunFrames(3, 1 / 60.f);
  EXPECT_EQ(tpl->GetComponent<Ticker>()->ticks, 0) << "templates are never updated";
  GameObject* clone = world.Instantiate(*tpl);
  // The clone did not exist during the first three frames, so its count comes from these three
  // alone.
  world.RunFrames(3, 1 / 60.f);
  EXPECT_EQ(clone->GetComponent<Ticker>()->ticks, 3);
}

TEST_F(AssetsTypeRegistry, RegisteringAgainIsHarmlessAndConflictsAreRefused) {
  TypeRegistry& r = TypeRegistry::Get();
  const TypeInfo* sink = r.Find("Sink");
  const size_t fields = sink->fields().size();
  RegisterTestTypes();
  // The TypeInfo keeps its address, so pointers taken before the repeat stay usable.
  EXPECT_EQ(r.Find("Sink"), sink);
  EXPECT_EQ(sink->fields().size(), fields) << "a field registered again replaces itself";

  struct Stranger : Component {};
  struct Plain {
    int32_t n = 0;
  };
  LogCapture log;
  // The name is taken by another type: the first owner keeps it, and Stranger does not get
  // registered at all.
  r.Component<Stranger>("Wheel");
  EXPECT_TRUE(log.Contains("\"Wheel\" is already taken", LogLevel::Error));
  EXPECT_EQ(r.Find("Wheel")->type(), std::type_index(typeid(Wheel)));
  EXPECT_EQ(r.Find<Stranger>(), nullptr);

  log.Clear();
  // The reverse conflict: a known type asks for a second name.
  r.Record<Gear>("Cog");
  EXPECT_TRUE(log.Contains("already registered as \"Gear\"", LogLevel::Error));
  EXPECT_EQ(r.Find("Cog"), nullptr);

  log.Clear();
  // Field() is still chained onto the refused registration. The count of exactly one error shows
  // that the chained call adds no complaint of its own.
  r.Record<Plain>("").Field("n", &Plain::n);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "a nameless registration is refused";
  EXPECT_EQ(r.Find<Plain>(), nullptr);

  struct Odd : Component {
    bool type = false;
  };
  log.Clear();
  // "type" already names the component's type in its JSON entry. Only the field is refused; Odd
  // itself is registered, which is why the lookup below can be dereferenced.
  r.Component<Odd>("Odd").Field("type", &Odd::type);
  EXPECT_TRUE(log.Contains("cannot have a field named \"type\"", LogLevel::Error));
  EXPECT_EQ(r.Find("Odd")->FindField("type"), nullptr);
}

TEST_F(AssetsTypeRegistry, SetFieldEditsOneValueAndNamesWhatWasWrong) {
  const TypeInfo* info = TypeRegistry::Get().Find<Sink>();
  // Belongs to no GameObject, so there is no tree in which a reference could be looked up.
  Sink sink;
  // A JSON integer is accepted for a float field.
  EXPECT_TRUE(info->SetField(&sink, "speed", 3));
  EXPECT_FLOAT_EQ(sink.speed, 3.0f);
  EXPECT_TRUE(info->SetField(&sink, "gears", json::parse(R"([{"ratio": 4}])")));
  EXPECT_FLOAT_EQ(sink.gears.at(0).ratio, 4.0f);
  EXPECT_TRUE(info->SetField(&sink, "mass", 50));
  EXPECT_FLOAT_EQ(sink.mass(), 50.0f);

  struct Case {
    const char* field;
    json value;
    const char* message;
    const char* reason;
  };
  const Case cases[] = {
      {"speed", "fast", "field \"speed\": expected a number, got a string", "type is checked"},
      {"gears", json::parse(R"([{"ratio": 1}, {"ratio": null}])"), "field \"gears[1].ratio\"",
       "the path reaches the element"},
      {"front", json::parse(R"({"ref": "Body"})"), "references to objects can only be set", "no tree to resolve in"},
      {"nope", 1, "Sink has no field \"nope\"", "unknown field"},
  };
  // The rows share one sink and all have to fail, so the checks after the loop still see the
  // values set above.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const Result<void> set = info->SetField(&sink, c.field, c.value);
    ASSERT_FALSE(set);
    EXPECT_NE(set.error().Text().find(c.message), std::string::npos) << set.error().Text();
  }
  EXPECT_FLOAT_EQ(sink.speed, 3.0f) << "a refused value leaves the field alone";
  // The first element of the refused array was valid. Had elements been stored as they were read,
  // the size would now be 2.
  EXPECT_EQ(sink.gears.size(), 1u) << "even when it failed half-way through an array";
}

}  // namespace
}  // namespace platform::testing
