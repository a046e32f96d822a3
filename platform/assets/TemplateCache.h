#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Result.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"

namespace platform {

/// The templates one world has loaded, by resource path (a world module, so it goes with its world).
class TemplateCache final : public WorldModule {
 public:
  explicit TemplateCache(World& world);

  /// The template root for `path`, built from its file on first use, or why it could not be (not logged).
  Result<GameObject*> Load(std::string_view path);

 private:
  World& world_;
  uint64_t generation_;
  std::unordered_map<std::string, Ref<GameObject>> templates_;
  std::vector<std::string> loading_;  // templates being built, to catch one that contains itself
};

}  // namespace platform
