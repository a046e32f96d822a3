/*
 * Routes a mesh path to the generator registered for its first segment, through one table shared
 * by the whole program.
 */
#include "platform/render/MeshLibrary.h"

#include <map>

#include "platform/render/Mesh.h"

namespace platform {
namespace {

std::map<std::string, MeshLibrary::Source, std::less<>>& Sources() {
  // Built on first use, so sources may register during static initialisation of other files.
  static std::map<std::string, MeshLibrary::Source, std::less<>> sources;
  return sources;
}

}  // namespace

void MeshLibrary::RegisterSource(std::string prefix, Source source) {
  Sources()[std::move(prefix)] = std::move(source);
}

bool MeshLibrary::HasSource(std::string_view path) {
  const size_t slash = path.find('/');
  return slash != std::string_view::npos && Sources().count(path.substr(0, slash)) > 0;
}

std::shared_ptr<Mesh> MeshLibrary::Find(std::string_view path, std::string& error) {
  // "CarGen/0_Car/Body" splits at the first slash only: the source is "CarGen" and receives
  // "0_Car/Body".
  const size_t slash = path.find('/');
  if (slash == std::string_view::npos) {
    error = "\"" + std::string(path) + "\" is not a generated mesh path (Source/Name)";
    return nullptr;
  }
  auto it = Sources().find(path.substr(0, slash));
  if (it == Sources().end()) {
    error = "no mesh source is registered for \"" + std::string(path.substr(0, slash)) + "\"";
    return nullptr;
  }
  std::shared_ptr<Mesh> mesh = it->second(path.substr(slash + 1), error);
  // A name the source chose itself is kept.
  if (mesh && mesh->name.empty()) mesh->name = std::string(path);
  return mesh;
}

}  // namespace platform
