/*
 * Checks that a scene, template, asset, name or index the loader cannot use is refused with one
 * logged error that says where the fault lies, while the scene already running carries on. The
 * fixture fills a fresh assets root and starts a small scene from it; the tests then write broken
 * files over Scenes/Broken.json or the index, or ask for bad names and indices. The builder
 * functions wrap a faulty piece in an otherwise valid scene, so a case spells out just the part
 * under test. Each test ends by checking the running scene again, which also advances the world by
 * a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/assets/TreeLoader.h"
#include "platform/assets/TypeRegistry.h"
#include "tests/platform/assets/AssetFiles.h"
#include "tests/platform/assets/TestTypes.h"

namespace platform::testing {
namespace {

// The scene every component case is placed in: the component goes on Car/Body. Car carries a Lamp,
// FL a Wheel and a Lamp, Twin two Wheels, so references can miss in every way.
std::string SceneWith(const std::string& component) {
  // The component text is pasted in unescaped as Body's only component, which is why errors about
  // it start at "Car/Body". Scene references begin with a root object's name, as in "Car/FL". For
  // a field that wants a Wheel, "Car" has none, "Car/FL" has exactly one, "Car/Twin" has two and
  // is ambiguous, and "Car/FR" names no object at all.
  return R"({ "name": "Broken", "objects": [
    { "name": "Car", "components": [{ "type": "Lamp" }], "children": [
      { "name": "Body", "components": [)" +
         component + R"(] },
      { "name": "FL", "components": [{ "type": "Wheel" }, { "type": "Lamp" }] },
      { "name": "Twin", "components": [{ "type": "Wheel" }, { "type": "Wheel" }] } ] } ] })";
}

/// `levels` objects, each the only child of the one before.
std::string Nested(int levels) {
  // All openings are written first and then all closings, so two levels give an N holding an N
  // whose children array is empty. Building the text in loops lets the test ask for 100000 levels
  // without recursing itself.
  std::string text;
  for (int i = 0; i < levels; ++i) text += R"({ "name": "N", "children": [)";
  for (int i = 0; i < levels; ++i) text += "] }";
  return text;
}

std::string SceneWithObject(const std::string& object) {
  // A valid object comes before the faulty one, so the refusal has to cover it too: a "Fine" left
  // in the world would be a second root and fail ExpectRunningSceneUntouched.
  return R"({ "name": "Broken", "objects": [ { "name": "Fine" }, )" + object + "] }";
}

// One broken scene and what its error must say. The pieces are searched for separately, so their
// order in the message is not checked, and the reason serves only as the trace label when a case
// fails.
struct Case {
  std::string text;
  std::vector<std::string> pieces;  // each must appear in the one error
  const char* reason;
};

std::vector<Case> Cases() {
  // The location is joined to the start of the expected message, so both must appear as one
  // unbroken run of text. Where a case lists a second piece, as with "uv" and "got an array of 3",
  // the wording between the two is left open.
  const std::string body = "object \"Car/Body\": component Sink: ";
  // Several rows depend on files written by SetUp: Setups/Bad, Bad/Car and Good/Wheel must exist,
  // while Setups/Missing and Nope/Car must not. Nested positions are part of the expected text: a
  // wrong ratio in the second of two gears is reported as "gears[1].ratio", counting from zero.
  // The depth rows build their input from TreeLoader::kMaxDepth but expect the number 128 in the
  // message, so changing that constant means changing those texts as well.
  return {
      {R"({ "name": "Broken", "objects": [ { "name": "Car",, } ] })",
       {"Scenes/Broken.json", "malformed JSON", "line 1"},
       "malformed JSON"},
      {R"({ "name": "Broken", "objects": [ { "name": "Car" } ] )",
       {"Scenes/Broken.json", "malformed JSON"},
       "truncated file"},
      {SceneWith(R"({ "type": "Nope" })"),
       {"object \"Car/Body\": unknown component type \"Nope\""},
       "unknown component"},
      {SceneWith(R"({ "type": "Gear" })"), {"\"Gear\" is a record type, not a component"}, "record used as component"},
      {SceneWith(R"({ "ratio": 1 })"), {"object \"Car/Body\": field \"components[0]\"", "needs \"type\""}, "no type"},
      {SceneWith(R"({ "type": "Sink", "maxspd": 1 })"), {body + "unknown field \"maxspd\""}, "unknown field"},
      {SceneWith(R"({ "type": "Sink", "enabled": "yes" })"),
       {body + "field \"enabled\": expected true or false"},
       "enabled is a bool"},
      {SceneWith(R"({ "type": "Sink", "flag": 1 })"),
       {body + "field \"flag\": expected true or false, got a number"},
       "bool"},
      {SceneWith(R"({ "type": "Sink", "count": 2.5 })"),
       {body + "field \"count\": expected an integer, got 2.5"},
       "int32 given a fraction"},
      {SceneWith(R"({ "type": "Sink", "count": 3000000000 })"),
       {body + "field \"count\": 3000000000 is out of range for a 32-bit integer"},
       "int32 range"},
      {SceneWith(R"({ "type": "Sink", "mask": -1 })"), {body + "field \"mask\": -1 is out of range"}, "uint32 range"},
      {SceneWith(R"({ "type": "Sink", "speed": "fast" })"),
       {"Scenes/Broken.json: " + body + "field \"speed\": expected a number, got a string"},
       "float"},
      {SceneWith(R"({ "type": "Sink", "label": [1] })"),
       {body + "field \"label\": expected a string, got an array"},
       "string"},
      {SceneWith(R"({ "type": "Sink", "uv": [1, 2, 3] })"), {body + "field \"uv\"", "got an array of 3"}, "Vec2"},
      {SceneWith(R"({ "type": "Sink", "offset": { "x": 1, "y": 2 } })"),
       {body + "field \"offset\"", "\"z\" is missing"},
       "Vec3 object form"},
      {SceneWith(R"({ "type": "Sink", "offset": [1, "2", 3] })"),
       {body + "field \"offset\"", "element 1 is a string"},
       "Vec3 element"},
      {SceneWith(R"({ "type": "Sink", "tilt": [0, 0, 0, 1] })"),
       {body + "field \"tilt\"", "got an array of 4"},
       "Quat as four numbers is ambiguous"},
      {SceneWith(R"({ "type": "Sink", "spin": { "x": 0, "y": 0, "z": 0, "w": 0 } })"),
       {body + "field \"spin\": a rotation quaternion cannot be zero"},
       "zero quaternion"},
      {SceneWith(R"({ "type": "Sink", "paint": "#GG0000" })"),
       {body + "field \"paint\"", "\"#RRGGBB[AA]\""},
       "Color hex"},
      {SceneWith(R"({ "type": "Sink", "paint": [1, 0] })"),
       {body + "field \"paint\"", "got an array of 2"},
       "Color length"},
      {SceneWith(R"({ "type": "Sink", "drive": "Hover" })"),
       {body + "field \"drive\": unknown value \"Hover\""},
       "enum name"},
      {SceneWith(R"({ "type": "Sink", "mode": true })"),
       {body + "field \"mode\": expected an integer, got a boolean"},
       "enum value type"},
      {SceneWith(R"({ "type": "Sink", "curve": 5 })"),
       {body + "field \"curve\": expected an array, got a number"},
       "vector"},
      {SceneWith(R"({ "type": "Sink", "curve": [1, "x"] })"),
       {body + "field \"curve[1]\": expected a number"},
       "vector element"},
      {SceneWith(R"({ "type": "Sink", "gears": [{ "ratio": 1 }, { "ratio": true }] })"),
       {body + "field \"gears[1].ratio\": expected a number, got a boolean"},
       "record inside a vector"},
      {SceneWith(R"({ "type": "Sink", "top": { "gearRatio": 1 } })"),
       {body + "field \"top\": unknown field \"gearRatio\" in Gear"},
       "unknown field of a record"},
      {SceneWith(R"({ "type": "Sink", "top": 1 })"),
       {body + "field \"top\": expected an object with the fields of Gear"},
       "record given a number"},
      {SceneWith(R"({ "type": "Sink", "mass": "heavy" })"), {body + "field \"mass\": expected a number"}, "property"},
      {SceneWith(R"({ "type": "Sink", "front": "Car/FL" })"),
       {body + "field \"front\": expected {\"ref\": path"},
       "reference given a bare string"},
      {SceneWith(R"({ "type": "Sink", "body": { "ref": "Car", "component": "Lamp" } })"),
       {body + "field \"body\"", "unknown key \"component\""},
       "component key on an object reference"},
      {SceneWith(R"({ "type": "Sink", "front": { "ref": "Car/Nope" } })"),
       {body + "field \"front\": reference \"Car/Nope\" names no object"},
       "bad reference path"},
      {SceneWith(R"({ "type": "Sink", "wheels": [{ "ref": "Car/FL" }, { "ref": "Car/FR" }] })"),
       {body + "field \"wheels[1]\": reference \"Car/FR\" names no object"},
       "bad path inside a vector"},
      {SceneWith(R"({ "type": "Sink", "axle": { "left": { "ref": "Car/Gone" } } })"),
       {body + "field \"axle.left\": reference \"Car/Gone\" names no object"},
       "bad path inside a record"},
      {SceneWith(R"({ "type": "Sink", "front": { "ref": "Car" } })"),
       {body + "field \"front\": object \"Car\" has no Wheel component"},
       "wrong component kind at the path"},
      {SceneWith(R"({ "type": "Sink", "front": { "ref": "Car/FL", "component": "Lamp" } })"),
       {body + "field \"front\": component Lamp on \"Car/FL\" is not a Wheel"},
       "named component of the wrong kind"},
      {SceneWith(R"({ "type": "Sink", "front": { "ref": "Car/Twin" } })"),
       {body + "field \"front\": object \"Car/Twin\" has 2 Wheel components; name one with \"component\""},
       "ambiguous component"},
      {SceneWith(R"({ "type": "Sink", "front": { "ref": "Car/FL", "component": "Sink" } })"),
       {body + "field \"front\": object \"Car/FL\" has no Sink component"},
       "named component missing"},
      {SceneWith(R"({ "type": "Sink", "body": { "ref": "" } })"),
       {body + "field \"body\"", "needs a path"},
       "empty path in a scene"},
      {SceneWith(R"({ "type": "Sink", "tuning": "Setups/Missing" })"),
       {body + "field \"tuning\": asset \"Setups/Missing\"", "Resources/Setups/Missing.json: no such file"},
       "missing asset"},
      {SceneWith(R"({ "type": "Sink", "tuning": "/etc/passwd" })"),
       {body + "field \"tuning\"", "is an absolute path"},
       "absolute asset path"},
      {SceneWith(R"({ "type": "Sink", "tuning": "../Scenes/Broken" })"),
       {body + "field \"tuning\"", "\"..\" step"},
       "asset path leaving the root"},
      {SceneWith(R"({ "type": "Sink", "tuning": "Setups/Bad" })"),
       {body + "field \"tuning\"", "Setups/Bad.json: field \"grip\": expected a number"},
       "asset with a bad value"},
      {SceneWithObject(R"({ "name": "Car", "colour": "red" })"),
       {"object \"Car\": unknown key \"colour\""},
       "unknown object key"},
      {SceneWithObject(R"({ "name": "Car", "layer": 40 })"),
       {"object \"Car\": field \"layer\": 40 is outside 0-31"},
       "layer range"},
      {SceneWithObject(R"({ "name": "Car", "position": [0, 0] })"),
       {"object \"Car\": field \"position\""},
       "object position"},
      {SceneWithObject(R"({ "name": "Car", "children": [{ "name": "A" }, 7] })"),
       {"object \"Car/children[1]\": expected an object, got a number"},
       "child that is not an object"},
      {SceneWithObject(R"({ "template": "Nope/Car" })"),
       {"object \"Car\": template \"Nope/Car\"", "Resources/Nope/Car.json: no such file"},
       "unknown template"},
      {SceneWithObject(R"({ "template": "/abs/Car" })"),
       {"template \"/abs/Car\"", "is an absolute path"},
       "absolute template path"},
      {SceneWithObject(R"({ "template": "../Scenes/Broken" })"),
       {"template \"../Scenes/Broken\"", "\"..\" step"},
       "template path leaving the root"},
      {SceneWithObject(R"({ "template": "Bad/Car" })"),
       {"object \"Car\": template \"Bad/Car\"",
        "Resources/Bad/Car.json: object \"Car/Seat\": unknown component type \"Chair\""},
       "broken template"},
      {SceneWithObject(R"({ "template": "Good/Wheel", "overrides": [{ "path": "Rim", "component": "Wheel" }] })"),
       {"object \"Wheel\": overrides[0]: \"Rim\" names no object in the instance"},
       "override path"},
      {SceneWithObject(R"({ "template": "Good/Wheel", "overrides": [{ "component": "Wheel", "radius": "big" }] })"),
       {"object \"Wheel\": component Wheel: field \"radius\": expected a number"},
       "override value"},
      {SceneWithObject(R"({ "template": "Good/Wheel", "overrides": [{ "component": "Lamp" }] })"),
       {"overrides[0]: object \"Wheel\" has no Lamp component"},
       "override of a missing component"},
      {SceneWithObject(R"({ "template": "Good/Wheel", "overrides": [{ "component": "Wheel", "radius": 1 },
                                                              { "component": "Wheel", "radius": 2 }] })"),
       {"overrides[1]: field \"radius\": already overridden"},
       "the same field overridden twice"},
      {SceneWithObject(R"({ "name": "Car", "overrides": [] })"),
       {"object \"Car\": \"overrides\" applies to template instances only"},
       "overrides without a template"},
      {R"({ "name": "Broken", "objs": [] })", {"Scenes/Broken.json: unknown key \"objs\""}, "unknown scene key"},
      {R"({ "name": "Broken", "objects": {} })",
       {"Scenes/Broken.json: \"objects\" must be an array"},
       "objects not an array"},
      {R"({ "name": "Broken", "objects": [ { "name": "Car", "position": [1e400, 0, 0] } ] })",
       {"Scenes/Broken.json", "malformed JSON"},
       "a number too large for a double is a load error, not an uncaught out_of_range"},
      {SceneWithObject(R"({ "template": "Good/Wheel", "name": "W",
           "components": [{ "type": "Sink", "wheels": [{ "ref": "W" }] }],
           "overrides": [{ "component": "Sink", "wheels": [{ "ref": "W" }, { "ref": "W" }, { "ref": "W" }] }] })"),
       {"object \"W\": overrides[0]: field \"wheels\": already overridden on this Sink"},
       "a field set by components and again by overrides would free the array its references wait in"},
      {SceneWithObject(Nested(TreeLoader::kMaxDepth + 1)),
       {"Scenes/Broken.json", "objects nest deeper than 128 levels"},
       "just past the depth limit"},
      {SceneWithObject(Nested(100000)), {"objects nest deeper than 128 levels"}, "deep enough to overflow a recursion"},
      {SceneWithObject(R"({ "template": "Good/Wheel\u0000.json" })"),
       {"holds a NUL character"},
       "a NUL would cut the path short and load the name before it"},
  };
}

// Starts every test with the scene "Running" loaded and one frame old. That state is the baseline
// for ExpectRunningSceneUntouched, so a change to the scene's objects or to the index order has to
// be matched there.
class AssetsLoadErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    // The log is static and outlives a test, so entries from an earlier one would break the exact
    // comparison made later.
    Probe::log.clear();
    files.Write("Resources/Setups/Bad.json", R"({ "grip": "x" })");
    files.Write("Resources/Bad/Car.json",
                R"({ "name": "Car", "children": [{ "name": "Seat", "components": [{ "type": "Chair" }] }] })");
    files.Write("Resources/Good/Wheel.json", R"({ "name": "Wheel", "components": [{ "type": "Wheel" }] })");
    // The order and length matter: "Running" must be entry 0 for the active index check, and the
    // out-of-range test expects a message that counts two scenes.
    files.Write("Scenes/index.json", R"(["Running", "Broken"])");
    files.Write("Scenes/Running.json", R"({ "name": "Running", "objects": [
        { "name": "Player", "components": [{ "type": "Probe", "tag": "player" }, { "type": "Ticker" }] } ] })");
    // A fatal failure here keeps the test body from running, so no test goes on without a live
    // scene to compare against. The frame after it puts start-up behind us: from then on the
    // probe's log must stay at one Awake and one Start.
    ASSERT_TRUE(SceneLoader::LoadScene(world, "Running"));
    world.Frame(1 / 60.f);
    ASSERT_EQ(world.activeSceneName, "Running");
  }

  /// The running scene as it was: same single root, alive, still ticking, nothing destroyed.
  void ExpectRunningSceneUntouched() {
    // Fatal because the next line indexes the first root. It leaves only this helper, so the
    // calling test still continues after a failure.
    ASSERT_EQ(world.roots().size(), 1u);
    GameObject& player = world.roots()[0]->gameObject();
    EXPECT_EQ(player.name, "Player");
    EXPECT_EQ(world.activeSceneName, "Running");
    EXPECT_EQ(world.activeSceneIndex, 0);
    // The tick count is compared with its value just before the frame, because the helper may run
    // many times in one test and each call adds a tick. A fixed number would hold for the first
    // call only.
    const int ticks = player.GetComponent<Ticker>()->ticks;
    world.Frame(1 / 60.f);
    EXPECT_EQ(player.GetComponent<Ticker>()->ticks, ticks + 1);
    // The exact list also catches a scene that was torn down and loaded again: it would have the
    // same name and a single root, but a second "player.Awake" in the log.
    EXPECT_EQ(Probe::log, (std::vector<std::string>{"player.Awake", "player.Start"}));
  }

  // Declared before the world so that the world is destroyed first, while the assets root is still
  // current.
  AssetFiles files;
  World world;
};

TEST_F(AssetsLoadErrors, EachBrokenSceneIsRefusedWholeWithOneErrorNamingWhere) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.reason);
    // Every case reuses the same scene name, so the loader has to read the file again on each load
    // for the new text to count.
    files.Write("Scenes/Broken.json", c.text);
    // Taken per case because templates cached by earlier cases stay in the count. The allowance of
    // one object fits Good/Wheel, which is a single object: the first case to use it may raise the
    // count from N to N + 1, and later ones start from there. Bad/Car has two objects, so keeping
    // both after its refusal would give N + 2 and fail.
    const size_t objectsBefore = world.objectCount();
    Result<void> result;
    {
      // A new capture for each case makes the count of one apply to that load alone.
      LogCapture log;
      result = SceneLoader::LoadScene(world, "Broken");
      EXPECT_FALSE(result.ok());
      for (const std::string& piece : c.pieces)
        EXPECT_NE(result.error().Text().find(piece), std::string::npos)
            << "missing: " << piece << "\nin: " << result.error().Text();
      // Fatal because the next line reads the last entry, which needs at least one to exist.
      ASSERT_EQ(log.Count(LogLevel::Error), 1u);
      EXPECT_EQ(log.entries().back().text, result.error().Text());
      // Cached templates may stay; nothing else that was built survives.
      EXPECT_LE(world.objectCount(), objectsBefore + 1) << result.error().Text();
    }
    ExpectRunningSceneUntouched();
  }
}

// Seven files of a few hundred bytes, each holding ten instances of the one before: 1 111 111 objects if
// built. The load stops at the cap instead of taking a gigabyte (lowered here so the refusal comes fast).
TEST_F(AssetsLoadErrors, TemplateFanOutStopsAtTheObjectCap) {
  // The cap is a static shared by every load in the process. Restoring it in a destructor covers
  // the early return of a failed ASSERT too, so later tests do not run with a limit of 5000.
  struct CapFor {
    CapFor() { TreeLoader::objectCap = 5000; }
    ~CapFor() { TreeLoader::objectCap = TreeLoader::kMaxObjects; }
  } cap;
  files.Write("Resources/Fan/L0.json", R"({ "name": "L0" })");
  // Level k holds one object plus ten copies of level k - 1: 1, 11, 111, 1111, 11111, 111111 and
  // 1111111 objects for L0 to L6. With the cap at 5000, L3 would fit by itself but L4 cannot, so
  // the load has to stop well before the top level is complete.
  for (int k = 1; k <= 6; ++k) {
    std::string text = R"({ "name": "L)" + std::to_string(k) + R"(", "children": [)";
    for (int i = 0; i < 10; ++i)
      text += std::string(i ? ", " : "") + R"({ "template": "Fan/L)" + std::to_string(k - 1) + R"(" })";
    files.Write("Resources/Fan/L" + std::to_string(k) + ".json", text + "] }");
  }
  files.Write("Scenes/Broken.json", SceneWithObject(R"({ "template": "Fan/L6" })"));
  LogCapture log;
  const Result<void> result = SceneLoader::LoadScene(world, "Broken");
  ASSERT_FALSE(result.ok());
  // The template named must be the one the scene asked for, even though the cap is already
  // exceeded by a level nested deeper inside it.
  EXPECT_NE(result.error().Text().find("template \"Fan/L6\""), std::string::npos) << result.error().Text();
  EXPECT_NE(result.error().Text().find("would create more than 5000 objects"), std::string::npos)
      << result.error().Text();
  ExpectRunningSceneUntouched();
}

// Refusals that come from the request or from the index instead of a scene's content. The names
// and numbers are tried against the valid index from SetUp first, since the last loop overwrites
// that file and does not put it back.
TEST_F(AssetsLoadErrors, BadSceneNamesAndIndicesAreRefused) {
  struct NameCase {
    const char* name;
    const char* message;
    const char* reason;
  };
  const NameCase names[] = {
      {"Missing", "Scenes/Missing.json: no such scene file", "no file"},
      {"/tmp/Running", "is an absolute path", "absolute"},
      {"../Scenes/Running", "has a \"..\" step", "leaves the root"},
      {"", "the resource path is empty", "empty"},
  };
  for (const NameCase& c : names) {
    SCOPED_TRACE(c.reason);
    LogCapture log;
    Result<void> r = SceneLoader::LoadScene(world, c.name);
    EXPECT_NE(r.error().Text().find(c.message), std::string::npos) << r.error().Text();
    // Counted before the background load starts, so the single error belongs to the direct call.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    std::shared_ptr<AsyncOperation> op = SceneLoader::LoadSceneAsync(world, c.name);
    // No frame runs between the call and this check, so the operation must already be finished and
    // failed when it is returned.
    EXPECT_TRUE(op->isDone() && op->failed()) << "the background form refuses at once";
    EXPECT_NE(op->error().find(c.message), std::string::npos) << op->error();
    ExpectRunningSceneUntouched();
  }
  // With two scenes listed, the valid indices are 0 and 1; -1 is just below, 2 is the first one
  // past the end and 99 is far outside.
  for (int index : {-1, 2, 99}) {
    SCOPED_TRACE(index);
    LogCapture log;
    Result<void> r = SceneLoader::LoadScene(world, index);
    EXPECT_NE(r.error().Text().find("build index " + std::to_string(index) + " is out of range"), std::string::npos)
        << r.error().Text();
    EXPECT_NE(r.error().Text().find("lists 2 scene(s)"), std::string::npos) << r.error().Text();
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  }
  struct IndexCase {
    const char* text;
    const char* message;
  };
  // Each row is written as the whole index, then scene 0 is requested. In the second and third
  // rows entry 0 is a good name, so the expected error shows that the entire list is checked and
  // not just the entry asked for.
  for (const IndexCase& c : {IndexCase{R"({"Running": 0})", "expected an array of scene names"},
                             IndexCase{R"(["Running", 3])", "entry 1 must be a scene name"},
                             IndexCase{R"(["Running", "Running"])", "scene \"Running\" is listed twice"},
                             IndexCase{R"(["Running",)", "malformed JSON"}}) {
    SCOPED_TRACE(c.text);
    // The index is rewritten between loads, so the loader must not answer from the list it read
    // earlier.
    files.Write("Scenes/index.json", c.text);
    LogCapture log;
    Result<void> r = SceneLoader::LoadScene(world, 0);
    EXPECT_NE(r.error().Text().find("Scenes/index.json"), std::string::npos) << r.error().Text();
    EXPECT_NE(r.error().Text().find(c.message), std::string::npos) << r.error().Text();
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  }
  // The helper checks the scene name and roots before running its own frame. This extra frame
  // comes first so that a switch left waiting by one of the refused loads would take effect and be
  // noticed.
  world.Frame(1 / 60.f);
  ExpectRunningSceneUntouched();
}

}  // namespace
}  // namespace platform::testing
