#pragma once

#include <cstdint>
#include <memory>

#include "platform/assets/Resources.h"

// The lazily loaded, shared copy of one global settings asset. A failed load is tried again once the
// assets root changes (not on every call, so a missing file is reported once instead of every frame).
template <class T>
class MainCar_SharedAsset {
 public:
  explicit MainCar_SharedAsset(const char* path) : path_(path) {}

  T* Get() {
    if (!asset_ && failedGeneration_ != platform::Resources::rootGeneration() + 1) {
      asset_ = platform::Resources::Load<T>(path_).ValueOr(nullptr);  // a failure is logged
      if (!asset_) failedGeneration_ = platform::Resources::rootGeneration() + 1;
    }
    return asset_.get();
  }
  void Set(std::shared_ptr<T> asset) {
    asset_ = std::move(asset);
    failedGeneration_ = 0;
  }

 private:
  const char* path_;
  std::shared_ptr<T> asset_;
  uint64_t failedGeneration_ = 0;  // root generation + 1 of the last failed load; 0 = none
};
