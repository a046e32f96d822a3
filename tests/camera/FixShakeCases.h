/*
 * Checks that FixShake switches a body's interpolation off for a single physics step and leaves an
 * anchor without a body alone. The template takes the anchor type, so the hood and wheel suites
 * can share one set of cases. Each case builds its own world, so no state passes between them.
 */
#pragma once

#include <gtest/gtest.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"

// FixShake on a view anchor (hood or wheel): interpolation off for one physics step, then on again.
template <class Anchor>
void ExpectFixShakeTogglesInterpolation() {
  struct Case {
    const char* reason;
    bool body;
  };
  const Case cases[] = {{"with a body on the anchor", true}, {"without a body nothing happens", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    platform::World world;
    world.Module<platform::PhysicsWorld>();
    platform::GameObject* go = world.CreateObject("Anchor");
    platform::RigidBody* body = nullptr;
    if (c.body) {
      body = go->AddComponent<platform::RigidBody>();
      body->SetKinematic(true);
      body->interpolate = true;
    }
    auto* anchor = go->AddComponent<Anchor>();
    anchor->FixShake();
    if (!body) {
      // There is nothing to compare here: the case passes if FixShake and the following steps run
      // without a body.
      world.RunFrames(3, 0.02f);
      continue;
    }
    EXPECT_TRUE(body->interpolate) << "nothing changes before the next physics step";
    world.RunFrames(1, 0.02f);  // one physics step per frame
    EXPECT_FALSE(body->interpolate);
    world.RunFrames(1, 0.02f);
    EXPECT_TRUE(body->interpolate);
  }
}
