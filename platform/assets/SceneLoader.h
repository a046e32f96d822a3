#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AsyncOperation.h"
#include "platform/core/Event.h"
#include "platform/core/Result.h"

namespace platform {

class World;

/// What sceneLoaded reports.
struct SceneInfo {
  World* world = nullptr;
  std::string name;
  int index = -1;  // build index, -1 for a scene missing from the index
};

/// Loads scenes from <root>/Scenes/<name>.json; build indices come from <root>/Scenes/index.json.
/// Loads replace the running scene at the end of a frame: objects kept with World::DontDestroyOnLoad
/// stay, everything else goes. A failed load leaves the running scene as it was. Main thread only.
class SceneLoader {
 public:
  /// Reads and builds the scene now (out of sight) and swaps it in at the end of the current frame.
  /// A refused load is also logged, naming the file, object and field.
  static Result<void> LoadScene(World& world, std::string_view name);
  static Result<void> LoadScene(World& world, int buildIndex);
  /// Parses the scene off the main thread and builds it over the following frames; see AsyncOperation.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(World& world, std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(World& world, int buildIndex);

  /// Scene names in build order (none without an index file), or why the index file is broken.
  static Result<std::vector<std::string>> BuildIndex();
  /// <root>/Scenes/<name>.json.
  static std::filesystem::path SceneFile(std::string_view name);

  /// Objects a background load builds per frame (default 50, at least 1).
  static int objectsPerFrame();
  static void SetObjectsPerFrame(int count);

  /// Raised after a loaded scene has been swapped in and woken.
  static Event<const SceneInfo&> sceneLoaded;
};

}  // namespace platform
