#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "platform/core/Result.h"

namespace platform {

class GameObject;
class World;

/// Loads assets by resource path from <root>/Resources/: "MainCar Assets/MainCar_Settings" is
/// <root>/Resources/MainCar Assets/MainCar_Settings.json. Data assets are cached for the run (the same
/// shared pointer on every load); templates are cached per world. Main thread only.
class Resources {
 public:
  /// Reads one asset file of type T, or says why it is unusable (the resource loader adds the file name).
  template <class T>
  using LoaderFn = std::function<Result<std::shared_ptr<T>>(const std::filesystem::path& file)>;

  /// The assets root (default: the source tree's assets/ folder).
  static const std::filesystem::path& Root();
  /// Points the loader at another assets root and forgets every cached asset and template.
  static void SetRoot(std::filesystem::path root);

  /// The asset of type T at `path`: a registered record parsed from JSON, or whatever the loader registered
  /// for T reads. A failure is also logged once, as game code asks for assets and expects none back.
  template <class T>
  static Result<std::shared_ptr<T>> Load(std::string_view path) {
    Result<std::shared_ptr<void>> asset = LoadErased(typeid(T), path);
    if (!asset) return asset.error();
    return std::static_pointer_cast<T>(std::move(asset).value());
  }
  /// Registers how assets of type T are read from files with the given extension (".wav").
  template <class T>
  static void RegisterLoader(std::string extension, LoaderFn<T> loader) {
    RegisterErased(typeid(T), std::move(extension),
                   [loader = std::move(loader)](const std::filesystem::path& file) -> Result<std::shared_ptr<void>> {
                     Result<std::shared_ptr<T>> asset = loader(file);
                     if (!asset) return asset.error();
                     return std::static_pointer_cast<void>(std::move(asset).value());
                   });
  }

  /// The template root built from <root>/Resources/<path>.json in `world`, cached per world. A failure is
  /// also logged once.
  static Result<GameObject*> LoadTemplate(World& world, std::string_view path);

  /// A rule a freshly built template must pass (a car names every part the game looks for); an error
  /// refuses the template whole (the template cache adds the file name).
  using TemplateCheck = std::function<Result<void>(std::string_view path, GameObject& root)>;
  /// Adds a rule run on every template built from then on.
  static void AddTemplateCheck(TemplateCheck check);
  /// Runs every rule; the first failure's error.
  static Result<void> RunTemplateChecks(std::string_view path, GameObject& root);
  /// Forgets cached data assets (holders keep theirs).
  static void UnloadAll();

  /// Empty when `path` is a usable resource path; otherwise why not (absolute, a ".." step, empty...).
  static std::string CheckPath(std::string_view path);
  /// <root>/Resources/<path><extension>, for a path that passed CheckPath.
  static std::filesystem::path FileFor(std::string_view path, std::string_view extension);

  /// Type-erased Load; `log` false leaves reporting to the caller (nested loads).
  static Result<std::shared_ptr<void>> LoadErased(std::type_index type, std::string_view path, bool log = true);
  /// Bumps on every SetRoot, so per-world caches know to start over.
  static uint64_t rootGeneration();

 private:
  using ErasedLoader = std::function<Result<std::shared_ptr<void>>(const std::filesystem::path&)>;
  static void RegisterErased(std::type_index type, std::string extension, ErasedLoader loader);
};

}  // namespace platform
