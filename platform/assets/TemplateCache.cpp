/*
 * Builds a template from its file on first request and hands out the same root afterwards, until
 * that root is destroyed or the assets root changes. Load drives a TreeLoader through all its
 * steps in one call. That loader comes back into Load for templates nested in the file, so Load
 * has to cope with being re-entered.
 */
#include "platform/assets/TemplateCache.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

#include "platform/assets/JsonFile.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TreeLoader.h"

namespace platform {

TemplateCache::TemplateCache(World& world) : world_(world), generation_(Resources::rootGeneration()) {}

Result<GameObject*> TemplateCache::Load(std::string_view path) {
  if (generation_ != Resources::rootGeneration()) {
    // Another assets root: earlier templates stay alive for whoever holds them, but are not reused.
    templates_.clear();
    generation_ = Resources::rootGeneration();
  }
  const std::string why = Resources::CheckPath(path);
  if (!why.empty()) return Error{"", "Resources", "", why};
  const std::string key(path);
  if (auto it = templates_.find(key); it != templates_.end() && it->second) return it->second.get();
  // If a contains b and b contains a, loading_ holds both when a is requested again; without this
  // test the calls would recurse without end.
  if (std::find(loading_.begin(), loading_.end(), key) != loading_.end())
    return Error{"", "Resources", "", "template \"" + key + "\" contains itself"};
  const std::filesystem::path file = Resources::FileFor(path, ".json");
  Result<nlohmann::json> document = JsonFile::Read(file);
  if (!document) return document.error();
  const size_t slash = key.find_last_of('/');
  TreeLoader loader(world_, JsonFile::DisplayName(file), std::move(document).value(), TreeLoader::Mode::Template,
                    slash == std::string::npos ? key : key.substr(slash + 1));
  loading_.push_back(key);
  const bool ok = loader.Begin() && loader.Step(INT_MAX) && loader.Finish();
  loading_.pop_back();
  if (!ok) return loader.error();
  GameObject* root = loader.Release();
  if (Result<void> passed = Resources::RunTemplateChecks(key, *root); !passed) {
    // Release has passed ownership to this method, so the loader's destructor will not destroy a
    // rejected root.
    world_.DestroyImmediate(root);
    Error error = passed.error();
    if (error.file.empty()) error.file = JsonFile::DisplayName(file);
    return error;
  }
  templates_[key] = root;
  return root;
}

}  // namespace platform
