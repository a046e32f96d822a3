/*
 * Checks loading by resource path in three forms: data assets read as registered records, types
 * read by a loader of their own, and object templates built inside a World. The tests write small
 * JSON or text files through AssetFiles, load them through two helpers that turn a Result into a
 * pointer plus error text, and compare pointers, messages and the count of logged errors. Assets
 * are cached until UnloadAll or a new root, whereas templates are cached per World. The record
 * types have to be registered before a load can read them, so SetUp does that first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/assets/Resources.h"
#include "platform/assets/TypeRegistry.h"
#include "tests/platform/assets/AssetFiles.h"
#include "tests/platform/assets/TestTypes.h"

namespace platform::testing {
namespace {

// googletest builds a new fixture for each test, so files sets a new root each time and no test
// sees assets cached by the one before.
class AssetsResources : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestTypes(); }
  AssetFiles files;
};

// The loaders' results as pointers, with the error's text where a case reads it.
template <class T>
std::shared_ptr<T> Asset(std::string_view path, std::string* error = nullptr) {
  Result<std::shared_ptr<T>> asset = Resources::Load<T>(path);
  // error is written on failure only, so a string reused across calls keeps its old text after a
  // load that succeeds.
  if (!asset && error) *error = asset.error().Text();
  return asset.ValueOr(nullptr);
}

// The pointer is borrowed: the object lives in world, and DestroyImmediate or the end of that
// World ends it.
GameObject* Template(World& world, std::string_view path, std::string* error = nullptr) {
  Result<GameObject*> root = Resources::LoadTemplate(world, path);
  if (!root && error) *error = root.error().Text();
  return root.ValueOr(nullptr);
}

TEST_F(AssetsResources, LoadMapsThePathAndCachesTheAsset) {
  files.Write("Resources/MainCar Assets/Tuning Soft.json", R"({ "grip": 0.7, "gears": [{ "ratio": 3 }] })");
  std::shared_ptr<Tuning> first = Asset<Tuning>("MainCar Assets/Tuning Soft");
  ASSERT_NE(first, nullptr) << "<root>/Resources/<path>.json, spaces and all";
  EXPECT_FLOAT_EQ(first->grip, 0.7f);
  EXPECT_EQ(Asset<Tuning>("MainCar Assets/Tuning Soft"), first) << "the second load is the cached asset";

  // The file now disagrees with the cached asset, so the value read next tells the two apart: 0.7
  // is the cache, 0.2 the disk.
  files.Write("Resources/MainCar Assets/Tuning Soft.json", R"({ "grip": 0.2 })");
  EXPECT_FLOAT_EQ(Asset<Tuning>("MainCar Assets/Tuning Soft")->grip, 0.7f) << "not read again";
  // This drops the cache's share of the asset. first holds another share, so its object stays
  // alive with 0.7 while the next load makes a second one.
  Resources::UnloadAll();
  std::shared_ptr<Tuning> reread = Asset<Tuning>("MainCar Assets/Tuning Soft");
  ASSERT_NE(reread, nullptr);
  EXPECT_FLOAT_EQ(reread->grip, 0.2f);
  EXPECT_FLOAT_EQ(first->grip, 0.7f) << "holders keep the asset they had";

  AssetFiles other;  // a new root forgets the cache
  // The same resource path gets a third value, so 0.9 can come from the new root's file only, not
  // from the cached 0.2.
  other.Write("Resources/MainCar Assets/Tuning Soft.json", R"({ "grip": 0.9 })");
  EXPECT_FLOAT_EQ(Asset<Tuning>("MainCar Assets/Tuning Soft")->grip, 0.9f);
}

TEST_F(AssetsResources, PathsThatLeaveTheRootAreRefused) {
  // Following the steps of "../Outside" from Resources/ would reach this file and load grip 5.
  // Because the target exists, a null result cannot be put down to a missing file.
  files.Write("Outside.json", R"({ "grip": 5 })");  // exists, but above Resources/
  struct Case {
    const char* path;
    const char* message;
    const char* reason;
  };
  const Case cases[] = {
      {"/etc/hosts", "is an absolute path", "absolute"},
      {"C:\\Windows\\x", "is an absolute path", "drive letter"},
      {"\\share\\x", "is an absolute path", "backslash root"},
      {"../Outside", "has a \"..\" step", "leading .."},
      {"Setups/../../Outside", "has a \"..\" step", ".. in the middle"},
      {"Setups\\..\\..\\Outside", "has a \"..\" step", "backslash separators"},
      {"Setups//Soft", "has an empty step", "empty step"},
      {"", "the resource path is empty", "empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    LogCapture log;
    std::string error;
    EXPECT_EQ(Asset<Tuning>(c.path, &error), nullptr);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // The empty path has no name to quote, so its case checks the message alone.
    if (*c.path) {
      EXPECT_NE(error.find(std::string("\"") + c.path + "\""), std::string::npos) << "names the path: " << error;
    }
    // The count is taken before the template load below, because log is still capturing then and
    // would pick up its errors as well.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    // A World per case starts with no objects, so a count of 0 afterwards shows that the refused
    // template built nothing.
    World world;
    EXPECT_EQ(Template(world, c.path), nullptr) << "templates follow the same rule";
    EXPECT_EQ(world.objectCount(), 0u);
  }
}

TEST_F(AssetsResources, BrokenDataAssetIsRefusedWithOneErrorAndNotCached) {
  struct Case {
    const char* text;
    std::vector<const char*> pieces;
    const char* reason;
  };
  // Each piece must occur somewhere in the one error text, in any order. Indexes in field names
  // count from 0: the gear with "teeth" is the second in its list, hence gears[1].
  const Case cases[] = {
      {R"({ "grip": 1,, })", {"Setups/Bad.json", "malformed JSON", "line 1"}, "malformed"},
      {R"({ "grip": "high" })", {"Setups/Bad.json", "field \"grip\"", "expected a number, got a string"}, "wrong type"},
      {R"({ "grip": 1, "grep": 2 })", {"Setups/Bad.json", "unknown field \"grep\""}, "unknown field"},
      {R"({ "gears": [{ "ratio": 2 }, { "ratio": 2, "teeth": 9 }] })",
       {"field \"gears[1]\"", "unknown field \"teeth\" in Gear"},
       "unknown field of a nested record"},
      {R"({ "drive": "Hover" })", {"field \"drive\"", "unknown value \"Hover\"", "FWD, RWD, AWD"}, "enum name"},
      {R"([1, 2])", {"Setups/Bad.json", "expected an object with the fields of Tuning, got an array"}, "not an object"},
      {R"({ "fallback": "Setups/Missing" })",
       {"field \"fallback\"", "Setups/Missing.json: no such file"},
       "missing asset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // The cases overwrite one file under one path, so a failure remembered from one case would
    // surface as the wrong message in the next.
    files.Write("Resources/Setups/Bad.json", c.text);
    LogCapture log;
    std::string error;
    EXPECT_EQ(Asset<Tuning>("Setups/Bad", &error), nullptr);
    for (const char* piece : c.pieces) EXPECT_NE(error.find(piece), std::string::npos) << piece << " in: " << error;
    // This has to be an ASSERT, since back() on the next line needs at least one entry. One error
    // is also the rule for the missing fallback, where the inner load and the outer one both fail.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_EQ(log.entries().back().text, error) << "the returned error is the logged one";
  }
  files.Write("Resources/Setups/Bad.json", R"({ "grip": 2 })");
  ASSERT_NE(Asset<Tuning>("Setups/Bad"), nullptr) << "failures are not cached";
  EXPECT_FLOAT_EQ(Asset<Tuning>("Setups/Bad")->grip, 2.0f);

  std::string error;
  LogCapture log;
  EXPECT_EQ(Asset<Tuning>("Setups/None", &error), nullptr);
  EXPECT_NE(error.find("Resources/Setups/None.json: no such file"), std::string::npos) << error;
}

TEST_F(AssetsResources, AssetsThatNeedThemselvesAreRefused) {
  // Loading A needs B, and B asks for A while A is still unfinished. The loader has to notice this
  // instead of recursing without end, and reports it once although two loads fail.
  files.Write("Resources/A.json", R"({ "fallback": "B" })");
  files.Write("Resources/B.json", R"({ "fallback": "A" })");
  LogCapture log;
  std::string error;
  EXPECT_EQ(Asset<Tuning>("A", &error), nullptr);
  EXPECT_NE(error.find("\"A\" refers back to itself"), std::string::npos) << error;
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);

  // B no longer needs A, so the same path "A" loads now, which also shows that the refusal was not
  // remembered.
  files.Write("Resources/B.json", R"({ "grip": 3 })");
  std::shared_ptr<Tuning> a = Asset<Tuning>("A");
  ASSERT_NE(a, nullptr) << "the chain loads once it ends";
  // A nested asset goes through the same cache as a direct load, so both give the same object.
  EXPECT_EQ(a->fallback.asset, Asset<Tuning>("B"));
}

// This type is not registered as a record, so it depends on the loader registered in the test
// below.
struct Blob {
  std::string text;
};

TEST_F(AssetsResources, RegisteredLoadersReadTheirOwnFiles) {
  // "txt" is the extension looked for under Resources/, and the loader receives the path of the
  // file that was found. It is not reached for Notes/missing, which fails earlier with "no file
  // for resource".
  Resources::RegisterLoader<Blob>("txt", [](const std::filesystem::path& file) -> Result<std::shared_ptr<Blob>> {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    // A file that could not be opened also leaves the stream empty, so both cases end in this
    // error.
    if (s.str().empty()) return Error{"", "", "", "empty text"};
    return std::make_shared<Blob>(Blob{s.str()});
  });
  files.Write("Resources/Notes/hello.txt", "hi there");
  files.Write("Resources/Notes/empty.txt", "");
  std::shared_ptr<Blob> blob = Asset<Blob>("Notes/hello");
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(blob->text, "hi there");
  EXPECT_EQ(Asset<Blob>("Notes/hello"), blob);

  struct Case {
    const char* path;
    const char* message;
  };
  for (const Case& c : {Case{"Notes/missing", "no file for resource \"Notes/missing\""},
                        Case{"Notes/empty", "Notes/empty.txt: empty text"}}) {
    std::string error;
    LogCapture log;
    EXPECT_EQ(Asset<Blob>(c.path, &error), nullptr);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }

  // Notes/hello.txt exists, but nothing says how to read this type, so the load is refused because
  // of the type and not the path.
  struct Unknown {};
  std::string error;
  LogCapture log;
  EXPECT_EQ(Asset<Unknown>("Notes/hello", &error), nullptr);
  EXPECT_NE(error.find("neither a registered record nor a type with a registered loader"), std::string::npos) << error;
}

TEST_F(AssetsResources, TemplatesAreCachedPerWorld) {
  files.Write("Resources/Cars/0_Car.json", R"({ "name": "0_Car", "children": [{ "name": "Body" }] })");
  World world;
  GameObject* tpl = Template(world, "Cars/0_Car");
  ASSERT_NE(tpl, nullptr);
  EXPECT_TRUE(tpl->isTemplate());
  EXPECT_TRUE(world.roots().empty()) << "a template is not part of the scene";
  EXPECT_EQ(Template(world, "Cars/0_Car"), tpl);
  {
    // Objects belong to one World, so the second World has to build its own copy; sharing tpl
    // would leave a dangling pointer once either World ends.
    World other;
    GameObject* theirs = Template(other, "Cars/0_Car");
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(theirs, tpl);
    EXPECT_EQ(&theirs->world(), &other);
  }
  world.ClearScene();
  EXPECT_EQ(Template(world, "Cars/0_Car"), tpl) << "templates outlive scene loads";
  world.DestroyImmediate(tpl);
  // The cache must notice that its object is gone, or it would hand out a dead pointer. The new
  // address is not compared with tpl, because memory may be reused; finding Body shows that the
  // tree was built again.
  GameObject* rebuilt = Template(world, "Cars/0_Car");
  ASSERT_NE(rebuilt, nullptr) << "a destroyed template is built again";
  EXPECT_NE(rebuilt->transform().Find("Body"), nullptr);
}

TEST_F(AssetsResources, FailedTemplateBuildsNothingAndIsNotCached) {
  // Object A is valid and comes before the bad radius in B, so there is something to take back
  // when the error is met.
  const char* broken = R"({ "name": "T", "children": [
      { "name": "A", "components": [{ "type": "Wheel" }] },
      { "name": "B", "components": [{ "type": "Wheel", "radius": "big" }] } ] })";
  files.Write("Resources/T.json", broken);
  World world;
  LogCapture log;
  std::string error;
  EXPECT_EQ(Template(world, "T", &error), nullptr);
  EXPECT_NE(error.find("Resources/T.json: object \"T/B\": component Wheel: field \"radius\": expected a number"),
            std::string::npos)
      << error;
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_EQ(world.objectCount(), 0u) << "what was built before the error is gone";

  files.Write("Resources/T.json", R"({ "children": [{ "name": "A" }] })");
  GameObject* fixed = Template(world, "T");
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->name, "T") << "a nameless template root takes the file's name";

  files.Write("Resources/Loop.json", R"({ "name": "Loop", "children": [{ "template": "Loop" }] })");
  // The failure of T is still in the log; clearing it lets the count of 1 below stand for Loop
  // alone.
  log.Clear();
  EXPECT_EQ(Template(world, "Loop", &error), nullptr);
  EXPECT_NE(error.find("template \"Loop\" contains itself"), std::string::npos) << error;
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  // T and its child A make 2: templates count as objects of the World although they are not among
  // its roots.
  EXPECT_EQ(world.objectCount(), 2u) << "only the good template T remains";
}

}  // namespace
}  // namespace platform::testing
