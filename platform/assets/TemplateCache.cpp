#include "platform/assets/TemplateCache.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

#include "platform/assets/JsonFile.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TreeLoader.h"

namespace platform {

TemplateCache::TemplateCache(World& world) : world_(world), generation_(Resources::rootGeneration()) {}

GameObject* TemplateCache::Load(std::string_view path, std::string& error) {
  if (generation_ != Resources::rootGeneration()) {
    // Another assets root: earlier templates stay alive for whoever holds them, but are not reused.
    templates_.clear();
    generation_ = Resources::rootGeneration();
  }
  const std::string why = Resources::CheckPath(path);
  if (!why.empty()) {
    error = "Resources: " + why;
    return nullptr;
  }
  const std::string key(path);
  if (auto it = templates_.find(key); it != templates_.end() && it->second) return it->second.get();
  if (std::find(loading_.begin(), loading_.end(), key) != loading_.end()) {
    error = "Resources: template \"" + key + "\" contains itself";
    return nullptr;
  }
  const std::filesystem::path file = Resources::FileFor(path, ".json");
  nlohmann::json document;
  if (!JsonFile::Read(file, document, error)) return nullptr;
  const size_t slash = key.find_last_of('/');
  TreeLoader loader(world_, JsonFile::DisplayName(file), std::move(document), TreeLoader::Mode::Template,
                    slash == std::string::npos ? key : key.substr(slash + 1));
  loading_.push_back(key);
  const bool ok = loader.Begin() && loader.Step(INT_MAX) && loader.Finish();
  loading_.pop_back();
  if (!ok) {
    error = loader.error();
    return nullptr;
  }
  GameObject* root = loader.Release();
  if (!Resources::RunTemplateChecks(key, *root, error)) {
    error = JsonFile::DisplayName(file) + ": " + error;
    world_.DestroyImmediate(root);
    return nullptr;
  }
  templates_[key] = root;
  return root;
}

}  // namespace platform
