#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/scene/Scene.h"

int main(int argc, char** argv) {
  bool headless = false;
  int frames = 600;
  std::string scene = "LaunchScene";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--headless") headless = true;
    else if (a == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
    else if (a == "--scene" && i + 1 < argc) scene = argv[++i];
  }
  platform::World world;
  world.activeSceneName = scene;
  world.RunFrames(frames, 1.0f / 60.0f);
  std::printf("scene: %s\nframes: %d\nheadless: %s\n", scene.c_str(), frames, headless ? "true" : "false");
  return 0;
}
