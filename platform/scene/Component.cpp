/*
 * Links a component to its owner's world, which runs its coroutines and timers with the component
 * passed as their owner. SetEnabled and isActiveAndEnabled cope with a null owner_; calls that go
 * through transform() or world() need it set first.
 */
#include "platform/scene/Component.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform {

// owner_, the lifecycle flags and slots_ keep their defaults, so a clone starts unattached, with
// no hook marked as run.
Component::Component(const Component& other)
    : Object(other),
      enabled_(other.enabled_),
      hooks_(other.hooks_),
      typeName_(other.typeName_),
      cloner_(other.cloner_) {}

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the world is told, so code it runs sees the new state.
  enabled_ = enabled;
  if (owner_) owner_->world().OnComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

RoutineId Component::StartCoroutine(Routine routine) { return world().StartRoutine(*this, std::move(routine)); }
void Component::StopCoroutine(RoutineId id) { world().StopRoutine(id); }
void Component::StopAllCoroutines() { world().StopRoutines(this); }

void Component::Invoke(std::function<void()> fn, float delay) { world().AddTimer(*this, std::move(fn), delay, 0.0f); }
void Component::InvokeRepeating(std::function<void()> fn, float delay, float rate) {
  world().AddTimer(*this, std::move(fn), delay, rate);
}
void Component::CancelInvoke() { world().CancelTimers(this); }

}  // namespace platform
