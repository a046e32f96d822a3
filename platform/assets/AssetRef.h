#pragma once

#include <memory>
#include <string>

namespace platform {

/// A field that names a shared asset by resource path; loading fills `asset` through Resources.
template <class T>
struct AssetRef {
  std::string path;
  std::shared_ptr<T> asset;

  /// The loaded asset, or nullptr when none is set.
  T* get() const { return asset.get(); }
  T* operator->() const { return asset.get(); }
  T& operator*() const { return *asset; }
  explicit operator bool() const { return asset != nullptr; }
};

}  // namespace platform
