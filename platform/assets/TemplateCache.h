#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"

namespace platform {

/// The templates one world has loaded, by resource path (a world module, so it goes with its world).
class TemplateCache final : public WorldModule {
 public:
  explicit TemplateCache(World& world);

  /// The template root for `path`, built from its file on first use; nullptr with `error` (not logged).
  GameObject* Load(std::string_view path, std::string& error);

 private:
  World& world_;
  uint64_t generation_;
  std::unordered_map<std::string, Ref<GameObject>> templates_;
  std::vector<std::string> loading_;  // templates being built, to catch one that contains itself
};

}  // namespace platform
