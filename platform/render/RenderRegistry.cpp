/*
 * Holds the lists of live scene objects that the renderer walks, as raw pointers it does not own,
 * so each object must be removed before it dies. Renderers are removed in constant time through a
 * slot that stores their index, at the cost of order; the other lists are searched and keep
 * theirs.
 */
#include "platform/render/RenderRegistry.h"

#include <algorithm>

namespace platform {
namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void RemoveKeepingOrder(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

}  // namespace

void RenderRegistry::Add(Camera& c) {
  AddOnce(cameras_, &c);
  // Goes up even when the camera was already listed, so a reader may refresh needlessly but cannot
  // miss a change.
  ++camerasVersion_;
}

void RenderRegistry::Remove(Camera& c) {
  RemoveKeepingOrder(cameras_, &c);
  ++camerasVersion_;
}

void RenderRegistry::Add(Renderer& r, Slot& slot) {
  // A non-negative index means already listed, which makes a second Add harmless.
  if (slot.index >= 0) return;
  slot.index = static_cast<int>(renderers_.size());
  renderers_.push_back(&r);
  rendererSlots_.push_back(&slot);
}

void RenderRegistry::Remove(Renderer& r, Slot& slot) {
  const int i = slot.index;
  if (i < 0 || i >= static_cast<int>(renderers_.size()) || renderers_[static_cast<size_t>(i)] != &r) return;
  // Fills the gap with the last entry and corrects that entry's index through its slot pointer:
  // removing 1 of 0..3 moves 3 to 1. Both vectors must change together.
  renderers_[static_cast<size_t>(i)] = renderers_.back();
  rendererSlots_[static_cast<size_t>(i)] = rendererSlots_.back();
  rendererSlots_[static_cast<size_t>(i)]->index = i;
  renderers_.pop_back();
  rendererSlots_.pop_back();
  // Must come last: when r is itself the final entry, the index fix above has just written i into
  // this same slot.
  slot.index = -1;
}

void RenderRegistry::Add(Light& l) { AddOnce(lights_, &l); }
void RenderRegistry::Remove(Light& l) { RemoveKeepingOrder(lights_, &l); }
void RenderRegistry::Add(LensFlare& f) { AddOnce(flares_, &f); }
void RenderRegistry::Remove(LensFlare& f) { RemoveKeepingOrder(flares_, &f); }
void RenderRegistry::Add(Projector& p) { AddOnce(projectors_, &p); }
void RenderRegistry::Remove(Projector& p) { RemoveKeepingOrder(projectors_, &p); }

}  // namespace platform
