/*
 * Drives the damage code with hand-made collisions and checks dents, the collision event, repair,
 * sparks, crash sound and detachable parts. The fixture spawns a vehicle with a sphere as its body
 * and builds a hit on its nose, which the tests pass straight to OnCollision without waiting for a
 * physics contact. Dents are judged by comparing the current mesh with the original vertices the
 * vehicle keeps. Repair and the detachable parts also need world frames, since their work happens
 * as the simulation advances.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "VehicleTestRig.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "vehicle/MainCar.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_Damage.h"
#include "vehicle/MainCar_DetachablePart.h"

using namespace platform;

namespace {

// A vehicle with a dense body mesh (a 1 m sphere, 0.6 m ahead of the root, so its nose is at z = 1.1)
// and a wall to be hit by.
class VehicleDamage : public VehicleWorld {
 protected:
  // Spawning comes before Hit, which puts the wall made here into the collision. The body is added
  // in the callback so that it exists when the vehicle collects its deformable meshes.
  MainCarControllerVV3& Spawn(const Vec3& bodyScale = Vec3(1.0f)) {
    MainCarControllerVV3& car = SpawnVehicle([&](MainCarControllerVV3& v) {
                                  GameObject* body = world.CreateObject("Body", &v.transform());
                                  body->transform().SetLocalPosition(Vec3(0.0f, 0.3f, 0.6f));
                                  body->transform().SetLocalScale(bodyScale);
                                  body->AddComponent<MeshFilter>()->sharedMesh =
                                      Mesh::CreatePrimitive(PrimitiveType::Sphere);
                                }).car();
    wall = world.CreateObject("Wall");
    return car;
  }
  // A hit of the nose at `speed` m/s along -z (the wall pushing back), contact normal `normal`.
  Collision Hit(const MainCarControllerVV3& car, float speed, const Vec3& normal = Vec3(0, 0, -1)) const {
    Collision c;
    c.gameObject = wall;
    c.relativeVelocity = Vec3(0.0f, 0.0f, -speed);
    ContactPoint p;
    // The point is fixed in the vehicle's frame and converted to world space. It is the nose at
    // scale 1 only: with a z scale of 3 the body reaches z = 2.1, so the contact lies inside it.
    p.point = car.transform().TransformPoint(Vec3(0.0f, 0.3f, 1.1f));
    p.normal = normal;
    c.contacts.push_back(p);
    return c;
  }
  // Largest displacement of any body vertex from its undamaged place, in the vehicle's metres.
  static float LargestDent(const MainCarControllerVV3& car) {
    float largest = 0.0f;
    MeshFilter* filter = car.deformableMeshFilters.at(0).get();
    const auto& now = filter->mesh()->vertices();
    const auto& was = car.originalMeshData.at(0).meshVerts;
    // Current and stored vertices match by index. TransformVector applies the body's scale and
    // rotation but no translation, so a shift of 0.1 in mesh units along z counts as 0.3 m on a
    // body scaled by 3.
    for (size_t i = 0; i < now.size(); ++i)
      largest = std::max(largest, Magnitude(filter->transform().TransformVector(now[i] - was[i])));
    return largest;
  }
  GameObject* wall = nullptr;
};

TEST_F(VehicleDamage, FindsBodyMeshesButNotWheelModels) {
  MainCarControllerVV3& car = Spawn();
  ASSERT_EQ(car.deformableMeshFilters.size(), 1u) << "the wheel models carry no mesh here; the body does";
  EXPECT_EQ(car.deformableMeshFilters[0]->gameObject().name, "Body");
  EXPECT_EQ(car.originalMeshData[0].meshVerts.size(), car.deformableMeshFilters[0]->mesh()->vertices().size());
}

TEST_F(VehicleDamage, OnlyCountedImpactsDentAndRaiseTheCollisionEvent) {
  struct Case {
    float speed;
    Vec3 normal;
    bool event, dent;
    const char* why;
  };
  // The dent follows the part of the velocity along the contact normal. For 14 m/s along -z, the
  // normal (0, 1, 0) gives 0 and (0, 0, -1) gives the full 14.
  const Case cases[] = {
      {4.9f, Vec3(0, 0, -1), false, false, "below the threshold of 5: nothing at all"},
      {14.0f, Vec3(0, 1, 0), true, false, "straight from above: v' = 0, an event but no dent"},
      {14.0f, Vec3(0, 0, -1), true, true, "50 km/h square on: a dent"},
  };
  for (const Case& c : cases) {
    MainCarControllerVV3& car = Spawn();
    MainCar::RegisterPlayerVehicle(&car);
    int events = 0;
    auto counter = [&](MainCarControllerVV3*, const Collision&) { ++events; };
    // The event is shared by all vehicles and the listener holds a reference to the local counter,
    // so it is removed before the counter goes out of scope.
    const auto token = MainCarControllerVV3::OnMainCarPlayerCollision.Add(counter);
    const std::vector<Vec3> before = car.deformableMeshFilters[0]->mesh()->vertices();
    MainCar_Damage::OnCollision(car, Hit(car, c.speed, c.normal));
    MainCarControllerVV3::OnMainCarPlayerCollision.Remove(token);
    EXPECT_EQ(events, c.event ? 1 : 0) << c.why;
    EXPECT_EQ(car.deformableMeshFilters[0]->mesh()->vertices() != before, c.dent) << c.why;
    EXPECT_EQ(car.repaired, !c.dent) << c.why;
  }
}

TEST_F(VehicleDamage, OnlyThePlayerVehicleRaisesTheCollisionEvent) {
  MainCarControllerVV3& car = Spawn();
  MainCar::DeRegisterPlayerVehicle();
  int events = 0;
  const auto token =
      MainCarControllerVV3::OnMainCarPlayerCollision.Add([&](MainCarControllerVV3*, const Collision&) { ++events; });
  MainCar_Damage::OnCollision(car, Hit(car, 14.0f));
  MainCarControllerVV3::OnMainCarPlayerCollision.Remove(token);
  EXPECT_EQ(events, 0) << "a traffic or AI car's crash does not shake the player's camera";
  EXPECT_FALSE(car.repaired) << "but it dents";
}

TEST_F(VehicleDamage, DentsStayNearTheContactAndNormalsAndBoundsFollow) {
  MainCarControllerVV3& car = Spawn();
  const Bounds boundsBefore = car.deformableMeshFilters[0]->mesh()->bounds();
  MainCar_Damage::OnCollision(car, Hit(car, 14.0f));
  MeshFilter* filter = car.deformableMeshFilters[0].get();
  const Mesh& mesh = *filter->mesh();
  const auto& was = car.originalMeshData[0].meshVerts;
  const Vec3 contact(0.0f, 0.3f, 1.1f);
  for (size_t i = 0; i < was.size(); ++i) {
    // Original vertices go from mesh space through world space to the vehicle's frame, where the
    // radius and the contact are measured. The small margin leaves out vertices right at the edge,
    // where rounding decides.
    const Vec3 at = car.transform().InverseTransformPoint(filter->transform().TransformPoint(was[i]));
    if (Distance(at, contact) >= car.damageRadius + 1e-3f) {
      EXPECT_EQ(mesh.vertices()[i], was[i]) << "vertex " << i << " is outside the damage radius";
    }
  }
  EXPECT_LT(mesh.bounds().max().z, boundsBefore.max().z - 0.05f) << "the nose is pushed in and the bounds know it";
  std::shared_ptr<Mesh> fresh = std::make_shared<Mesh>(mesh);
  fresh->RecalculateNormals();
  EXPECT_EQ(fresh->normals(), mesh.normals()) << "normals recalculated after the dent";
  EXPECT_NE(Mesh::CreatePrimitive(PrimitiveType::Sphere)->vertices(), mesh.vertices());
  EXPECT_EQ(filter->sharedMesh.get(), &mesh) << "the vehicle dents its own copy";
}

TEST_F(VehicleDamage, NoVertexEverExceedsTheMaximumDamage) {
  struct Case {
    Vec3 scale;
    float maximum;
    const char* why;
  };
  const Case cases[] = {
      {Vec3(1.0f), 0.5f, "the default limit"},
      {Vec3(1.6f, 0.8f, 3.0f), 0.2f, "a scaled body: the limit is in the vehicle's metres"},
  };
  for (const Case& c : cases) {
    MainCarControllerVV3& car = Spawn(c.scale);
    car.maximumDamage = c.maximum;
    // Repeated hits on one spot add up, so the limit has to hold for the total distance from the
    // original place. Both bounds are needed: with a limit of 0.2 the largest dent must end
    // between 0.18 and 0.2, which also rules out a body that hardly dents.
    for (int i = 0; i < 25; ++i) MainCar_Damage::OnCollision(car, Hit(car, 40.0f));
    EXPECT_LE(LargestDent(car), c.maximum + 1e-4f) << c.why;
    EXPECT_GT(LargestDent(car), 0.9f * c.maximum) << c.why << ": 25 hard hits reach the limit";
  }
}

TEST_F(VehicleDamage, RepairClosesTwoFrameTimesPerFrameAndEndsExactly) {
  MainCarControllerVV3& car = Spawn();
  MainCar_Damage::OnCollision(car, Hit(car, 14.0f));
  const float dent = LargestDent(car);
  ASSERT_GT(dent, 0.05f);
  car.repairNow = true;
  world.Frame(1.0f / 60.0f);
  // A frame closes 2 x 1/60 of the remaining distance, so a dent of 0.30 m shrinks to 0.29 m in
  // the first one. The shrinking is geometric: about 13 % would be left after 60 frames.
  EXPECT_NEAR(LargestDent(car), dent * (1.0f - 2.0f / 60.0f), 1e-4f) << "about 3 % of the distance per frame";
  int frames = 1;
  while (car.repairNow && frames < 2000) {
    world.Frame(1.0f / 60.0f);
    ++frames;
  }
  EXPECT_FALSE(car.repairNow);
  EXPECT_TRUE(car.repaired);
  // Exact equality needs a final snap to the stored vertices, since closing a fraction of the
  // distance only comes ever nearer.
  EXPECT_EQ(car.deformableMeshFilters[0]->mesh()->vertices(), car.originalMeshData[0].meshVerts)
      << "every vertex back exactly where it was";
  EXPECT_GT(frames, 60) << "the repair takes a few seconds, not one frame";
}

TEST_F(VehicleDamage, SparkPoolPlaysFromTheFirstIdleEmitter) {
  MainCarControllerVV3& car = Spawn();
  for (int i = 0; i < 5; ++i) {
    GameObject* go = world.CreateObject("Spark", &car.allContactParticles->transform());
    go->SetActive(false);
    auto* e = go->AddComponent<ParticleSystem>();
    e->main.loop = false;
    e->main.duration = 0.1f;
    e->main.startLifetime = 0.3f;
    e->main.playOnAwake = false;
    go->SetActive(true);
    car.contactSparkeList.emplace_back(e);
  }
  const Collision first = Hit(car, 14.0f);
  MainCar_Damage::OnCollision(car, first);
  for (const auto& e : car.contactSparkeList) {
    EXPECT_TRUE(e->isPlaying()) << "the first impact plays the whole pool";
    EXPECT_EQ(e->transform().position(), first.contacts[0].point);
  }
  Collision second = Hit(car, 14.0f);
  // The contact moves by 0.3 m so that a restarted emitter would show up at a new position. No
  // frame runs between the two hits, so the pool is still playing.
  second.contacts[0].point += Vec3(0.3f, 0.0f, 0.0f);
  MainCar_Damage::OnCollision(car, second);
  for (const auto& e : car.contactSparkeList)
    EXPECT_EQ(e->transform().position(), first.contacts[0].point) << "the first still plays: no new sparks";
}

TEST_F(VehicleDamage, CountedImpactPlaysACrashSound) {
  std::vector<float> s(800, 0.1f);
  settings->crashClips.resize(1);
  settings->crashClips[0].asset = AudioClip::FromSamples("crash", std::move(s), 1, 8000);
  settings->maxCrashSoundVolume = 0.7f;
  MainCarControllerVV3& car = Spawn();
  MainCar_Damage::OnCollision(car, Hit(car, 14.0f));
  ASSERT_TRUE(car.crashSound);
  EXPECT_EQ(car.crashSound->gameObject().name, "Crash Sound AudioSource");
  EXPECT_FLOAT_EQ(car.crashSound->volume, 0.7f);
  EXPECT_FALSE(car.crashSound->loop);
}

TEST_F(VehicleDamage, DetachablePartBreaksOffOnlyWhenItsStrengthIsUsedUp) {
  GameObject* door = world.CreateObject("Door");
  door->SetActive(false);
  door->AddComponent<RigidBody>();
  auto* joint = door->AddComponent<ConfigurableJoint>();
  joint->angularYMotion = JointMotion::Limited;  // a hinge as authored
  joint->xMotion = joint->yMotion = joint->zMotion = JointMotion::Locked;
  auto* part = door->AddComponent<MainCar_DetachablePart>();
  part->strength = 100.0f;
  door->SetActive(true);
  // The first frame lets the part note the authored joint motions and lock them. It has to note
  // them first, because release puts Limited back on the y axis.
  world.Frame(0.02f);
  EXPECT_EQ(joint->angularYMotion, JointMotion::Locked) << "held in place at start";
  EXPECT_EQ(joint->angularXMotion, JointMotion::Locked);

  // No contact points or other object are filled in; the loss of strength follows from the
  // relative speed. Two bumps of 60 against 100 leave 40, then use it up.
  Collision bump;
  bump.relativeVelocity = Vec3(0.6f, 0.0f, 0.0f);  // takes 60
  part->OnCollisionEnter(bump);
  EXPECT_FLOAT_EQ(part->strength, 40.0f);
  EXPECT_EQ(joint->angularYMotion, JointMotion::Locked) << "strength left: still held";
  part->OnCollisionEnter(bump);
  EXPECT_TRUE(part->released());
  EXPECT_EQ(joint->angularYMotion, JointMotion::Limited) << "used up: swings on its hinge as authored";
  EXPECT_EQ(joint->angularXMotion, JointMotion::Free);
  // The position axes were authored as locked and stay so, which keeps the door on its hinge after
  // release.
  EXPECT_EQ(joint->xMotion, JointMotion::Locked);
}

TEST_F(VehicleDamage, DetachablePartWithoutAJointSwitchesItselfOff) {
  GameObject* hood = world.CreateObject("Hood");
  auto* part = hood->AddComponent<MainCar_DetachablePart>();
  world.Frame(0.02f);
  EXPECT_FALSE(part->enabled());
}

}  // namespace
