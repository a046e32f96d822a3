/*
 * Builds a scene beside the running one and swaps it in at the end of a frame. LoadNow does the
 * work in one call, while LoadAsync parses through a future and BeginFrame then builds a batch of
 * objects per frame until activation is allowed. Both leave the result in ready_ and call
 * PostSwap, whose callback runs Swap. At most one background load is pending at a time.
 */
#include "platform/assets/SceneLoadModule.h"

#include <chrono>
#include <climits>
#include <future>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "platform/assets/JsonFile.h"
#include "platform/assets/SceneLoader.h"
#include "platform/assets/TreeLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Threads.h"

namespace platform {
namespace {

// Share of progress for parsing the file; building the objects takes it to kBuilt.
constexpr float kParsed = 0.1f;
constexpr float kBuilt = 0.9f;

}  // namespace

struct SceneLoadModule::Background {
  std::shared_ptr<AsyncOperation> op;
  std::string file;
  std::string name;
  int index = -1;
  std::future<Result<nlohmann::json>> parse;
  // Null until the parse has been collected, which is how BeginFrame tells parsing from building.
  std::unique_ptr<TreeLoader> loader;
};

SceneLoadModule::SceneLoadModule(World& world) : world_(world) {}

SceneLoadModule::~SceneLoadModule() = default;  // a running parse is waited for by its future

Result<void> SceneLoadModule::LoadNow(const std::filesystem::path& file, std::string name, int index) {
  Result<nlohmann::json> document = JsonFile::Read(file);
  if (!document) {
    Log::Error(document.error().Text());
    return document.error();
  }
  TreeLoader loader(world_, JsonFile::DisplayName(file), std::move(document).value(), TreeLoader::Mode::Scene);
  // The steps must run in this order, and the first failure skips the rest; INT_MAX lets one Step
  // build the whole tree.
  if (!(loader.Begin() && loader.Step(INT_MAX) && loader.Finish())) {
    Log::Error(loader.error().Text());
    return loader.error();
  }
  // Comes after the build, so a LoadNow that fails leaves a pending load untouched. It also has to
  // precede the next line, which fills ready_ and moves name away.
  Cancel("replaced by LoadScene(\"" + name + "\")");
  ready_ = Ready{loader.Release(), std::move(name), index, nullptr};
  PostSwap();
  return {};
}

std::shared_ptr<AsyncOperation> SceneLoadModule::LoadAsync(const std::filesystem::path& file, std::string name,
                                                           int index) {
  if (background_ || ready_)
    return Failed(
        Error{"", "SceneLoader", "", "cannot start loading \"" + name + "\" while another scene load is pending"});
  auto op = std::make_shared<AsyncOperation>();
  background_ = std::make_unique<Background>();
  background_->op = op;
  background_->file = JsonFile::DisplayName(file);
  background_->name = std::move(name);
  background_->index = index;
  // Parsing only: the worker touches no world state.
  // Without threads (the web build) the parse is deferred to the first frame that polls it.
  background_->parse =
      std::async(kHasThreads ? std::launch::async : std::launch::deferred, [file] { return JsonFile::Read(file); });
  return op;
}

std::shared_ptr<AsyncOperation> SceneLoadModule::Failed(const Error& error) {
  Log::Error(error.Text());
  auto op = std::make_shared<AsyncOperation>();
  // The operation is already over when the caller gets it, so a listener added afterwards is not
  // called; check isDone() first.
  op->Complete(error.Text());
  return op;
}

void SceneLoadModule::BeginFrame() {
  if (!background_) return;
  Background& b = *background_;
  if (!b.loader) {
    const std::future_status status = b.parse.wait_for(std::chrono::seconds(0));
    // A deferred parse never turns ready by itself, so it is let through and get() below runs it
    // on this thread.
    if (status != std::future_status::ready && status != std::future_status::deferred) return;
    Result<nlohmann::json> parsed = b.parse.get();
    if (!parsed) return FinishBackground(parsed.error());
    b.loader = std::make_unique<TreeLoader>(world_, b.file, std::move(parsed).value(), TreeLoader::Mode::Scene);
    if (!b.loader->Begin()) return FinishBackground(b.loader->error());
    b.op->SetProgress(kParsed);
  }
  if (!b.loader->built()) {
    if (!b.loader->Step(SceneLoader::objectsPerFrame())) return FinishBackground(b.loader->error());
    // With half the objects built this gives 0.1 + 0.8 * 0.5 = 0.5.
    b.op->SetProgress(kParsed + (kBuilt - kParsed) * b.loader->progress());
    if (!b.loader->built()) return;
    if (!b.loader->Finish()) return FinishBackground(b.loader->error());
    b.op->SetProgress(kBuilt);
  }
  // A scene held back returns here each frame, skipping both stages above, until the flag is set.
  if (!b.op->allowSceneActivation) return;
  // Everything needed is moved out of b first, as the reset below destroys it.
  ready_ = Ready{b.loader->Release(), std::move(b.name), b.index, b.op};
  background_.reset();
  PostSwap();
}

void SceneLoadModule::FinishBackground(Error error) {
  std::shared_ptr<AsyncOperation> op = background_->op;
  // Cleared before Complete, so a completed listener can start another load without being told one
  // is pending.
  background_.reset();
  Log::Error(error.Text());
  op->Complete(error.Text());
}

void SceneLoadModule::Cancel(const std::string& why) {
  std::shared_ptr<AsyncOperation> op;
  if (background_) {
    op = background_->op;
    background_.reset();
  }
  if (ready_) {
    // Null when the waiting scene came from LoadNow, which has no operation to notify.
    if (ready_->op) op = ready_->op;
    if (GameObject* scene = ready_->scene.get()) world_.DestroyImmediate(scene);
    ready_.reset();
  }
  if (op) {
    Log::Warning("SceneLoader: background load cancelled: " + why);
    op->Complete("cancelled: " + why);
  }
}

void SceneLoadModule::PostSwap() {
  // If LoadNow runs twice in a frame, the second cancels the first scene and the callback already
  // queued swaps in the second.
  if (swapPosted_) return;
  swapPosted_ = true;
  world_.PostEndOfFrame([this] {
    // Reset before Swap, so a load started by code that Swap runs can post its own callback.
    swapPosted_ = false;
    Swap();
  });
}

void SceneLoadModule::Swap() {
  // Cancel may have emptied ready_ after the callback was queued.
  if (!ready_) return;
  Ready r = std::move(*ready_);
  // Emptied before any scene code runs, so an Awake or a listener can request the next load.
  ready_.reset();
  GameObject* scene = r.scene.get();
  if (!scene) {
    const std::string error = "SceneLoader: scene \"" + r.name + "\" was destroyed before it could be activated";
    Log::Error(error);
    if (r.op) r.op->Complete(error);
    return;
  }
  world_.ClearScene();
  // Every root joins the scene asleep first, so the first Awake already sees all of them in roots().
  std::vector<std::pair<Ref<GameObject>, bool>> roots;
  // Collected before the loop below, since reparenting changes children(). The active flag is
  // saved because every root is about to be switched off.
  for (Transform* t : scene->transform().children()) roots.emplace_back(&t->gameObject(), t->gameObject().activeSelf());
  for (auto& [go, active] : roots) {
    go->SetActive(false);
    go->transform().SetParent(nullptr, false);
  }
  world_.DestroyImmediate(scene);
  // Set before the roots wake, so their Awake reads the new scene's name and index.
  world_.activeSceneName = r.name;
  world_.activeSceneIndex = r.index;
  for (auto& [go, active] : roots)
    if (active && go) go->SetActive(true);
  SceneLoader::sceneLoaded.Invoke(SceneInfo{&world_, r.name, r.index});
  if (r.op) r.op->Complete("");
}

}  // namespace platform
