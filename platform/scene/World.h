#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Routine.h"

namespace platform {

/// An engine service stepped by the frame loop (input, physics, rendering, audio). Hooks run in the
/// order modules were added.
class WorldModule {
 public:
  virtual ~WorldModule() = default;
  /// Start of the frame: poll devices, update axes.
  virtual void BeginFrame() {}
  /// One physics step of `dt` seconds, after every FixedUpdate: step the world, deliver contacts.
  virtual void PhysicsStep(float dt) { (void)dt; }
  /// After LateUpdate: draw.
  virtual void Render() {}
  /// Last thing in the frame, after deferred destroys: audio listener and sources.
  virtual void EndFrame() {}
};

/// What the last frame did, for the developer overlay and benchmarks.
struct FrameStats {
  int physicsSteps = 0;
  int updates = 0;
  int lateUpdates = 0;
  int fixedUpdates = 0;
  double physicsSeconds = 0.0;  // wall time spent in physics steps
  double frameSeconds = 0.0;    // wall time of the whole frame
};

/// Owns every scene object, template and module, and runs the frame loop:
///   1. posted actions, modules' BeginFrame
///   2. pending Starts; physics steps from the scaled-time accumulator (each: FixedUpdate, modules'
///      PhysicsStep, routines waiting for the physics step), at most Time::maxStepsPerFrame()
///   3. pending Starts; Update; routines waiting for seconds / next frame / a condition; timers
///   4. LateUpdate
///   5. modules' Render
///   6. routines waiting for the end of the frame, end-of-frame actions, delayed and deferred
///      destroys, modules' EndFrame
/// Everything runs on the thread that calls Frame(); PostFromAnyThread is the only door in from others.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The world most recently created and still alive, for static facades that have no object to ask.
  static World* Active();

  /// State of type T that belongs to this world: made on first use, destroyed with the world. Static
  /// facades keep what they hold here, so nothing of one world leaks into the next.
  template <class T>
  T& Local();
  /// Local<T>() of the active world; without one, a process-wide stand-in.
  template <class T>
  static T& ActiveLocal();

  // ---- objects ----
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  /// A template root: kept outside the scene, never updated, cloned by Instantiate.
  GameObject* CreateTemplate(std::string name);
  /// Deep copy of `original` and its children; references inside the copied tree point into the copy.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
  /// Destroys a GameObject (with its children) or a Component at the end of this frame, or after
  /// `delay` seconds of game time.
  void Destroy(Object* object, float delay = 0.0f);
  /// Destroys at once. Not from inside the object's own hooks.
  void DestroyImmediate(Object* object);
  /// Keeps a root object (and its children) across ClearScene / scene loads.
  void DontDestroyOnLoad(GameObject* object);
  /// Destroys every scene root not kept across loads, now. Templates survive.
  void ClearScene();

  /// Scene roots in order (templates excluded).
  const std::vector<Transform*>& roots() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }

  /// Active object by name, or by path from a root ("Car/Body/COM").
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  /// First component of type T in the scene, in hierarchy order.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

  std::string activeSceneName;
  int activeSceneIndex = -1;

  // ---- modules ----
  template <class T>
  T* GetModule() const;
  /// The module of type T, created (T(World&)) on first use.
  template <class T>
  T& Module();

  // ---- frame loop ----
  /// Runs one frame of `deltaTime` unscaled seconds.
  void Frame(float deltaTime);
  /// Headless: n frames of a fixed length.
  void RunFrames(int frames, float deltaTime);
  /// Headless: frames of a fixed length until `seconds` of unscaled time have passed.
  void RunFor(float seconds, float deltaTime);
  /// Frames per second the windowed loop aims for; <= 0 runs as fast as the display allows.
  int targetFrameRate = 60;
  const FrameStats& stats() const { return stats_; }

  /// Runs fn at the end of the current frame (scene switches, anything that must not happen mid-update).
  void PostEndOfFrame(std::function<void()> fn);
  /// Thread-safe: runs fn on the main loop at the start of the next frame.
  void PostFromAnyThread(std::function<void()> fn);

  // ---- used by Component / GameObject ----
  RoutineId StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineId id);
  void StopRoutines(const void* owner);
  void AddTimer(Component& owner, std::function<void()> fn, float delay, float interval);
  void CancelTimers(const void* owner);
  void OnComponentAdded(Component& c);
  void OnComponentEnabledChanged(Component& c);
  void OnActiveChanged(GameObject& go);
  void OnParentChanged(Transform& t, Transform* oldParent);

 private:
  friend class GameObject;
  struct Timer {
    uint64_t id;
    const void* owner;
    std::shared_ptr<ObjectHandle> ownerHandle;
    std::function<void()> fn;
    double next;
    float interval;
    bool live;
  };
  struct DelayedDestroy {
    std::shared_ptr<ObjectHandle> target;
    double at;
  };
  enum List { kUpdate = 0, kLate = 1, kFixed = 2 };

  GameObject* NewObject(std::string name);
  void ActivateComponent(Component& c);
  void DeactivateComponent(Component& c);
  std::vector<const GameObject*>& TreeOrder(GameObject& root);
  void ActivateTree(GameObject& go);
  void DeactivateTree(GameObject& go);
  void Register(Component& c);
  void Unregister(Component& c);
  void CompactLists();
  void RunPendingStarts();
  void Dispatch(List which, void (Component::*hook)(), int& count);
  void DestroyObjectNow(GameObject& go);
  void DestroyComponentNow(Component& c);
  void ReleaseObject(GameObject& go);
  void ResumeRoutines(WaitKind kind);
  void SweepRoutines();
  void RunTimers();
  void ProcessDestroys();

  std::vector<std::unique_ptr<GameObject>> objects_;  // every object, order not meaningful
  std::vector<Transform*> roots_;
  std::vector<Transform*> templateRoots_;
  std::vector<Component*> lists_[3];
  bool listHoles_ = false;
  std::vector<std::shared_ptr<ObjectHandle>> pendingStart_;
  std::vector<std::shared_ptr<ObjectHandle>> deferredDestroy_;
  std::vector<DelayedDestroy> delayedDestroy_;
  std::vector<std::function<void()>> endOfFrame_;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;

  std::vector<std::unique_ptr<RoutineRecord>> routines_;
  std::vector<std::unique_ptr<RoutineRecord>> spareRecords_;  // finished ones, reused by the next start
  RoutineRecord* running_ = nullptr;
  int routineDepth_ = 0;
  RoutineId nextRoutineId_ = 0;
  std::vector<Timer> timers_;
  uint64_t nextTimerId_ = 0;

  std::vector<std::unique_ptr<WorldModule>> modules_;
  std::unordered_map<std::type_index, WorldModule*> moduleByType_;

  std::deque<std::vector<const GameObject*>> treeOrders_;  // deque: deeper levels never move shallower ones
  size_t treeDepth_ = 0;
  double accumulator_ = 0.0;
  Time::State time_;  // the clock Time's accessors read while this world is active
  FrameStats stats_;
  World* previousActive_ = nullptr;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  for (Transform* r : roots_)
    if (includeInactive || r->gameObject().activeSelf())
      if (T* c = r->gameObject().GetComponentInChildren<T>(includeInactive)) return c;
  return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (Transform* r : roots_) {
    if (!includeInactive && !r->gameObject().activeSelf()) continue;
    for (T* c : r->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
  }
  return out;
}

template <class T>
struct WorldLocal final : WorldModule {
  explicit WorldLocal(World&) {}
  T value{};
};

template <class T>
T& World::Local() {
  return Module<WorldLocal<T>>().value;
}

template <class T>
T& World::ActiveLocal() {
  if (World* w = Active()) return w->Local<T>();
  static T standIn{};
  return standIn;
}

template <class T>
T* World::GetModule() const {
  auto it = moduleByType_.find(std::type_index(typeid(T)));
  return it == moduleByType_.end() ? nullptr : static_cast<T*>(it->second);
}

template <class T>
T& World::Module() {
  if (T* m = GetModule<T>()) return *m;
  auto owned = std::make_unique<T>(*this);
  T* raw = owned.get();
  modules_.push_back(std::move(owned));
  moduleByType_[std::type_index(typeid(T))] = raw;
  return *raw;
}

}  // namespace platform
