/*
 * Turns a type and a resource path into a shared asset and remembers it until the cache is
 * cleared. Loads funnel through LoadErased into LoadUncached, which checks the path, looks in the
 * cache, catches cycles, and then uses either the loaders registered for the type or the JSON
 * record reader. They share one State that has no lock. Templates take another route, through the
 * world's TemplateCache.
 */
#include "platform/assets/Resources.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/assets/JsonFile.h"
#include "platform/assets/TemplateCache.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/assets/ValueCodec.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"

#ifndef CITYDRIVE_ASSETS_DIR
#define CITYDRIVE_ASSETS_DIR "assets"
#endif

namespace platform {
namespace {

using Loader = std::function<Result<std::shared_ptr<void>>(const std::filesystem::path&)>;
using Key = std::pair<std::type_index, std::string>;

struct State {
  std::filesystem::path root = CITYDRIVE_ASSETS_DIR;
  uint64_t generation = 0;
  // The type is part of the key, so one path loaded as two types gives two separate entries.
  std::map<Key, std::shared_ptr<void>> cache;
  std::unordered_map<std::type_index, std::vector<std::pair<std::string, Loader>>> loaders;
  std::vector<Key> loading;  // assets being read right now, to catch an asset that needs itself
};

// Built on first use, so a loader registered during static initialisation of another source file
// finds it ready.
State& S() {
  static State state;
  return state;
}

/// Marks an asset as being read for as long as it lives.
class LoadingMark {
 public:
  explicit LoadingMark(Key key) { S().loading.push_back(std::move(key)); }
  // Nested loads end in reverse order, so the last entry is this mark's own key, on early returns
  // too.
  ~LoadingMark() { S().loading.pop_back(); }
  LoadingMark(const LoadingMark&) = delete;
  LoadingMark& operator=(const LoadingMark&) = delete;
};

// Extensions are tried in registration order and the first file that exists decides; if its loader
// fails, later extensions are not tried. With .wav and .ogg registered and only the .ogg present,
// the .wav name goes into tried and the .ogg is loaded.
Result<std::shared_ptr<void>> LoadWithLoaders(const std::vector<std::pair<std::string, Loader>>& loaders,
                                              std::string_view path) {
  std::string tried;
  for (const auto& [extension, loader] : loaders) {
    const std::filesystem::path file = Resources::FileFor(path, extension);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
      tried += (tried.empty() ? "" : ", ") + JsonFile::DisplayName(file);
      continue;
    }
    Result<std::shared_ptr<void>> asset = loader(file);
    // A loader may report success with a null pointer; that counts as a refusal, so null never
    // reaches the cache.
    if (asset && *asset) return asset;
    Error error = asset ? Error{"", "", "", "the loader refused the file"} : asset.error();
    if (error.file.empty()) error.file = JsonFile::DisplayName(file);
    return error;
  }
  return Error{"", "", "", "no file for resource \"" + std::string(path) + "\" (looked for " + tried + ")"};
}

Result<std::shared_ptr<void>> LoadRecord(const TypeInfo& info, std::string_view path) {
  const std::filesystem::path file = Resources::FileFor(path, ".json");
  Result<nlohmann::json> document = JsonFile::Read(file);
  if (!document) return document.error();
  // Fields are read into a fresh record that is dropped on failure, so a half-filled one is never
  // handed out.
  std::shared_ptr<void> record = info.CreateRecord();
  ReadContext ctx;
  ctx.refsRefused = "references to objects cannot be set in a data asset";
  if (!ValueCodec::ReadFields(info, *document, record.get(), ctx))
    return Error{JsonFile::DisplayName(file), "", ctx.field, ctx.error};
  return record;
}

// Despite its name it answers from the cache first; only a miss reads a file.
Result<std::shared_ptr<void>> LoadUncached(std::type_index type, std::string_view path) {
  State& s = S();
  const std::string why = Resources::CheckPath(path);
  if (!why.empty()) return Error{"", "Resources", "", why};
  Key key{type, std::string(path)};
  if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
  // If A needs B and B needs A, loading holds A and B when A is asked for again, so that inner
  // load fails instead of recursing without end.
  if (std::find(s.loading.begin(), s.loading.end(), key) != s.loading.end())
    return Error{"", "Resources", "", "asset \"" + key.second + "\" refers back to itself"};
  Result<std::shared_ptr<void>> asset = Error{};
  {
    LoadingMark mark(key);
    // Registered loaders win over the record reader, even for a type that is also a registered
    // record.
    if (auto it = s.loaders.find(type); it != s.loaders.end()) {
      asset = LoadWithLoaders(it->second, path);
    } else if (const TypeInfo* info = TypeRegistry::Get().Find(type); info && info->kind() == TypeKind::Record) {
      asset = LoadRecord(*info, path);
    } else {
      asset = Error{"", "Resources", "",
                    "cannot load \"" + key.second + "\": " + TypeRegistry::Get().NameOf(type) +
                        " is neither a registered record nor a type with a registered loader"};
    }
  }
  // Only successes are stored, so a failed load reads the file again next time. The key can be
  // moved here because the error texts above are done with it.
  if (asset) s.cache[std::move(key)] = *asset;
  return asset;
}

}  // namespace

namespace detail {
Result<std::shared_ptr<void>> LoadAssetQuietly(std::type_index type, const std::string& path) {
  return Resources::LoadErased(type, path, false);
}
}  // namespace detail

const std::filesystem::path& Resources::Root() { return S().root; }

void Resources::SetRoot(std::filesystem::path root) {
  State& s = S();
  // Registered loaders survive the change of root; only cached assets are dropped.
  s.root = std::move(root);
  s.cache.clear();
  ++s.generation;
}

uint64_t Resources::rootGeneration() { return S().generation; }

void Resources::UnloadAll() { S().cache.clear(); }

std::string Resources::CheckPath(std::string_view path) {
  const std::string quoted = std::string("\"").append(path).append("\"");
  if (path.empty()) return "the resource path is empty";
  // The file system would stop at a NUL and open the name before it.
  if (path.find('\0') != std::string_view::npos) return "the resource path holds a NUL character";
  // Tested by hand because is_absolute follows the host's rules: "C:/car" is a relative path on
  // Linux, and "C:car" is one even on Windows.
  const bool drive = path.size() >= 2 && path[1] == ':';
  if (path.front() == '/' || path.front() == '\\' || drive || std::filesystem::path(path).is_absolute())
    return quoted + " is an absolute path; resource paths are relative to the Resources folder";
  size_t start = 0;
  // The <= catches a trailing slash: for "Cars/" the second pass starts at 5, equal to the size,
  // and finds an empty step. After a last step without a slash, start becomes size + 1 and the
  // loop ends.
  while (start <= path.size()) {
    const size_t end = std::min(path.find_first_of("/\\", start), path.size());
    const std::string_view step = path.substr(start, end - start);
    if (step == "..") return quoted + " has a \"..\" step; resource paths must stay inside the assets root";
    if (step.empty()) return quoted + " has an empty step";
    start = end + 1;
  }
  return {};
}

std::filesystem::path Resources::FileFor(std::string_view path, std::string_view extension) {
  // The extension is appended as text, so a dot in the name survives: "Car.v2" with ".json" gives
  // Car.v2.json.
  return S().root / "Resources" / (std::string(path) + std::string(extension));
}

Result<std::shared_ptr<void>> Resources::LoadErased(std::type_index type, std::string_view path, bool log) {
  Result<std::shared_ptr<void>> asset = LoadUncached(type, path);
  if (!asset && log) Log::Error(asset.error().Text());
  return asset;
}

void Resources::RegisterErased(std::type_index type, std::string extension, ErasedLoader loader) {
  // Makes "wav" and ".wav" the same entry; an empty extension stays empty and matches the bare
  // path.
  if (!extension.empty() && extension.front() != '.') extension.insert(extension.begin(), '.');
  auto& list = S().loaders[type];
  for (auto& entry : list)
    if (entry.first == extension) {
      // Replacing in place keeps the extension's turn in the search order. Assets the old loader
      // has already put in the cache stay there.
      entry.second = std::move(loader);
      return;
    }
  list.emplace_back(std::move(extension), std::move(loader));
}

Result<GameObject*> Resources::LoadTemplate(World& world, std::string_view path) {
  Result<GameObject*> root = world.Module<TemplateCache>().Load(path);
  if (!root) Log::Error(root.error().Text());
  return root;
}

namespace {
std::vector<Resources::TemplateCheck>& TemplateChecks() {
  // Shared by all worlds and never emptied, so a check added once runs for the rest of the
  // program.
  static std::vector<Resources::TemplateCheck> checks;
  return checks;
}
}  // namespace

void Resources::AddTemplateCheck(TemplateCheck check) { TemplateChecks().push_back(std::move(check)); }

Result<void> Resources::RunTemplateChecks(std::string_view path, GameObject& root) {
  for (const TemplateCheck& check : TemplateChecks())
    if (Result<void> passed = check(path, root); !passed) return passed;
  return {};
}

}  // namespace platform
