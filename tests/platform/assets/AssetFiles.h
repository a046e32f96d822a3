#pragma once

#include <filesystem>
#include <string>

namespace platform::testing {

/// A fresh assets root for the running test, made current for Resources and SceneLoader; the previous
/// root comes back on destruction.
class AssetFiles {
 public:
  AssetFiles();
  ~AssetFiles();
  AssetFiles(const AssetFiles&) = delete;
  AssetFiles& operator=(const AssetFiles&) = delete;

  /// Writes `text` to <root>/<relative>, creating folders.
  void Write(const std::string& relative, const std::string& text) const;
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::filesystem::path previous_;
};

}  // namespace platform::testing
