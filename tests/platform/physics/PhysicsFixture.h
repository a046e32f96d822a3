#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"

namespace platform::test {

/// A world with physics, a few builders and a clock in physics steps (0.02 s each).
class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  World world;
  PhysicsWorld& physics = world.Module<PhysicsWorld>();

  /// Static slab whose top face is at height `top`.
  GameObject* Ground(float top = 0.0f, float half = 50.0f) {
    GameObject* g = world.CreateObject("Ground");
    g->transform().SetPosition(Vec3(0, top - 0.5f, 0));
    g->AddComponent<BoxCollider>()->size = Vec3(2 * half, 1, 2 * half);
    return g;
  }

  /// Dynamic box of the given size and mass.
  GameObject* Box(const Vec3& pos, const Vec3& size = Vec3(1), float mass = 1.0f, const std::string& name = "Box") {
    GameObject* g = world.CreateObject(name);
    g->transform().SetPosition(pos);
    g->AddComponent<BoxCollider>()->size = size;
    g->AddComponent<RigidBody>()->SetMass(mass);
    return g;
  }

  GameObject* Ball(const Vec3& pos, float radius = 0.5f, float mass = 1.0f, const std::string& name = "Ball") {
    GameObject* g = world.CreateObject(name);
    g->transform().SetPosition(pos);
    g->AddComponent<SphereCollider>()->radius = radius;
    g->AddComponent<RigidBody>()->SetMass(mass);
    return g;
  }

  /// Runs whole physics steps: one frame per step.
  void Steps(int n) { world.RunFrames(n, kStep); }
  void Seconds(float s) { world.RunFor(s, 1.0f / 60.0f); }
};

/// Records every contact and trigger callback its object receives, in order.
class ContactLog : public Component {
 public:
  struct Entry {
    std::string what;   // "collision-enter", "trigger-exit", ...
    std::string other;  // the other collider's object name
    Collision collision;
  };
  std::vector<Entry> entries;

  int Count(const std::string& what) const {
    int n = 0;
    for (const Entry& e : entries) n += e.what == what;
    return n;
  }
  const Entry* First(const std::string& what) const {
    for (const Entry& e : entries)
      if (e.what == what) return &e;
    return nullptr;
  }

  void OnCollisionEnter(const Collision& c) override { Add("collision-enter", c); }
  void OnCollisionStay(const Collision& c) override { Add("collision-stay", c); }
  void OnCollisionExit(const Collision& c) override { Add("collision-exit", c); }
  void OnTriggerEnter(Collider& o) override { entries.push_back({"trigger-enter", o.gameObject().name, {}}); }
  void OnTriggerStay(Collider& o) override { entries.push_back({"trigger-stay", o.gameObject().name, {}}); }
  void OnTriggerExit(Collider& o) override { entries.push_back({"trigger-exit", o.gameObject().name, {}}); }

 private:
  void Add(const char* what, const Collision& c) { entries.push_back({what, c.gameObject->name, c}); }
};

}  // namespace platform::test
