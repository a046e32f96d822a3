#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace platform {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
struct PointerEventData;

/// Stamps a freshly built component with its type's hook mask, cloner and name (defined below).
template <class T>
void PrepareComponent(T& c, const char* typeName = nullptr);

/// Which lifecycle hooks a component type overrides; the world dispatches only those.
enum Hook : uint32_t {
  kHookAwake = 1u << 0,
  kHookOnEnable = 1u << 1,
  kHookStart = 1u << 2,
  kHookUpdate = 1u << 3,
  kHookLateUpdate = 1u << 4,
  kHookFixedUpdate = 1u << 5,
  kHookOnDisable = 1u << 6,
  kHookOnDestroy = 1u << 7,
  kHookCollisionEnter = 1u << 8,
  kHookCollisionStay = 1u << 9,
  kHookCollisionExit = 1u << 10,
  kHookTriggerEnter = 1u << 11,
  kHookTriggerStay = 1u << 12,
  kHookTriggerExit = 1u << 13,
  kHookPointerDown = 1u << 14,
  kHookPointerUp = 1u << 15,
  kHookPointerClick = 1u << 16,
  kHookDrag = 1u << 17,
  kHookPointerEnter = 1u << 18,
  kHookPointerExit = 1u << 19,
  kHookBeginDrag = 1u << 20,
  kHookEndDrag = 1u << 21,
};

/// Base of every behaviour. A component lives exactly as long as its scene object (or until destroyed).
///
/// Order of hooks: Awake and OnEnable when created on an active object (or when it first becomes
/// active), Start before the first physics or frame step after that, then every physics step
/// FixedUpdate, every frame Update and LateUpdate; OnDisable when disabled or deactivated; OnDestroy
/// when destroyed (after OnDisable).
class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  /// Enabling on an active object calls OnEnable (and Awake/Start as due); disabling calls OnDisable.
  void SetEnabled(bool enabled);
  /// enabled and the object is active in the hierarchy.
  bool isActiveAndEnabled() const;

  uint32_t hooks() const { return hooks_; }
  bool HasHook(Hook h) const { return (hooks_ & h) != 0; }

  // ---- lifecycle hooks ----
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // ---- physics callbacks (delivered after the world step) ----
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

  // ---- pointer events (UI) ----
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
  virtual void OnPointerEnter(const PointerEventData&) {}
  virtual void OnPointerExit(const PointerEventData&) {}

  // ---- routines and timers (owned by this component, ended with it) ----
  /// Runs the routine at once up to its first wait. Id 0 means it finished without waiting.
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();
  /// Calls fn after `delay` seconds of game time.
  void Invoke(std::function<void()> fn, float delay);
  /// Calls fn after `delay`, then every `rate` seconds.
  void InvokeRepeating(std::function<void()> fn, float delay, float rate);
  void CancelInvoke();

  // ---- shortcuts to the owner's queries ----
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  /// Copies this component for Instantiate; nullptr for types that cannot be copied.
  std::unique_ptr<Component> Clone() const { return cloner_ ? cloner_(*this) : nullptr; }
  /// Name of the concrete type as registered (the type's C++ name otherwise).
  const char* typeName() const { return typeName_; }

 private:
  friend class GameObject;
  friend class World;
  template <class T>
  friend void PrepareComponent(T& c, const char* typeName);

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable has run without a matching OnDisable
  bool destroying_ = false;
  uint32_t hooks_ = 0;
  const char* typeName_ = "Component";
  std::unique_ptr<Component> (*cloner_)(const Component&) = nullptr;
  int slots_[3] = {-1, -1, -1};  // positions in the world's Update / LateUpdate / FixedUpdate lists
};

/// Hook mask of a component type, from which hooks it (or a base below Component) overrides.
template <class F>
using ComponentMember = F Component::*;

template <class T>
constexpr uint32_t HookMaskOf() {
  uint32_t m = 0;
#define CITYDRIVE_HOOK(fn, bit, sig) \
  if constexpr (!std::is_same_v<decltype(&T::fn), ComponentMember<sig>>) m |= bit;
  CITYDRIVE_HOOK(Awake, kHookAwake, void())
  CITYDRIVE_HOOK(OnEnable, kHookOnEnable, void())
  CITYDRIVE_HOOK(Start, kHookStart, void())
  CITYDRIVE_HOOK(Update, kHookUpdate, void())
  CITYDRIVE_HOOK(LateUpdate, kHookLateUpdate, void())
  CITYDRIVE_HOOK(FixedUpdate, kHookFixedUpdate, void())
  CITYDRIVE_HOOK(OnDisable, kHookOnDisable, void())
  CITYDRIVE_HOOK(OnDestroy, kHookOnDestroy, void())
  CITYDRIVE_HOOK(OnCollisionEnter, kHookCollisionEnter, void(const Collision&))
  CITYDRIVE_HOOK(OnCollisionStay, kHookCollisionStay, void(const Collision&))
  CITYDRIVE_HOOK(OnCollisionExit, kHookCollisionExit, void(const Collision&))
  CITYDRIVE_HOOK(OnTriggerEnter, kHookTriggerEnter, void(Collider&))
  CITYDRIVE_HOOK(OnTriggerStay, kHookTriggerStay, void(Collider&))
  CITYDRIVE_HOOK(OnTriggerExit, kHookTriggerExit, void(Collider&))
  CITYDRIVE_HOOK(OnPointerDown, kHookPointerDown, void(const PointerEventData&))
  CITYDRIVE_HOOK(OnPointerUp, kHookPointerUp, void(const PointerEventData&))
  CITYDRIVE_HOOK(OnPointerClick, kHookPointerClick, void(const PointerEventData&))
  CITYDRIVE_HOOK(OnBeginDrag, kHookBeginDrag, void(const PointerEventData&))
  CITYDRIVE_HOOK(OnDrag, kHookDrag, void(const PointerEventData&))
  CITYDRIVE_HOOK(OnEndDrag, kHookEndDrag, void(const PointerEventData&))
  CITYDRIVE_HOOK(OnPointerEnter, kHookPointerEnter, void(const PointerEventData&))
  CITYDRIVE_HOOK(OnPointerExit, kHookPointerExit, void(const PointerEventData&))
#undef CITYDRIVE_HOOK
  return m;
}

template <class T>
std::unique_ptr<Component> CloneComponent(const Component& c) {
  if constexpr (std::is_copy_constructible_v<T>) {
    return std::make_unique<T>(static_cast<const T&>(c));
  } else {
    (void)c;
    return nullptr;
  }
}

template <class T>
void PrepareComponent(T& c, const char* typeName) {
  c.hooks_ = HookMaskOf<T>();
  c.cloner_ = &CloneComponent<T>;
  c.typeName_ = typeName ? typeName : typeid(T).name();
}

}  // namespace platform
