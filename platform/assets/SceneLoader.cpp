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

/// The file and build index of a scene by name; false with `error`.
bool ByName(std::string_view name, Target& target, std::string& error) {
  const std::string why = Resources::CheckPath(name);
  if (!why.empty()) {
    error = "SceneLoader: scene " + why;
    return false;
  }
  target.name = std::string(name);
  target.file = SceneLoader::SceneFile(name);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(target.file, ec)) {
    error = JsonFile::DisplayName(target.file) + ": no such scene file";
    return false;
  }
  const std::vector<std::string> index = SceneLoader::BuildIndex(&error);
  if (!error.empty()) return false;
  auto it = std::find(index.begin(), index.end(), target.name);
  target.index = it == index.end() ? -1 : static_cast<int>(it - index.begin());
  if (target.index < 0)
    Log::Warning("SceneLoader: scene \"" + target.name + "\" is not listed in " + JsonFile::DisplayName(IndexFile()) +
                 "; it loads with build index -1.");
  return true;
}

bool ByIndex(int buildIndex, Target& target, std::string& error) {
  const std::vector<std::string> index = SceneLoader::BuildIndex(&error);
  if (!error.empty()) return false;
  if (buildIndex < 0 || buildIndex >= static_cast<int>(index.size())) {
    error = "SceneLoader: build index " + std::to_string(buildIndex) + " is out of range; " +
            JsonFile::DisplayName(IndexFile()) + " lists " + std::to_string(index.size()) + " scene(s)";
    return false;
  }
  if (!ByName(index[static_cast<size_t>(buildIndex)], target, error)) return false;
  target.index = buildIndex;
  return true;
}

LoadResult LoadNow(World& world, bool found, const Target& target, const std::string& error) {
  if (!found) {
    Log::Error(error);
    return {error};
  }
  return world.Module<SceneLoadModule>().LoadNow(target.file, target.name, target.index);
}

std::shared_ptr<AsyncOperation> LoadLater(World& world, bool found, const Target& target, const std::string& error) {
  if (!found) return SceneLoadModule::Failed(error);
  return world.Module<SceneLoadModule>().LoadAsync(target.file, target.name, target.index);
}

}  // namespace

Event<const SceneInfo&> SceneLoader::sceneLoaded;

std::filesystem::path SceneLoader::SceneFile(std::string_view name) {
  return Resources::Root() / "Scenes" / (std::string(name) + ".json");
}

std::vector<std::string> SceneLoader::BuildIndex(std::string* error) {
  const std::filesystem::path file = IndexFile();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return {};  // no index: every scene loads by name only
  nlohmann::json document;
  std::string why;
  std::vector<std::string> names;
  if (JsonFile::Read(file, document, why)) {
    if (!document.is_array()) why = JsonFile::DisplayName(file) + ": expected an array of scene names";
    std::set<std::string> seen;
    for (size_t i = 0; why.empty() && i < document.size(); ++i) {
      const nlohmann::json& entry = document[i];
      if (!entry.is_string() || entry.get<std::string>().empty())
        why = JsonFile::DisplayName(file) + ": entry " + std::to_string(i) + " must be a scene name";
      else if (!seen.insert(entry.get<std::string>()).second)
        why = JsonFile::DisplayName(file) + ": scene \"" + entry.get<std::string>() + "\" is listed twice";
      else
        names.push_back(entry.get<std::string>());
    }
  }
  if (!why.empty()) {
    if (error) *error = why;
    return {};
  }
  return names;
}

LoadResult SceneLoader::LoadScene(World& world, std::string_view name) {
  Target target;
  std::string error;
  const bool found = ByName(name, target, error);
  return LoadNow(world, found, target, error);
}

LoadResult SceneLoader::LoadScene(World& world, int buildIndex) {
  Target target;
  std::string error;
  const bool found = ByIndex(buildIndex, target, error);
  return LoadNow(world, found, target, error);
}

std::shared_ptr<AsyncOperation> SceneLoader::LoadSceneAsync(World& world, std::string_view name) {
  Target target;
  std::string error;
  const bool found = ByName(name, target, error);
  return LoadLater(world, found, target, error);
}

std::shared_ptr<AsyncOperation> SceneLoader::LoadSceneAsync(World& world, int buildIndex) {
  Target target;
  std::string error;
  const bool found = ByIndex(buildIndex, target, error);
  return LoadLater(world, found, target, error);
}

int SceneLoader::objectsPerFrame() { return g_objectsPerFrame; }

void SceneLoader::SetObjectsPerFrame(int count) { g_objectsPerFrame = std::max(1, count); }

}  // namespace platform
