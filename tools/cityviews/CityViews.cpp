// Renders GameScene's city from fixed viewpoints into PNGs: a street view at a lit junction near
// the centre and a view from high above. Usage: citydrive_cityviews [out-dir] [seed]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameTypes.h"
#include "city/CityGenerator.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/audio/AudioModule.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scene/Scene.h"

using namespace platform;

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "docs/images";
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Resources::SetRoot(CITYDRIVE_ASSETS_DIR);
  RegisterGameTypes();
  World world;
  world.Module<PhysicsWorld>();
  world.Module<AudioModule>();
  RenderOptions options;
  options.window.width = 1280;
  options.window.height = 720;
  options.window.hidden = true;
  options.vsync = false;
  RenderModule& render = RenderModule::Open(world, options);
  if (!render.ok()) {
    std::fprintf(stderr, "cityviews: %s\n", render.error().c_str());
    return 1;
  }
  if (auto loaded = SceneLoader::LoadScene(world, "GameScene"); !loaded) {
    std::fprintf(stderr, "cityviews: %s\n", loaded.error().Text().c_str());
    return 1;
  }
  world.Frame(1.0f / 60.0f);
  auto* city = world.FindObjectOfType<CityGenerator>();
  if (!city || !city->built) {
    std::fprintf(stderr, "cityviews: GameScene has no city\n");
    return 1;
  }
  if (argc > 2) {
    std::fprintf(stderr, "cityviews: the seed is GameScene's; a second argument is not used\n");
  }
  // The views show the city alone: no loading overlay, menu or HUD.
  for (const char* ui : {"Game Menu", "Game Canvas", "MainCar_HUD"})
    if (GameObject* o = world.Find(ui)) o->SetActive(false);
  // A camera over the rig's: higher depth draws last and covers the screen.
  GameObject* eye = world.CreateObject("View Camera");
  auto* cam = eye->AddComponent<Camera>();
  cam->depth = 50.0f;
  cam->fieldOfView = 55.0f;
  cam->farClipPlane = 2000.0f;
  cam->nearClipPlane = 1.0f;
  std::filesystem::create_directories(dir);

  const CityPlan& plan = city->plan();
  const float p = plan.layout.blockPitch;
  struct View {
    const char* name;
    Vec3 from, to;
  } views[] = {
      // A driver's eye on the lane towards the lit junction east of the centre.
      {"city_street", Vec3(p + 36.0f, 2.1f, 2.0f), Vec3(p - 10.0f, 3.0f, -1.0f)},
      // Above the south-west, looking over the whole main district towards the satellite.
      {"city_top", Vec3(-3.6f * p, 2.9f * p, -4.6f * p), Vec3(0.4f * p, 0.0f, 0.3f * p)},
  };
  RenderSettings& look = RenderRegistry::Of(world).settings;
  const bool fog = look.fog;
  for (const View& v : views) {
    look.fog = fog && v.from.y < 50.0f;  // the haze that hides the far city would hide it all from above
    eye->transform().SetPosition(v.from);
    eye->transform().LookAt(v.to);
    for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60.0f);  // light cycles settle, levels of detail switch
    const std::string file = (std::filesystem::path(dir) / (std::string(v.name) + ".png")).string();
    if (!render.Screenshot(file)) return 1;
    std::printf("view: %s\n", file.c_str());
  }
  return 0;
}
