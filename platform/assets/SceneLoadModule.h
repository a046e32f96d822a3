#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/assets/AsyncOperation.h"
#include "platform/core/Result.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"

namespace platform {

/// One world's scene loads: builds scenes hidden, steps background loads each frame, swaps at frame end.
/// A world module; SceneLoader is its public face.
class SceneLoadModule final : public WorldModule {
 public:
  explicit SceneLoadModule(World& world);
  ~SceneLoadModule() override;

  /// Builds the scene in `file` now, out of sight, and swaps it in at the end of the frame.
  /// Replaces a pending load; a failure leaves everything as it was.
  Result<void> LoadNow(const std::filesystem::path& file, std::string name, int index);
  /// Parses `file` on a worker thread, then builds a budget of objects per frame; refuses a second load.
  std::shared_ptr<AsyncOperation> LoadAsync(const std::filesystem::path& file, std::string name, int index);

  /// An operation that has already failed with `error` (logged).
  static std::shared_ptr<AsyncOperation> Failed(const Error& error);

  /// Steps a background load: takes the parsed file, builds this frame's share, activates when allowed.
  void BeginFrame() override;

 private:
  struct Background;  // a load in progress (holds the worker's future)
  struct Ready {
    Ref<GameObject> scene;  // template holding the new roots
    std::string name;
    int index;
    std::shared_ptr<AsyncOperation> op;
  };

  /// Ends the background load; `error` is a copy because it often lives in the loader being freed.
  void FinishBackground(Error error);
  void Cancel(const std::string& why);
  void PostSwap();
  void Swap();

  World& world_;
  std::unique_ptr<Background> background_;
  std::optional<Ready> ready_;
  bool swapPosted_ = false;
};

}  // namespace platform
