#include "platform/physics/ContactTracker.h"

#include <algorithm>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/GameObject.h"

namespace platform {

// Room for a busy street up front (a hundred cars on the road, some touching): growing these lists
// later allocates inside a physics step, the first time traffic is that busy.
ContactTracker::ContactTracker() {
  points_.reserve(1024);
  current_.reserve(256);
  previous_.reserve(256);
  events_.reserve(256);
  lateExits_.reserve(64);
  lateDelivering_.reserve(64);
  forgetting_.reserve(64);
}
namespace {

// A solid contact counts while the surfaces are within this many metres or the solver pushed on it,
// so a body resting with Bullet's slight hover does not flicker between enter and exit.
constexpr float kTouchDistance = 0.01f;

bool ByPair(uint64_t a0, uint64_t b0, uint64_t a1, uint64_t b1) { return a0 != a1 ? a0 < a1 : b0 < b1; }

}  // namespace

bool ContactTracker::Alive(const Ref<Collider>& c) {
  Collider* p = c.get();
  return p && p->physics_ != nullptr;
}

void ContactTracker::Gather(btDispatcher& dispatcher) {
  points_.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const int n = manifold->getNumContacts();
    if (n == 0) continue;
    const btCollisionObject* o0 = manifold->getBody0();
    const btCollisionObject* o1 = manifold->getBody1();
    const bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& pt = manifold->getContactPoint(j);
      const float d = pt.getDistance();
      if (trigger ? d > 0.0f : (d > kTouchDistance && pt.getAppliedImpulse() <= 0.0f)) continue;
      Collider* c0 = PhysicsWorld::ColliderAt(o0, pt.m_index0);
      Collider* c1 = PhysicsWorld::ColliderAt(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      Point p;
      const Vec3 n01 = ToVec3(pt.m_normalWorldOnB);  // from body 1 towards body 0
      const bool zeroFirst = c0->serial_ < c1->serial_;
      p.ca = zeroFirst ? c0 : c1;
      p.cb = zeroFirst ? c1 : c0;
      p.a = p.ca->serial_;
      p.b = p.cb->serial_;
      p.normal = zeroFirst ? n01 : -n01;
      p.point = (ToVec3(pt.getPositionWorldOnA()) + ToVec3(pt.getPositionWorldOnB())) * 0.5f;
      p.separation = d;
      p.impulse = trigger ? 0.0f : pt.getAppliedImpulse();
      p.trigger = trigger;
      points_.push_back(p);
    }
  }
  std::sort(points_.begin(), points_.end(), [](const Point& x, const Point& y) { return ByPair(x.a, x.b, y.a, y.b); });

  current_.clear();
  for (size_t i = 0; i < points_.size();) {
    size_t j = i;
    bool trigger = false;
    while (j < points_.size() && points_[j].a == points_[i].a && points_[j].b == points_[i].b) {
      trigger = trigger || points_[j].trigger;
      ++j;
    }
    const Point& p = points_[i];
    const RigidBody* ba = p.ca->body_;
    const RigidBody* bb = p.cb->body_;
    const Vec3 va = ba ? ba->preStepVelocity_ : Vec3(0.0f);
    const Vec3 vb = bb ? bb->preStepVelocity_ : Vec3(0.0f);
    current_.push_back({p.a, p.b, p.ca, p.cb, trigger, static_cast<int>(i), static_cast<int>(j - i), vb - va});
    i = j;
  }

  // Both lists are sorted by pair: one merge gives enters, stays and exits.
  events_.clear();
  size_t i = 0, k = 0;
  while (i < current_.size() || k < previous_.size()) {
    const bool takeCurrent = k == previous_.size() || (i < current_.size() && ByPair(current_[i].a, current_[i].b,
                                                                                     previous_[k].a, previous_[k].b));
    const bool same = i < current_.size() && k < previous_.size() && current_[i].a == previous_[k].a &&
                      current_[i].b == previous_[k].b;
    if (same) {
      const Pair& c = current_[i];
      events_.push_back({Phase::Stay, c.trigger, c.ca, c.cb, c.first, c.count, c.relativeVelocity});
      ++i;
      ++k;
    } else if (takeCurrent) {
      const Pair& c = current_[i];
      events_.push_back({Phase::Enter, c.trigger, c.ca, c.cb, c.first, c.count, c.relativeVelocity});
      ++i;
    } else {
      const Pair& p = previous_[k];
      events_.push_back({Phase::Exit, p.trigger, p.ca, p.cb, 0, 0, p.relativeVelocity});
      ++k;
    }
  }
  previous_.swap(current_);
}

void ContactTracker::Deliver() {
  lateDelivering_.clear();
  lateDelivering_.swap(lateExits_);
  for (const LateExit& e : lateDelivering_) {
    Collider* receiver = e.receiver.get();
    Collider* other = e.other.get();
    if (!receiver || !other) continue;
    if (e.trigger)
      SendTrigger(Phase::Exit, *receiver, *other);
    else
      SendCollision(Phase::Exit, *receiver, *other, Vec3(0.0f), 0, 0, true);
  }
  lateDelivering_.clear();

  for (size_t i = 0; i < events_.size(); ++i) {
    const Event e = events_[i];  // a copy: callbacks cannot disturb it
    if (!Alive(e.a) || !Alive(e.b)) continue;
    if (e.trigger) {
      SendTrigger(e.phase, *e.a, *e.b);
      if (Alive(e.a) && Alive(e.b)) SendTrigger(e.phase, *e.b, *e.a);
    } else {
      SendCollision(e.phase, *e.a, *e.b, e.relativeVelocity, e.first, e.count, true);
      if (Alive(e.a) && Alive(e.b)) SendCollision(e.phase, *e.b, *e.a, -e.relativeVelocity, e.first, e.count, false);
    }
  }
  events_.clear();
}

void ContactTracker::Forget(Collider& collider) {
  const uint64_t s = collider.serial_;
  // Removals nested in the exit callbacks below stack their pairs after this call's and drop them
  // again, so this call's range stays put (a copy of the list would allocate at every light change).
  const size_t base = forgetting_.size();
  // The other sides are held by reference: an exit callback may destroy one that is still to hear.
  std::erase_if(previous_, [&](const Pair& p) {
    if (p.a != s && p.b != s) return false;
    forgetting_.push_back({p.trigger, p.a == s ? p.cb : p.ca, &collider});
    return true;
  });
  const size_t end = forgetting_.size();
  for (size_t i = base; i < end; ++i) {
    const LateExit e = forgetting_[i];  // by value: a nested call may grow the list and move it
    Collider* other = e.receiver.get();
    if (!other || !other->physics_ || !e.other) continue;
    lateExits_.push_back({e.trigger, &collider, other});
    if (e.trigger)
      SendTrigger(Phase::Exit, *other, collider);
    else
      SendCollision(Phase::Exit, *other, collider, Vec3(0.0f), 0, 0, true);
  }
  forgetting_.resize(base);
}

template <class Fn>
void ContactTracker::ForEachReceiver(Collider& receiver, uint32_t hook, Fn&& fn) {
  GameObject* objects[2] = {&receiver.gameObject(), nullptr};
  if (receiver.body_ && &receiver.body_->gameObject() != objects[0]) objects[1] = &receiver.body_->gameObject();
  std::shared_ptr<ObjectHandle> handles[2] = {objects[0]->handle(), objects[1] ? objects[1]->handle() : nullptr};
  for (int k = 0; k < 2; ++k) {
    if (!handles[k]) continue;
    for (size_t i = 0; handles[k]->target; ++i) {
      const auto& list = objects[k]->components();
      if (i >= list.size()) break;
      Component* c = list[i].get();
      if ((c->hooks() & hook) == 0 || !c->isActiveAndEnabled()) continue;
      fn(*c);
    }
  }
}

void ContactTracker::SendTrigger(Phase phase, Collider& receiver, Collider& other) {
  const uint32_t hook = phase == Phase::Enter  ? kHookTriggerEnter
                        : phase == Phase::Stay ? kHookTriggerStay
                                               : kHookTriggerExit;
  Ref<Collider> otherRef(other);
  ForEachReceiver(receiver, hook, [&](Component& c) {
    Collider* o = otherRef.get();
    if (!o) return;
    if (phase == Phase::Enter)
      c.OnTriggerEnter(*o);
    else if (phase == Phase::Stay)
      c.OnTriggerStay(*o);
    else
      c.OnTriggerExit(*o);
  });
}

void ContactTracker::SendCollision(Phase phase, Collider& receiver, Collider& other, const Vec3& relativeVelocity,
                                   int first, int count, bool receiverIsA) {
  const uint32_t hook = phase == Phase::Enter  ? kHookCollisionEnter
                        : phase == Phase::Stay ? kHookCollisionStay
                                               : kHookCollisionExit;
  // The exits sent from Forget may nest inside a delivery, so they build their own record.
  Collision local;
  Collision& info = count > 0 ? scratch_ : local;
  info.gameObject = &other.gameObject();
  info.collider = &other;
  info.rigidbody = other.body_;
  info.transform = other.body_ ? &other.body_->transform() : &other.transform();
  info.relativeVelocity = relativeVelocity;
  info.impulse = Vec3(0.0f);
  info.contacts.clear();
  const float sign = receiverIsA ? 1.0f : -1.0f;
  for (int i = first; i < first + count; ++i) {
    const Point& p = points_[static_cast<size_t>(i)];
    info.impulse += p.normal * (p.impulse * sign);
    info.contacts.push_back({p.point, p.normal * sign, p.separation, &receiver, &other});
  }
  Ref<Collider> otherRef(other);
  ForEachReceiver(receiver, hook, [&](Component& c) {
    if (!otherRef) return;
    if (phase == Phase::Enter)
      c.OnCollisionEnter(info);
    else if (phase == Phase::Stay)
      c.OnCollisionStay(info);
    else
      c.OnCollisionExit(info);
  });
}

}  // namespace platform
