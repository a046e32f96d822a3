/*
 * Turns a scene name or a build index into a file, a name and an index, then hands these to the
 * world's SceneLoadModule, which does the loading. Both ways in share one path: ByName or ByIndex
 * yields a Result<Target>, and LoadNow or LoadLater passes it on or reports the error it holds.
 * The index is asked for afresh on each lookup, as no copy is kept here. The per-frame budget and
 * the sceneLoaded event are shared by all worlds.
 */
#include "platform/assets/SceneLoader.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/assets/JsonFile.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoadModule.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace platform {
namespace {

int g_objectsPerFrame = 50;

struct Target {
  std::filesystem::path file;
  std::string name;
  int index = -1;
};

std::filesystem::path IndexFile() { return Resources::Root() / "Scenes" / "index.json"; }

/// The file and build index of a scene by name.
Result<Target> ByName(std::string_view name) {
  // An empty string means the name passed; otherwise the text completes a message starting with
  // "scene". This runs before the name becomes part of a file path.
  const std::string why = Resources::CheckPath(name);
  if (!why.empty()) return Error{"", "SceneLoader", "", "scene " + why};
  Target target;
  target.name = std::string(name);
  target.file = SceneLoader::SceneFile(name);
  std::error_code ec;
  // The error_code overload does not throw, so a file that cannot be queried also counts as
  // missing. Failing here means the module is never called, and a pending load stays in place.
  if (!std::filesystem::is_regular_file(target.file, ec))
    return Error{JsonFile::DisplayName(target.file), "", "", "no such scene file"};
  Result<std::vector<std::string>> index = SceneLoader::BuildIndex();
  // A broken index stops a load by name too. Only a missing index file is tolerated, because
  // BuildIndex then returns an empty list.
  if (!index) return index.error();
  auto it = std::find(index->begin(), index->end(), target.name);
  target.index = it == index->end() ? -1 : static_cast<int>(it - index->begin());
  if (target.index < 0)
    Log::Warning("SceneLoader: scene \"" + target.name + "\" is not listed in " + JsonFile::DisplayName(IndexFile()) +
                 "; it loads with build index -1.");
  return target;
}

Result<Target> ByIndex(int buildIndex) {
  Result<std::vector<std::string>> index = SceneLoader::BuildIndex();
  if (!index) return index.error();
  // With 3 scenes listed, 0 to 2 pass; with no index file the list is empty and every number is
  // refused.
  if (buildIndex < 0 || buildIndex >= static_cast<int>(index->size()))
    return Error{"", "SceneLoader", "",
                 "build index " + std::to_string(buildIndex) + " is out of range; " +
                     JsonFile::DisplayName(IndexFile()) + " lists " + std::to_string(index->size()) + " scene(s)"};
  Result<Target> target = ByName((*index)[static_cast<size_t>(buildIndex)]);
  // ByName has looked the position up in a second read of the index; the number the caller asked
  // for wins over it.
  if (target) target->index = buildIndex;
  return target;
}

// The error is logged here because an unresolved target never reaches the module. LoadLater leaves
// the logging to Failed.
Result<void> LoadNow(World& world, const Result<Target>& target) {
  if (!target) {
    Log::Error(target.error().Text());
    return target.error();
  }
  return world.Module<SceneLoadModule>().LoadNow(target->file, target->name, target->index);
}

std::shared_ptr<AsyncOperation> LoadLater(World& world, const Result<Target>& target) {
  if (!target) return SceneLoadModule::Failed(target.error());
  return world.Module<SceneLoadModule>().LoadAsync(target->file, target->name, target->index);
}

}  // namespace

Event<const SceneInfo&> SceneLoader::sceneLoaded;

std::filesystem::path SceneLoader::SceneFile(std::string_view name) {
  return Resources::Root() / "Scenes" / (std::string(name) + ".json");
}

Result<std::vector<std::string>> SceneLoader::BuildIndex() {
  const std::filesystem::path file = IndexFile();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::vector<std::string>{};  // every scene loads by name only
  Result<nlohmann::json> document = JsonFile::Read(file);
  if (!document) return document.error();
  const std::string shown = JsonFile::DisplayName(file);
  if (!document->is_array()) return Error{shown, "", "", "expected an array of scene names"};
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (size_t i = 0; i < document->size(); ++i) {
    const nlohmann::json& entry = (*document)[i];
    if (!entry.is_string() || entry.get<std::string>().empty())
      return Error{shown, "", "", "entry " + std::to_string(i) + " must be a scene name"};
    // The position in the list is the build index, so a name listed twice would have two of them,
    // and ByName would only find the first.
    if (!seen.insert(entry.get<std::string>()).second)
      return Error{shown, "", "", "scene \"" + entry.get<std::string>() + "\" is listed twice"};
    names.push_back(entry.get<std::string>());
  }
  return names;
}

Result<void> SceneLoader::LoadScene(World& world, std::string_view name) { return LoadNow(world, ByName(name)); }

Result<void> SceneLoader::LoadScene(World& world, int buildIndex) { return LoadNow(world, ByIndex(buildIndex)); }

std::shared_ptr<AsyncOperation> SceneLoader::LoadSceneAsync(World& world, std::string_view name) {
  return LoadLater(world, ByName(name));
}

std::shared_ptr<AsyncOperation> SceneLoader::LoadSceneAsync(World& world, int buildIndex) {
  return LoadLater(world, ByIndex(buildIndex));
}

int SceneLoader::objectsPerFrame() { return g_objectsPerFrame; }

// A count of 0 or -5 becomes 1, since TreeLoader::Step builds nothing on a budget below 1 and a
// load would make no progress.
void SceneLoader::SetObjectsPerFrame(int count) { g_objectsPerFrame = std::max(1, count); }

}  // namespace platform
