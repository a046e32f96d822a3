#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/assets/SceneLoader.h"
#include "platform/scene/Scene.h"

int main(int argc, char** argv) {
  std::string error;
  auto cl = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!cl) {
    std::fprintf(stderr, "citydrive: %s\n%s", error.c_str(), CommandLine::Usage());
    return 2;
  }
  if (cl->help) {
    std::fputs(CommandLine::Usage(), stdout);
    return 0;
  }
  platform::Random::InitState(cl->seed);
  platform::World world;
  const std::string scene = cl->scene.empty() ? "LaunchScene" : cl->scene;
  if (auto loaded = platform::SceneLoader::LoadScene(world, scene); !loaded) {
    std::fprintf(stderr, "citydrive: %s\n", loaded.error.c_str());
    return 1;
  }
  const int frames = cl->frames >= 0 ? cl->frames : 600;
  world.RunFrames(frames, 1.0f / 60.0f);
  std::printf("scene: %s\nframes: %d\nobjects: %zu\n", world.activeSceneName.c_str(), frames, world.objectCount());
  return 0;
}
