/*
 * Works out a scene object's template status, effective active state and path by walking its
 * transforms up to the root, and tells the world when a component is added or the effective active
 * state changes.
 */
#include "platform/scene/GameObject.h"

#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace platform {

GameObject::GameObject(World* world, std::string name_) : name(std::move(name_)), world_(world), transform_(this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Warning("Layer " + std::to_string(layer) + " of '" + name + "' is outside 0-31; keeping layer " +
                 std::to_string(layer_) + ".");
    return;
  }
  layer_ = layer;
}

bool GameObject::isTemplate() const {
  const Transform* t = &transform_;
  while (t->parent()) t = t->parent();
  return t->gameObject().template_;
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    const GameObject& g = t->gameObject();
    if (!g.activeSelf_ || g.template_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  const bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  // Only a change of the effective state is reported. Under an inactive parent both reads give
  // false, so the flag flips and the world hears nothing.
  if (wasActive != activeInHierarchy()) world_->OnActiveChanged(*this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->owner_ = this;
  components_.push_back(std::move(component));
  // By now the owner is set and the component is listed, so code run from this call can already
  // find it.
  world_->OnComponentAdded(*c);
  return c;
}

std::string GameObject::path() const {
  std::string out = name;
  for (const Transform* t = transform().parent(); t; t = t->parent()) out = t->gameObject().name + "/" + out;
  return out;
}

}  // namespace platform
