#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameTypes.h"
#include "app/ScriptedDrive.h"
#include "camera/MainCar_Camera.h"
#include "city/CityGenerator.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/audio/AudioModule.h"
#include "platform/input/InputModule.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Application.h"
#include "platform/render/DemoScene.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/Scene.h"
#include "scene/MainCar_SceneManager.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_InputManager.h"
#include "vehicle/MainCar_Settings.h"

using namespace platform;

namespace {

constexpr const char* kFirstScene = "LaunchScene";
constexpr const char* kDriveScene = "GameScene";  // played until the menu scene exists
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

/// The scene asked for, or the first scene; until the menu scene exists the test track, and with
/// neither on disk the lit demo scene.
bool LoadStartScene(World& world, const CommandLine& cl) {
  std::string name = cl.scene.empty() ? kFirstScene : cl.scene;
  if (cl.scene.empty() && !std::filesystem::exists(SceneLoader::SceneFile(name))) name = kDriveScene;
  if (cl.scene.empty() && !std::filesystem::exists(SceneLoader::SceneFile(name))) {
    Log::Info("No playable scene yet: showing the demo scene.");
    BuildDemoScene(world);
    world.activeSceneName = "Demo";
    return true;
  }
  if (auto loaded = SceneLoader::LoadScene(world, name); !loaded) {
    std::fprintf(stderr, "citydrive: %s\n", loaded.error.c_str());
    return false;
  }
  return true;
}

/// --shots: drives the player car forward a few seconds, then writes one PNG per camera view.
int WriteCameraShots(World& world, RenderModule& render, const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  world.Frame(kHeadlessFrameTime);  // a loaded scene is swapped in at the end of a frame
  auto* rig = world.FindObjectOfType<MainCar_Camera>();
  if (!rig) {
    std::fprintf(stderr, "citydrive: the scene has no MainCar_Camera to take shots with\n");
    return 1;
  }
  if (MainCar_Settings* settings = MainCar_Settings::Instance())
    settings->controllerType = MainCar_Settings::ControllerType::Custom;  // the tool works the pedals
  auto drive = [&](int frames, float throttle) {
    for (int i = 0; i < frames; ++i) {
      MainCar_InputManager::GetInputs().SetInput(throttle, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
      world.Frame(kHeadlessFrameTime);
    }
  };
  drive(180, 0.6f);
  using Mode = MainCar_Camera::CameraMode;
  const std::pair<Mode, const char*> views[] = {{Mode::TPS, "TPS"},
                                                {Mode::FPS, "FPS"},
                                                {Mode::WHEEL, "WHEEL"},
                                                {Mode::FIXED, "FIXED"},
                                                {Mode::CINEMATIC, "CINEMATIC"},
                                                {Mode::TOP, "TOP"}};
  for (const auto& [mode, name] : views) {
    rig->ChangeCamera(mode);
    drive(45, 0.3f);
    const std::string file = (std::filesystem::path(dir) / (std::string(name) + ".png")).string();
    if (!render.Screenshot(file)) return 1;
    std::printf("shot: %s (%s view%s)\n", file.c_str(), name, rig->cameraMode == mode ? "" : ", fell back to TPS");
  }
  return 0;
}

}  // namespace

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
  Random::InitState(cl->seed);
  if (!cl->drive.empty()) {
    if (!cl->headless) std::fprintf(stderr, "citydrive: a scripted drive runs headless\n");
    return RunScriptedDrive(*cl);
  }
  // Headless runs render offscreen with the same renderer (Mesa works without a display).
  if (cl->headless) setenv("SDL_VIDEODRIVER", "offscreen", 0);

  RegisterGameTypes();
  World world;
  world.Module<InputModule>().LoadMap((Resources::Root() / "Input" / "InputMap.json").string());
  world.Module<PhysicsWorld>();
  world.Module<AudioModule>();
  RenderOptions options;
  options.window.width = cl->width;
  options.window.height = cl->height;
  options.window.hidden = cl->headless;
  options.vsync = !cl->headless;
  options.overlayVisible = !cl->headless;
  RenderModule& render = RenderModule::Open(world, options);
  if (!render.ok()) {
    std::fprintf(stderr, "citydrive: no window: %s\n", render.error().c_str());
    return 1;
  }
  const auto loadStart = std::chrono::steady_clock::now();
  if (!LoadStartScene(world, *cl)) return 1;

  if (!cl->headless) return Application::Run(world);
  if (!cl->shotsDir.empty()) return WriteCameraShots(world, render, cl->shotsDir);

  const int frames = cl->frames >= 0 ? cl->frames : 300;
  // The loaded scene wakes at the end of the first frame, so its load time includes that frame.
  world.Frame(kHeadlessFrameTime);
  const float loadMs = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - loadStart).count();
  if (frames > 1) world.RunFrames(frames - 1, kHeadlessFrameTime);
  if (!cl->screenshot.empty() && !render.Screenshot(cl->screenshot)) return 1;
  std::printf("scene: %s\nframes: %d\nsimulated_s: %.2f\nobjects: %zu\ndraw_calls: %d\n", world.activeSceneName.c_str(),
              frames, Time::time(), world.objectCount(), static_cast<int>(render.stats().drawCalls));
  std::printf("scene_load_ms: %.0f\n", loadMs);
  if (const auto* city = world.FindObjectOfType<CityGenerator>())
    std::printf("roads: %d\nlanes: %d\njunctions: %d\ntraffic_lights: %d\nbuildings: %d\ncity_generation_ms: %.0f\n",
                city->roads, city->lanes, city->junctions, city->trafficLights, city->buildings, city->generationMs);
  if (auto* manager = world.FindObjectOfType<MainCar_SceneManager>())
    if (const MainCarControllerVV3* car = manager->activePlayerVehicle.get())
      std::printf("player_vehicle: %s\nspeed_kmh: %.1f\nengine_rpm: %.0f\n", car->gameObject().name.c_str(), car->speed,
                  car->engineRPM);
  if (!cl->screenshot.empty()) std::printf("screenshot: %s\n", cl->screenshot.c_str());
  return 0;
}
