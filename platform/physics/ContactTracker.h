#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collision.h"
#include "platform/scene/Component.h"

class btDispatcher;

namespace platform {

class Collider;
class GameObject;

/// Turns Bullet's contact manifolds into enter/stay/exit callbacks per collider pair. Gather runs
/// right after the tick and only records; Deliver calls the components afterwards, re-checking that
/// both colliders still exist and are simulated before each call, since callbacks may destroy or
/// disable anything. Used by PhysicsWorld only.
class ContactTracker {
 public:
  ContactTracker();
  /// Reads the manifolds after a tick: the pairs touching now, compared with the last tick's.
  void Gather(btDispatcher& dispatcher);
  /// Calls OnCollision*/OnTrigger* for what Gather found and for exits owed by removed colliders.
  void Deliver();
  /// A collider leaves the simulation: each pair it was in ends. The other side hears the exit now
  /// (while this collider still exists); this side hears it at the next delivery if both still exist.
  void Forget(Collider& collider);

 private:
  enum class Phase { Enter, Stay, Exit };
  struct Point {
    uint64_t a, b;  // collider serials, a < b
    Collider* ca;
    Collider* cb;
    Vec3 point;
    Vec3 normal;  // from b towards a
    float separation;
    float impulse;  // N·s along normal, applied to a
    bool trigger;
  };
  struct Pair {
    uint64_t a, b;
    Collider* ca;
    Collider* cb;
    bool trigger;
    int first, count;       // range in points_
    Vec3 relativeVelocity;  // b's body minus a's body, before the tick
  };
  struct Event {
    Phase phase;
    bool trigger;
    Ref<Collider> a, b;
    int first, count;
    Vec3 relativeVelocity;
  };
  struct LateExit {
    bool trigger;
    Ref<Collider> receiver, other;
  };

  void SendTrigger(Phase phase, Collider& receiver, Collider& other);
  void SendCollision(Phase phase, Collider& receiver, Collider& other, const Vec3& relativeVelocity, int first,
                     int count, bool receiverIsA);
  template <class Fn>
  void ForEachReceiver(Collider& receiver, uint32_t hook, Fn&& fn);
  static bool Alive(const Ref<Collider>& c);

  std::vector<Point> points_;
  std::vector<Pair> current_;
  std::vector<Pair> previous_;
  std::vector<Event> events_;
  std::vector<LateExit> lateExits_;
  std::vector<LateExit> lateDelivering_;
  std::vector<LateExit> forgetting_;  // receiver: the pair's other side; other: the collider leaving
  Collision scratch_;
};

}  // namespace platform
