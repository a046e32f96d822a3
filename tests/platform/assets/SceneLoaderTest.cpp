/*
 * Checks how scenes replace one another in a running World, through LoadScene and through the
 * background LoadSceneAsync. LoadScene builds the new scene asleep during the call, and the swap
 * waits for the end of world.Frame: old roots go, persistent ones stay, and the new ones join and
 * wake. LoadSceneAsync parses on a worker thread, builds a limited number of objects per frame,
 * and holds at progress 0.9 until activation is allowed. The tests step frames by hand and read
 * the outcome from root names, Probe::log, the sceneLoaded event and objectCount. The log, the
 * event and the frame limit are static, so the fixture sets and restores them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/assets/TypeRegistry.h"
#include "tests/platform/assets/AssetFiles.h"
#include "tests/platform/assets/TestTypes.h"

namespace platform::testing {
namespace {

// The f suffix matters: 1 / 60 in integers would give a time step of 0.
constexpr float kDt = 1 / 60.f;

// The Probe shows when its object wakes, starts and is destroyed; the Ticker counts updates, which
// shows that the scene is really running.
constexpr const char* kFirst = R"({ "name": "First", "objects": [
  { "name": "A", "components": [{ "type": "Probe", "tag": "a" }, { "type": "Ticker" }] } ] })";

// D refers across roots; C starts inactive.
constexpr const char* kSecond = R"({ "name": "Second", "objects": [
  { "name": "B", "components": [{ "type": "Probe", "tag": "b" }], "children": [{ "name": "B1" }] },
  { "name": "C", "active": false, "components": [{ "type": "Probe", "tag": "c" }] },
  { "name": "D", "components": [{ "type": "Probe", "tag": "d" }, { "type": "Sink", "body": { "ref": "B/B1" } }] } ] })";

/// 12 roots with a child each: 24 objects.
std::string BigScene() {
  std::string objects;
  // The comma goes in front of each object except the first, where i is 0, so the JSON list has no
  // stray comma. The names run from R0 to R11.
  for (int i = 0; i < 12; ++i)
    objects += std::string(i ? "," : "") + R"({ "name": "R)" + std::to_string(i) +
               R"(", "components": [{ "type": "Probe", "tag": "big" }], "children": [{ "name": "Kid" }] })";
  return R"({ "name": "Big", "objects": [)" + objects + "] }";
}

// The order of roots() is kept and inactive roots are included, so comparing this list also checks
// the order in which the roots joined.
std::vector<std::string> RootNames(const World& world) {
  std::vector<std::string> names;
  for (const Transform* t : world.roots()) names.push_back(t->gameObject().name);
  return names;
}

/// Runs frames until the operation leaves the parsing stage or ends; the worker thread needs real time.
void FramesUntilParsed(World& world, const AsyncOperation& op) {
  // The wait is capped at 5000 rounds so that a stuck load cannot hang the test. Reaching the cap
  // is not reported here; callers find out from the checks that follow.
  for (int i = 0; i < 5000 && op.progress() == 0.0f && !op.isDone(); ++i) {
    world.Frame(kDt);
    // Without the pause the 5000 frames could be used up before the worker thread has finished
    // parsing.
    if (op.progress() == 0.0f) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

/// Loads a scene from inside its Update, and looks in LateUpdate whether the old scene is still there.
class Switcher : public Component {
 public:
  // The test sets this to ask for a load; Update clears it, so one request makes one load.
  std::string target;
  bool oldSceneSeenInLateUpdate = false;
  void Update() override {
    if (target.empty()) return;
    EXPECT_TRUE(SceneLoader::LoadScene(world(), target));
    target.clear();
    // Carries the request from Update to LateUpdate of the same frame. LateUpdate then disarms it,
    // so later frames, in which A is gone, do not overwrite the recorded answer.
    armed = true;
  }
  void LateUpdate() override {
    if (armed) oldSceneSeenInLateUpdate = world().Find("A") != nullptr;
    armed = false;
  }

 private:
  bool armed = false;
};

class AssetsSceneLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    // The log is static and would otherwise still hold entries from the test before.
    Probe::log.clear();
    // The position in this list is the scene's index: First is 0, Second is 1 and Big is 2.
    files.Write("Scenes/index.json", R"(["First", "Second", "Big"])");
    files.Write("Scenes/First.json", kFirst);
    files.Write("Scenes/Second.json", kSecond);
    files.Write("Scenes/Big.json", BigScene());
    loadedId = SceneLoader::sceneLoaded.Add([this](const SceneInfo& info) {
      loaded.push_back(info);
      EXPECT_EQ(info.world, &world);
    });
  }
  void TearDown() override {
    // The handler captures this fixture, and sceneLoaded outlives it. Left in place, it would run
    // on a destroyed object at the next scene load.
    SceneLoader::sceneLoaded.Remove(loadedId);
    // The tests lower this static limit to 2, 3 or 4, so it is put back for whichever test runs
    // next.
    SceneLoader::SetObjectsPerFrame(50);
  }

  AssetFiles files;
  World world;
  std::vector<SceneInfo> loaded;
  Event<const SceneInfo&>::Id loadedId = 0;
};

TEST_F(AssetsSceneLoader, LoadSceneSwapsAtTheEndOfTheFrameAndKeepsPersistentObjects) {
  GameObject* keeper = world.CreateObject("Keeper");
  // The Switcher sits on this object so that it survives the swaps, and its pointer can still be
  // read after Second has replaced First.
  world.DontDestroyOnLoad(keeper);
  Switcher* switcher = keeper->AddComponent<Switcher>();
  // A Ref turns false once its object is destroyed, so it can be tested after the swap where a raw
  // pointer would dangle.
  Ref<GameObject> stray = world.CreateObject("Stray");

  ASSERT_TRUE(SceneLoader::LoadScene(world, "First"));
  EXPECT_EQ(RootNames(world), (std::vector<std::string>{"Keeper", "Stray"})) << "nothing changes before the frame ends";
  EXPECT_TRUE(Probe::log.empty()) << "the new scene is built asleep";
  world.Frame(kDt);
  EXPECT_FALSE(stray) << "the old scene is cleared";
  EXPECT_EQ(RootNames(world), (std::vector<std::string>{"Keeper", "A"}));
  EXPECT_EQ(world.activeSceneName, "First");
  EXPECT_EQ(world.activeSceneIndex, 0);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].name, "First");
  EXPECT_EQ(loaded[0].index, 0);
  EXPECT_EQ(Probe::log, (std::vector<std::string>{"a.Awake"}));
  // Awake came in the frame that swapped the scenes; Start and the first tick come in this one.
  world.Frame(kDt);
  EXPECT_EQ(Probe::log, (std::vector<std::string>{"a.Awake", "a.Start"}));
  EXPECT_EQ(world.Find("A")->GetComponent<Ticker>()->ticks, 1) << "the loaded scene runs";

  // Asked for from inside Update: the rest of that frame still runs on the old scene.
  switcher->target = "Second";
  world.Frame(kDt);
  EXPECT_TRUE(switcher->oldSceneSeenInLateUpdate);
  EXPECT_EQ(RootNames(world), (std::vector<std::string>{"Keeper", "B", "C", "D"}));
  EXPECT_EQ(world.activeSceneName, "Second");
  EXPECT_EQ(world.activeSceneIndex, 1);
  EXPECT_EQ(loaded.size(), 2u);
  EXPECT_NE(std::find(Probe::log.begin(), Probe::log.end(), "a.OnDestroy"), Probe::log.end());
}

TEST_F(AssetsSceneLoader, LoadSceneByIndexWakesTheSceneWithAllRootsInPlace) {
  ASSERT_TRUE(SceneLoader::LoadScene(world, 1));
  world.Frame(kDt);
  EXPECT_EQ(world.activeSceneName, "Second");
  EXPECT_EQ(world.activeSceneIndex, 1);
  EXPECT_EQ(RootNames(world), (std::vector<std::string>{"B", "C", "D"}));
  EXPECT_EQ(Probe::log, (std::vector<std::string>{"b.Awake", "d.Awake"})) << "C was authored inactive";
  // B is the first root to wake. If roots joined and woke one at a time it would count 1 instead
  // of 3.
  EXPECT_EQ(world.Find("B")->GetComponent<Probe>()->rootsAtAwake, 3u) << "every root joined before the first Awake";
  EXPECT_FALSE(world.roots()[1]->gameObject().activeSelf());
  EXPECT_EQ(world.Find("D")->GetComponent<Sink>()->body.get(), world.Find("B/B1")) << "references across roots";
  // B, B1, C and D make 4; a leftover holder would make it 5.
  EXPECT_EQ(world.objectCount(), 4u) << "the holder the scene was built in is gone";

  ASSERT_TRUE(SceneLoader::LoadScene(world, 0));
  world.Frame(kDt);
  EXPECT_EQ(RootNames(world), (std::vector<std::string>{"A"}));
  // OnDestroy pairs with Awake: C was inactive and never had one, so it gets no OnDestroy, while B
  // had both.
  EXPECT_EQ(std::count(Probe::log.begin(), Probe::log.end(), "c.OnDestroy"), 0) << "C never woke";
  EXPECT_EQ(std::count(Probe::log.begin(), Probe::log.end(), "b.OnDestroy"), 1);
}

TEST_F(AssetsSceneLoader, LaterLoadInTheSameFrameReplacesTheEarlierOne) {
  // Second is already built, asleep, when First is asked for. It has to be thrown away without
  // waking, which is why its tags b and d are missing from the log.
  ASSERT_TRUE(SceneLoader::LoadScene(world, "Second"));
  ASSERT_TRUE(SceneLoader::LoadScene(world, "First"));
  world.Frame(kDt);
  EXPECT_EQ(world.activeSceneName, "First");
  EXPECT_EQ(loaded.size(), 1u);
  EXPECT_EQ(Probe::log, (std::vector<std::string>{"a.Awake"})) << "the replaced scene never woke";
  EXPECT_EQ(world.objectCount(), 1u) << "and nothing of it is left";
}

TEST_F(AssetsSceneLoader, SceneMissingFromTheIndexLoadsWithIndexMinusOne) {
  files.Write("Scenes/Extra.json", R"({ "name": "Extra", "objects": [{ "name": "X" }] })");
  LogCapture log;
  ASSERT_TRUE(SceneLoader::LoadScene(world, "Extra"));
  // The warning comes from the LoadScene call itself, before a frame runs, and the load still goes
  // ahead.
  EXPECT_TRUE(log.Contains("\"Extra\" is not listed", LogLevel::Warning));
  world.Frame(kDt);
  EXPECT_EQ(world.activeSceneName, "Extra");
  EXPECT_EQ(world.activeSceneIndex, -1);
}

TEST_F(AssetsSceneLoader, AsyncProgressRisesToOneAndActivatesOnlyWhenAllowed) {
  ASSERT_TRUE(SceneLoader::LoadScene(world, "First"));
  world.Frame(kDt);
  // With 24 objects in Big, 3 a frame spreads the building over about 8 frames, enough to watch
  // progress rise.
  SceneLoader::SetObjectsPerFrame(3);
  Ticker* oldTicker = world.Find("A")->GetComponent<Ticker>();

  std::shared_ptr<AsyncOperation> op = SceneLoader::LoadSceneAsync(world, "Big");
  int completed = 0;
  op->completed.Add([&](AsyncOperation&) { ++completed; });
  // This must be set before frames run, or the scene would swap in as soon as it is built and the
  // hold at 0.9 could not be seen.
  op->allowSceneActivation = false;
  std::vector<float> seen{op->progress()};
  FramesUntilParsed(world, *op);
  // The limit of 100 is far above the 8 or so frames needed; it ends the loop if progress stops
  // short of 0.9.
  for (int i = 0; i < 100 && op->progress() < 0.9f && !op->isDone(); ++i) {
    seen.push_back(op->progress());
    world.Frame(kDt);
  }
  seen.push_back(op->progress());
  ASSERT_FALSE(op->failed()) << op->error();
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "progress never goes down";
  // A set drops repeated values, leaving the number of distinct steps. Asking for 6 leaves room
  // below the 8 building frames.
  std::set<float> steps(seen.begin(), seen.end());
  EXPECT_GE(steps.size(), 6u) << "24 objects at 3 a frame take several frames";

  const int ticks = oldTicker->ticks;
  world.RunFrames(5, kDt);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f) << "waits at 0.9 until activation is allowed";
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(oldTicker->ticks, ticks + 5) << "the running scene keeps running meanwhile";
  EXPECT_EQ(world.activeSceneName, "First");
  EXPECT_EQ(std::count(Probe::log.begin(), Probe::log.end(), "big.Awake"), 0);

  op->allowSceneActivation = true;
  // Everything is built already, so one frame is enough for the swap, the completed event and the
  // end of the operation.
  world.Frame(kDt);
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(world.activeSceneName, "Big");
  EXPECT_EQ(world.activeSceneIndex, 2);
  EXPECT_EQ(world.roots().size(), 12u);
  // The 12 children carry no Probe, so there is one Awake per root.
  EXPECT_EQ(std::count(Probe::log.begin(), Probe::log.end(), "big.Awake"), 12);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[1].name, "Big");
}

TEST_F(AssetsSceneLoader, AsyncFailureReportsOnceAndLeavesTheSceneRunning) {
  ASSERT_TRUE(SceneLoader::LoadScene(world, "First"));
  world.Frame(kDt);
  const size_t objects = world.objectCount();
  SceneLoader::SetObjectsPerFrame(2);
  std::string big = BigScene();
  // rfind picks the last Kid, the child of R11, and 5 is the length of its name with the quotes.
  // Since the bad radius sits in the last of 24 objects, much of the scene has been built when it
  // is met.
  big.replace(big.rfind("\"Kid\""), 5, "\"Kid\", \"components\": [{ \"type\": \"Wheel\", \"radius\": [] }]");
  files.Write("Scenes/Big.json", big);

  LogCapture log;
  std::shared_ptr<AsyncOperation> op = SceneLoader::LoadSceneAsync(world, "Big");
  FramesUntilParsed(world, *op);
  for (int i = 0; i < 100 && !op->isDone(); ++i) world.Frame(kDt);
  ASSERT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  EXPECT_NE(op->error().find("Scenes/Big.json: object \"R11/Kid\": component Wheel: field \"radius\""),
            std::string::npos)
      << op->error();
  EXPECT_LT(op->progress(), 0.9f);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  world.Frame(kDt);
  EXPECT_EQ(world.activeSceneName, "First");
  EXPECT_EQ(RootNames(world), (std::vector<std::string>{"A"}));
  EXPECT_EQ(world.objectCount(), objects) << "the half-built scene is gone";

  files.Write("Scenes/Broken.json", "{ \"objects\": [ ");
  op = SceneLoader::LoadSceneAsync(world, "Broken");
  // If parsing fails, progress may stay at 0; the wait then ends through isDone.
  FramesUntilParsed(world, *op);
  EXPECT_TRUE(op->failed());
  EXPECT_NE(op->error().find("malformed JSON"), std::string::npos) << "a parse error from the worker: " << op->error();
}

TEST_F(AssetsSceneLoader, LoadSceneCancelsABackgroundLoadAndOnlyOneRunsAtATime) {
  // At 4 objects a frame Big needs 6 frames, so the two extra frames below leave it partly built.
  SceneLoader::SetObjectsPerFrame(4);
  std::shared_ptr<AsyncOperation> op = SceneLoader::LoadSceneAsync(world, "Big");
  op->allowSceneActivation = false;
  {
    LogCapture log;
    // A refused request still returns an operation, already done and failed, so the caller can
    // read the reason from it. The first load is not disturbed.
    std::shared_ptr<AsyncOperation> second = SceneLoader::LoadSceneAsync(world, "First");
    EXPECT_TRUE(second->isDone() && second->failed());
    EXPECT_NE(second->error().find("while another scene load is pending"), std::string::npos) << second->error();
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  }
  FramesUntilParsed(world, *op);
  world.RunFrames(2, kDt);
  EXPECT_GT(world.objectCount(), 0u) << "part of Big is built";

  LogCapture log;
  // The cancelling happens inside this call, so op is done before another frame runs. It counts as
  // a warning, since the caller asked for it.
  ASSERT_TRUE(SceneLoader::LoadScene(world, "Second"));
  EXPECT_TRUE(op->isDone());
  EXPECT_NE(op->error().find("cancelled"), std::string::npos) << op->error();
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  world.Frame(kDt);
  EXPECT_EQ(world.activeSceneName, "Second");
  EXPECT_EQ(world.objectCount(), 4u) << "nothing of Big is left";
}

// There is no fixture and no AssetFiles here, so the root must be the default one. When other
// tests ran earlier in the process, this depends on their AssetFiles having given it back.
TEST(AssetsShippedScenes, IndexIsValidAndEmptyLoadsFromTheDefaultRoot) {
  EXPECT_EQ(Resources::Root(), std::filesystem::path(CITYDRIVE_ASSETS_DIR));
  Result<std::vector<std::string>> index = SceneLoader::BuildIndex();
  ASSERT_TRUE(index) << index.error().Text();
  ASSERT_FALSE(index->empty());
  EXPECT_EQ((*index)[0], "Empty");
  World world;
  // Without an object to clear, the check for no roots would pass even if the swap did nothing.
  world.CreateObject("Leftover");
  LogCapture log;
  ASSERT_TRUE(SceneLoader::LoadScene(world, "Empty"));
  world.Frame(kDt);
  EXPECT_EQ(world.activeSceneName, "Empty");
  EXPECT_EQ(world.activeSceneIndex, 0);
  EXPECT_TRUE(world.roots().empty());
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace platform::testing
