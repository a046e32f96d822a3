#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Mesh;

/// Meshes made by code and named by path ("CarGen/0_Car/Body"): a source registered for the first
/// path segment builds them on request. Lets templates name generated meshes the way they name
/// built-in shapes, without the engine knowing the generator.
class MeshLibrary {
 public:
  /// Builds the mesh for the rest of the path; nullptr with `error` filled when it cannot.
  using Source = std::function<std::shared_ptr<Mesh>(std::string_view rest, std::string& error)>;

  /// Installs (or replaces) the source for paths beginning "<prefix>/".
  static void RegisterSource(std::string prefix, Source source);
  /// The mesh for a path; nullptr with `error` when no source takes the prefix or the source fails.
  static std::shared_ptr<Mesh> Find(std::string_view path, std::string& error);
  /// True when the path's prefix has a registered source.
  static bool HasSource(std::string_view path);
};

}  // namespace platform
