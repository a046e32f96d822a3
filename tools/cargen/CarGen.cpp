/*
 * Turns mesh names of the form CarGen/<car>/<part> into generated meshes. Register hooks a mesh
 * source and a template check into the platform; the source asks ForCar for the car's generator,
 * which is read from a JSON file once and then cached, and has it build the part. Failures come
 * back as null with the reason in error.
 */
#include "tools/cargen/CarGen.h"

#include <fstream>
#include <map>
#include <sstream>

#include "platform/assets/Resources.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshLibrary.h"
#include "tools/cargen/CarModelGenerator.h"
#include "tools/cargen/CarPartsCheck.h"

namespace cargen {

std::shared_ptr<const CarModelGenerator> CarGen::ForCar(std::string_view car, std::string& error) {
  static std::map<std::string, std::shared_ptr<const CarModelGenerator>, std::less<>> cache;
  static uint64_t generation = 0;
  // A changed resource root may hold other files under the same car names, so the cached
  // generators are dropped. Callers that still hold one keep it alive through their shared
  // pointer.
  if (generation != platform::Resources::rootGeneration()) {
    cache.clear();
    generation = platform::Resources::rootGeneration();
  }
  if (auto it = cache.find(car); it != cache.end()) return it->second;
  // The name becomes part of a file path, so separators and parent steps are refused. Failures are
  // not cached, and a later call tries again.
  if (car.empty() || car.find('/') != std::string_view::npos || car.find("..") != std::string_view::npos) {
    error = "\"" + std::string(car) + "\" is not a car name";
    return nullptr;
  }
  const auto file = platform::Resources::Root() / "CarGen" / (std::string(car) + ".json");
  std::ifstream in(file);
  if (!in) {
    error = "no car parameters at " + file.string();
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  CarParams params;
  params.name = std::string(car);
  std::string why;
  if (!params.Parse(text.str(), why)) {
    error = file.string() + ": " + why;
    return nullptr;
  }
  auto gen = std::make_shared<const CarModelGenerator>(std::move(params));
  cache.emplace(std::string(car), gen);
  return gen;
}

void CarGen::Register() {
  static bool done = false;
  if (done) return;
  done = true;
  platform::MeshLibrary::RegisterSource(
      "CarGen", [](std::string_view rest, std::string& error) -> std::shared_ptr<platform::Mesh> {
        // Shared by every filter that names the same part while any of them lives (four wheels, one mesh).
        static std::map<std::string, std::weak_ptr<platform::Mesh>, std::less<>> meshes;
        if (auto it = meshes.find(rest); it != meshes.end())
          if (auto m = it->second.lock()) return m;
        // Only the first slash splits: "a/b/c" asks car "a" for part "b/c".
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos) {
          error = "\"CarGen/" + std::string(rest) + "\" names no part (CarGen/<car>/<part>)";
          return nullptr;
        }
        auto gen = ForCar(rest.substr(0, slash), error);
        if (!gen) return nullptr;
        auto mesh = gen->Build(rest.substr(slash + 1), error);
        if (!mesh) return nullptr;
        mesh->name = "CarGen/" + std::string(rest);
        // Assignment also replaces an expired entry, which emplace would leave in place.
        meshes[std::string(rest)] = mesh;
        return mesh;
      });
  platform::Resources::AddTemplateCheck(
      [](std::string_view path, platform::GameObject& root) -> platform::Result<void> {
        std::string why;
        // An empty result means the template passed; otherwise why carries the reason.
        if (CarPartsCheck::Check(path, root, why)) return {};
        return platform::Error{"", "", "", why};
      });
}

}  // namespace cargen
