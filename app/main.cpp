#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AudioCapture.h"
#include "app/CommandLine.h"
#include "app/EscapeQuits.h"
#include "app/GameTypes.h"
#include "app/InputPlayback.h"
#include "app/Portraits.h"
#include "app/ScriptedDrive.h"
#include "camera/MainCar_Camera.h"
#include "city/CityGenerator.h"
#include "platform/assets/AsyncOperation.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/input/InputModule.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Application.h"
#include "platform/render/Camera.h"
#include "platform/render/DemoScene.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "scene/MainCar_SceneManager.h"
#include "shell/LoadingGameScene.h"
#include "shell/PageController.h"
#include "shell/VehicleSelect.h"
#include "traffic/TrafficCar.h"
#include "traffic/TrafficSummary.h"
#include "traffic/TrafficSystem.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_InputManager.h"
#include "vehicle/MainCar_Settings.h"

using namespace platform;

namespace {

constexpr const char* kFirstScene = "LaunchScene";
constexpr const char* kDriveScene = "GameScene";  // played until the menu scene exists
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

/// A loaded scene is swapped in at the end of a frame, and its player car announces itself at the end
/// of its first frame, after which the camera rig takes it on. These frames run before the ones asked
/// for, so every run (even --frames 0) works on, and every screenshot shows, the scene as a player
/// first sees it.
void SettleScene(World& world) {
  constexpr int kMaxSettleFrames = 10;
  auto settled = [&world] {
    const auto* manager = world.FindObjectOfType<MainCar_SceneManager>();
    if (!manager) return true;  // nothing to wait for
    const MainCar_Camera* rig = manager->activePlayerCamera.get();
    return manager->activePlayerVehicle && (!rig || rig->playerCar);
  };
  world.Frame(kHeadlessFrameTime);
  for (int i = 0; i < kMaxSettleFrames && !settled(); ++i) world.Frame(kHeadlessFrameTime);
  world.Frame(kHeadlessFrameTime);  // the rig's first placement behind its new target
}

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
  // The loader has logged why it refused the scene.
  if (!SceneLoader::LoadScene(world, name)) return false;
  SettleScene(world);
  return true;
}

/// One more --shots view, from above and behind the traffic car nearest the player that waits at a
/// red light (or the nearest one at all): the player's own views rarely hold a traffic car.
int WriteTrafficShot(World& world, RenderModule& render, const std::string& dir) {
  const auto* system = world.FindObjectOfType<Bramlet::TrafficSystem>();
  if (!system || !system->player) return 0;
  const Vec3 from = system->player->position();
  const Bramlet::TrafficCar* best = nullptr;
  float bestScore = INFINITY;
  for (const Bramlet::TrafficCar* car : world.FindObjectsOfType<Bramlet::TrafficCar>()) {
    const bool waiting = car->status == Bramlet::StatusCar::stoppedAtTrafficLights;
    const float score = Distance(car->transform().position(), from) + (waiting ? 0.0f : 10000.0f);
    if (score < bestScore) {
      bestScore = score;
      best = car;
    }
  }
  if (!best) return 0;
  const Transform& t = best->transform();
  const Vec3 forward = Normalized(Vec3(t.forward().x, 0.0f, t.forward().z));
  GameObject* eye = world.CreateObject("Traffic Shot Camera");
  auto* camera = eye->AddComponent<Camera>();
  camera->depth = 100.0f;  // over the rig's camera
  camera->fieldOfView = 55.0f;
  const Vec3 at = t.position() + forward * 8.0f;
  eye->transform().SetPosition(t.position() - forward * 14.0f + Vec3(0, 7.0f, 0));
  eye->transform().SetForward(at - eye->transform().position());
  // The HUD is the player's, and would sit over the car this view is of.
  std::vector<Canvas*> hidden;
  for (Canvas* c : world.FindObjectsOfType<Canvas>())
    if (c->enabled()) {
      c->SetEnabled(false);
      hidden.push_back(c);
    }
  world.Frame(kHeadlessFrameTime);
  const std::string file = (std::filesystem::path(dir) / "TRAFFIC.png").string();
  const bool ok = render.Screenshot(file);
  for (Canvas* c : hidden) c->SetEnabled(true);
  world.Destroy(eye);
  if (!ok) return 1;
  std::printf("shot: %s (traffic car %s, %.0f m from the player)\n", file.c_str(),
              best->status == Bramlet::StatusCar::stoppedAtTrafficLights ? "waiting at a red light" : "driving",
              Distance(t.position(), from));
  return 0;
}

/// --shots: waits out the loading overlay, drives the player car forward a few seconds, then writes one PNG per camera
/// view.
int WriteCameraShots(World& world, RenderModule& render, const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  auto* rig = world.FindObjectOfType<MainCar_Camera>();
  if (!rig) {
    Log::Error("The scene has no MainCar_Camera to take shots with.");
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
  // A player starts driving once the scene's loading overlay is gone, not under it.
  if (const auto* loading = world.FindObjectOfType<LoadingGameScene>())
    for (int i = 0; i < 600; ++i) {
      const GameObject* overlay = loading->loadwind.get();
      if (!overlay || !overlay->activeInHierarchy()) break;
      drive(1, 0.0f);
    }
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
  return WriteTrafficShot(world, render, dir);
}

/// Runs frames while a menu's background scene load is in flight (at most 60 s of wall time); returns
/// the frames it ran.
int WaitForBackgroundLoad(World& world, InputPlayback& playback, int framesRun) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int waited = 0;
  for (int i = framesRun;; ++i) {
    const auto* pages = world.FindObjectOfType<PageController>();
    const AsyncOperation* op = pages ? pages->loadInProgress() : nullptr;
    if (!op || op->isDone() || std::chrono::steady_clock::now() > until) return waited;
    ++waited;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the file is parsed on a worker thread
    playback.BeforeFrame(world, static_cast<float>(i) * kHeadlessFrameTime);
    world.Frame(kHeadlessFrameTime);
  }
}

/// Resident memory of this process in KiB (0 where /proc is missing).
long ResidentKiB() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

/// A long headless run's health, sampled once a simulated minute: memory, and bodies gone wrong.
struct HealthSamples {
  static constexpr int kEveryFrames = 3600;
  std::vector<long> rssKiB;
  int nanCount = 0;           // bodies whose position or velocity stopped being a number
  int bodiesBelowGround = 0;  // bodies that fell through the world (seen at the last sample)

  void Sample(World& world) {
    rssKiB.push_back(ResidentKiB());
    int below = 0;
    for (const RigidBody* body : world.FindObjectsOfType<RigidBody>()) {
      const Vec3 p = body->position(), v = body->velocity();
      if (!std::isfinite(p.x + p.y + p.z + v.x + v.y + v.z))
        ++nanCount;
      else if (p.y < -20.0f)
        ++below;
    }
    bodiesBelowGround = below;
  }
  /// Growth from the end of the first tenth of the run (caches warmed) to the last sample.
  void Print() const {
    if (rssKiB.size() < 2) return;
    const long from = rssKiB[rssKiB.size() / 10], to = rssKiB.back();
    std::printf(
        "rss_start_kb: %ld\nrss_end_kb: %ld\nrss_growth_percent: %.2f\nnan_count: %d\nbodies_below_ground: %d\n", from,
        to, from > 0 ? 100.0 * static_cast<double>(to - from) / static_cast<double>(from) : 0.0, nanCount,
        bodiesBelowGround);
  }
};

/// Headless: the frames asked for, stopped early by Ctrl+C or SIGTERM; prints the summary.
int RunHeadless(World& world, RenderModule& render, const CommandLine& cl, InputPlayback& playback, float loadMs) {
  if (!cl.shotsDir.empty()) return WriteCameraShots(world, render, cl.shotsDir);
  playback.Start(world, cl.hud);
  // Without --frames a scripted run lasts until its last event and two seconds more.
  int frames = cl.frames >= 0 ? cl.frames : 300;
  if (cl.frames < 0 && playback.lastEventTime() > 0.0f)
    frames = std::max(frames, static_cast<int>((playback.lastEventTime() + 2.0f) / kHeadlessFrameTime));
  const float simulatedStart = Time::time();
  const auto wallStart = std::chrono::steady_clock::now();
  int run = 0;
  HealthSamples health;
  for (; run < frames && !Application::quitRequested(); ++run) {
    if (run % HealthSamples::kEveryFrames == 0) health.Sample(world);
    playback.BeforeFrame(world, static_cast<float>(run) * kHeadlessFrameTime);
    world.Frame(kHeadlessFrameTime);
  }
  if (run >= HealthSamples::kEveryFrames) health.Sample(world);
  // A scene the run started loading in the background (the menu's Play) is waited for, then given
  // half a second to spawn and register its car.
  if (const int waited = WaitForBackgroundLoad(world, playback, run); waited > 0) {
    world.RunFrames(30, kHeadlessFrameTime);
    run += waited + 30;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  if (!cl.screenshot.empty() && !render.Screenshot(cl.screenshot)) return 1;
  const float simulated = Time::time() - simulatedStart;
  std::printf("scene: %s\nframes: %d\nsimulated_s: %.2f\nobjects: %zu\ndraw_calls: %d\n", world.activeSceneName.c_str(),
              run, simulated, world.objectCount(), static_cast<int>(render.stats().drawCalls));
  // Simulated seconds per wall-clock second of the frames above.
  if (wall > 0.0) std::printf("realtime_factor: %.1f\n", simulated / wall);
  std::printf("scene_load_ms: %.0f\n", loadMs);
  if (const auto* city = world.FindObjectOfType<CityGenerator>())
    std::printf("roads: %d\nlanes: %d\njunctions: %d\ntraffic_lights: %d\nbuildings: %d\ncity_generation_ms: %.0f\n",
                city->roads, city->lanes, city->junctions, city->trafficLights, city->buildings, city->generationMs);
  Bramlet::PrintTrafficSummary(world, stdout);
  if (auto* manager = world.FindObjectOfType<MainCar_SceneManager>())
    if (const MainCarControllerVV3* car = manager->activePlayerVehicle.get())
      std::printf("player_vehicle: %s\nengine_rpm: %.0f\n", car->gameObject().name.c_str(), car->engineRPM);
  if (const auto* showroom = world.FindObjectOfType<VehicleSelect>()) std::printf("showroom_car: %d\n", showroom->ID);
  if (!cl.screenshot.empty()) std::printf("screenshot: %s\n", cl.screenshot.c_str());
  playback.WriteSummary(stdout, world);
  health.Print();
  return 0;
}

/// The game proper: everything in `world`, which goes before the preference store is closed.
int RunGame(const CommandLine& cl) {
  RegisterGameTypes();
  // On the heap: in the browser Application::Run hands the loop to the page and this stack is reused.
  auto worldOwner = std::make_unique<World>();
  World& world = *worldOwner;
  // Without its map the game cannot be driven; the module has logged what is wrong with it.
  if (!world.Module<InputModule>().LoadMap((Resources::Root() / "Input" / "InputMap.json").string())) return 1;
  world.Module<EscapeQuits>();
  world.Module<PhysicsWorld>();
  world.Module<AudioModule>();
  AudioRecorder* recorder = cl.headless ? StartAudioCapture(world, cl.audioOut) : nullptr;
  RenderOptions options;
  options.window.width = cl.width;
  options.window.height = cl.height;
  options.window.hidden = cl.headless;
  options.vsync = !cl.headless;
  options.drawEveryFrame = !cl.headless;  // headless draws only the frames it writes out
  RenderModule& render = RenderModule::Open(world, options);
  if (!render.ok()) return 1;  // the module has logged why
  if (!cl.portraitsDir.empty()) return WritePortraits(world, render, cl.portraitsDir);
  InputPlayback playback;
  if (std::string inputError; !playback.Prepare(cl, inputError)) {
    Log::Error(inputError);
    return 2;
  }
  const auto loadStart = std::chrono::steady_clock::now();
  if (!LoadStartScene(world, cl)) return 1;
  // Until the scene is in and its player car settled (LoadStartScene runs those first frames).
  const float loadMs = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - loadStart).count();
  if (!cl.headless) {
    Application::Run(world);
    return 0;
  }
  const int code = RunHeadless(world, render, cl, playback, loadMs);
  if (!FinishAudioCapture(recorder, cl.audioOut)) return 1;
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  auto cl = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!cl) {
    std::fprintf(stderr, "citydrive: %s\n%s", cl.error().Text().c_str(), CommandLine::Usage());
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
  Application::QuitOnSignals();
  // The store is open before any scene asks for it and closed (flushed) after the world is gone.
  PlayerPrefs::Open(cl->prefs.empty() ? PreferenceStore::DefaultPath() : cl->prefs);
  const int code = RunGame(*cl);
  PlayerPrefs::Close();
  return code;
}
