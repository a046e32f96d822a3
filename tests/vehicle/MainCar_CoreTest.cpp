/*
 * Checks the vehicle's static helpers: forcing a handling preset, making audio sources and
 * filters, and building physics wheels from wheel models. The preset tests fill the shared
 * settings, spawn a vehicle and compare its handling values with the preset's ranges. The audio
 * tests hang sources under a bare owner object and let the simulated world run to see which of
 * them go away. The wheel tests assemble a vehicle by hand, call the builder once and compare the
 * physics wheels with their models.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "VehicleTestRig.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioHighPassFilter.h"
#include "platform/audio/AudioLowPassFilter.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/MainCar_Core.h"

using namespace platform;

namespace {

// The handling values a preset touches, as one comparable record.
struct Handling {
  // Read fills this record by position, so the order here must match the order of its initialiser.
  // Swapping two flags in one place only would still compile and mix up their values.
  bool steeringHelper, tractionHelper, ABS, ESP, TCS;
  float highspeedsteerAngle, highspeedsteerAngleAtspeed, steerHelperAngularVelStrength, steerHelperLinearVelStrength,
      tractionHelperStrength, antiRollFrontHorizontal, antiRollRearHorizontal, gearShiftingDelay, angularDrag;
  bool operator==(const Handling&) const = default;
};

Handling Read(const MainCarControllerVV3& v) {
  return {v.steeringHelper,
          v.tractionHelper,
          v.ABS,
          v.ESP,
          v.TCS,
          v.highspeedsteerAngle,
          v.highspeedsteerAngleAtspeed,
          v.steerHelperAngularVelStrength,
          v.steerHelperLinearVelStrength,
          v.tractionHelperStrength,
          v.antiRollFrontHorizontal,
          v.antiRollRearHorizontal,
          v.gearShiftingDelay,
          v.rigid->angularDrag};
}

class VehiclePreset : public VehicleWorld {
 protected:
  // Call this before SpawnVehicle: the tests read preset values straight after spawning, without
  // applying the preset themselves. The list becomes a single copy of p, so index 0 is the sole
  // valid one and later edits have to go to settings->behaviorTypes[0].
  void Select(const BehaviorType& p) {
    settings->behaviorTypes = {p};
    settings->behaviorSelectedIndex = 0;
    settings->overrideBehavior = true;
  }
};

TEST_F(VehiclePreset, DefaultPresetForcesItsExactValues) {
  Select(BehaviorType{});
  MainCarControllerVV3& car = SpawnVehicle().car();
  const Handling got = Read(car);
  // Both steering ranges of the default preset have equal ends, which turns the clamp into an
  // assignment; the vehicle's own 5 and 200 cannot survive it.
  EXPECT_FLOAT_EQ(got.highspeedsteerAngle, 40.0f) << "5 clamped up into 40..40";
  EXPECT_FLOAT_EQ(got.highspeedsteerAngleAtspeed, 100.0f) << "200 clamped down into 100..100";
  EXPECT_FLOAT_EQ(got.steerHelperAngularVelStrength, 0.1f);
  EXPECT_FLOAT_EQ(got.gearShiftingDelay, 0.15f) << "0.35 s shortened to the preset's maximum";
  EXPECT_FLOAT_EQ(got.antiRollFrontHorizontal, 1000.0f);
  EXPECT_FLOAT_EQ(got.angularDrag, 0.1f) << "the body's 0.05 raised to the preset's lower bound";
  EXPECT_TRUE(got.steeringHelper);
  EXPECT_FALSE(got.ABS) << "flags are copied";
  EXPECT_FALSE(got.ESP);
  EXPECT_FALSE(got.TCS);
}

TEST_F(VehiclePreset, ClampsKeepValuesInsideTheRangeAndApplyingTwiceChangesNothing) {
  BehaviorType p;
  p.highSpeedSteerAngleMinimum = 10;
  p.highSpeedSteerAngleMaximum = 30;
  p.highSpeedSteerAngleAtspeedMinimum = 80;
  p.highSpeedSteerAngleAtspeedMaximum = 180;
  p.tractionHelperStrengthMinimum = 0.0f;
  p.tractionHelperStrengthMaximum = 1.0f;
  p.antiRollFrontHorizontalMinimum = 3000;
  p.gearShiftingDelayMaximum = 1.0f;
  p.angularDrag = 0.2f;
  Select(p);
  // The callback sets the vehicle's own values before the preset reaches them. The preset then
  // clamps them during the spawn: 250 against 80..180, for example, gives 180.
  VehicleTestRig& rig = SpawnVehicle([](MainCarControllerVV3& v) {
    v.highspeedsteerAngle = 20;          // inside: kept
    v.highspeedsteerAngleAtspeed = 250;  // above: lowered
    v.tractionHelperStrength = 0.4f;     // inside: kept
    v.antiRollFrontHorizontal = 5000;    // above the lower bound: kept
    v.antiRollRearHorizontal = 200;      // below: raised
  });
  MainCarControllerVV3& car = rig.car();
  EXPECT_FLOAT_EQ(car.highspeedsteerAngle, 20);
  EXPECT_FLOAT_EQ(car.highspeedsteerAngleAtspeed, 180);
  EXPECT_FLOAT_EQ(car.tractionHelperStrength, 0.4f);
  EXPECT_FLOAT_EQ(car.antiRollFrontHorizontal, 5000);
  // p leaves the rear minimum alone, so the bound that lifts 200 to 1000 is BehaviorType's
  // default, whereas the front uses the 3000 set above.
  EXPECT_FLOAT_EQ(car.antiRollRearHorizontal, 1000);
  EXPECT_FLOAT_EQ(car.gearShiftingDelay, 0.35f) << "inside 0..1";
  EXPECT_FLOAT_EQ(rig.body().angularDrag, 0.2f);

  const Handling once = Read(car);
  car.CheckBehavior();
  EXPECT_EQ(Read(car), once) << "a second application changes nothing";

  // A narrower preset then a wider one: what the narrow one cut off is gone for good.
  settings->behaviorTypes[0].highSpeedSteerAngleMaximum = 12;
  // 20 against 10..12 becomes 12 and is stored in the vehicle. Once the range is 10..30 again, 12
  // already fits, so the clamp has no reason to move it and the earlier 20 does not return.
  car.CheckBehavior();
  settings->behaviorTypes[0].highSpeedSteerAngleMaximum = 30;
  MainCar_Settings::OnBehaviorChanged.Invoke();
  EXPECT_FLOAT_EQ(car.highspeedsteerAngle, 12) << "the event re-applied the preset from the vehicle's current value";
}

TEST_F(VehiclePreset, AngularDragIsClampedBetweenThePresetBoundAndOne) {
  BehaviorType p;
  p.angularDrag = 0.3f;
  Select(p);
  MainCarControllerVV3& car = SpawnVehicle().car();
  struct Case {
    float drag, want;
    const char* why;
  };
  const Case cases[] = {{0.1f, 0.3f, "raised"}, {0.6f, 0.6f, "kept"}, {4.0f, 1.0f, "capped at 1"}};
  for (const auto& c : cases) {
    // Each application writes its result back to the body, so the starting drag is set anew for
    // every case. With the bound at 0.3 the range is 0.3..1: 0.1 rises to 0.3 and 4 falls to 1.
    car.rigid->angularDrag = c.drag;
    MainCar_Core::SetBehavior(car);
    EXPECT_FLOAT_EQ(car.rigid->angularDrag, c.want) << c.why;
  }
}

TEST_F(VehiclePreset, NothingHappensWithoutASelectedPreset) {
  struct Case {
    bool override;
    int index;
    bool warns;
    const char* why;
  };
  const Case cases[] = {
      {false, 0, false, "override off"},
      {true, 3, true, "an index outside the list selects nothing, with a warning"},
      {true, -1, true, "nor does a negative one"},
  };
  MainCarControllerVV3& car = SpawnVehicle().car();
  // One baseline serves all the cases, because none may alter the vehicle. The first case pairs a
  // valid index 0 with the override off, so the flag alone must stop the preset; the other two
  // have the flag on and an index outside a list of one.
  const Handling before = Read(car);
  for (const auto& c : cases) {
    settings->behaviorTypes = {BehaviorType{}};
    settings->overrideBehavior = c.override;
    settings->behaviorSelectedIndex = c.index;
    LogCapture log;
    car.CheckBehavior();
    EXPECT_EQ(Read(car), before) << c.why;
    EXPECT_EQ(log.Count(LogLevel::Warning), c.warns ? 1u : 0u) << c.why;
  }
}

// ---- shared helpers ----

std::shared_ptr<AudioClip> Tone(float seconds) {
  std::vector<float> samples(static_cast<size_t>(seconds * 8000.0f));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.3f);
  return AudioClip::FromSamples("tone", std::move(samples), 1, 8000);
}

using VehicleCoreHelpers = VehicleWorld;

TEST_F(VehicleCoreHelpers, NewAudioSourceGoesUnderOneHolderAtTheOwnersPose) {
  GameObject* owner = world.CreateObject("Owner");
  // The owner stands away from the origin, so a source left at world zero would fail the distance
  // check below: it would be about 3.74 m off.
  owner->transform().SetPositionAndRotation(Vec3(3, 1, -2), Euler(0, 45, 0));
  auto group = AudioMixerGroup::Create("Vehicles");
  struct Case {
    const char* name;
    float minD, maxD;
    bool loop, play;
    float wantBlend;
    const char* why;
  };
  const Case cases[] = {
      {"Loop", 5, 50, true, true, 1.0f, "a positional loop that plays at once"},
      {"Flat", 0, 0, false, false, 0.0f, "both distances 0: flat, and waits to be played"},
  };
  for (const auto& c : cases) {
    // The first call has to create the holder and the second to reuse it, which is why the owner
    // ends with one child and that child with two. The final false keeps the sources from removing
    // themselves.
    AudioSource* s =
        MainCar_Core::NewAudioSource(group, *owner, c.name, c.minD, c.maxD, 0.4f, Tone(1.0f), c.loop, c.play, false);
    ASSERT_NE(s, nullptr) << c.why;
    EXPECT_EQ(s->gameObject().name, c.name);
    EXPECT_EQ(s->transform().parent()->gameObject().name, "All Audio Sources");
    EXPECT_EQ(s->transform().parent()->parent(), &owner->transform());
    EXPECT_NEAR(Distance(s->transform().position(), owner->transform().position()), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(s->minDistance, c.minD) << c.why;
    EXPECT_FLOAT_EQ(s->maxDistance, c.maxD) << c.why;
    EXPECT_FLOAT_EQ(s->volume, 0.4f);
    EXPECT_EQ(s->loop, c.loop);
    EXPECT_EQ(s->playOnAwake, c.play);
    EXPECT_FLOAT_EQ(s->dopplerLevel, 0.5f);
    EXPECT_FLOAT_EQ(s->spatialBlend, c.wantBlend) << c.why;
    EXPECT_EQ(s->outputGroup, group);
  }
  EXPECT_EQ(owner->transform().childCount(), 1) << "one holder for every source";
  EXPECT_EQ(owner->transform().GetChild(0)->childCount(), 2);
}

TEST_F(VehicleCoreHelpers, OneShotSourcesRemoveThemselvesWhenTheirClipEnds) {
  GameObject* owner = world.CreateObject("Owner");
  AudioSource* withClip =
      MainCar_Core::NewAudioSource(nullptr, *owner, "Shot", 1, 10, 1, Tone(0.2f), false, true, true);
  // A Ref reads as false once its object is destroyed, whereas the raw withClip pointer would
  // dangle, so the checks after the frames go through the Refs.
  Ref<GameObject> shot = &withClip->gameObject();
  Ref<GameObject> silent =
      &MainCar_Core::NewAudioSource(nullptr, *owner, "Silent", 1, 10, 1, nullptr, false, true, true)->gameObject();
  // This brings the clock to about 0.1 s, halfway through the 0.2 s clip. The second run reaches
  // about 0.3 s, past its end.
  world.RunFor(0.1f, 0.02f);
  EXPECT_FALSE(silent) << "no clip: gone at the end of the frame";
  EXPECT_TRUE(shot) << "still playing";
  world.RunFor(0.2f, 0.02f);
  EXPECT_FALSE(shot) << "gone after the clip's length";
}

TEST_F(VehicleCoreHelpers, FiltersJoinTheSourcesObject) {
  GameObject* owner = world.CreateObject("Owner");
  AudioSource* s = MainCar_Core::NewAudioSource(nullptr, *owner, "Engine", 5, 50, 0, nullptr, true, false, false);
  AudioHighPassFilter* high = MainCar_Core::NewHighPassFilter(s, 10000.0f, 10);
  AudioLowPassFilter* low = MainCar_Core::NewLowPassFilter(s, 3000.0f);
  ASSERT_NE(high, nullptr);
  ASSERT_NE(low, nullptr);
  EXPECT_EQ(&high->gameObject(), &s->gameObject());
  EXPECT_FLOAT_EQ(high->cutoffFrequency, 10000.0f);
  EXPECT_FLOAT_EQ(high->highpassResonanceQ, 10.0f);
  EXPECT_FLOAT_EQ(low->cutoffFrequency, 3000.0f);
  EXPECT_EQ(MainCar_Core::NewHighPassFilter(nullptr, 100.0f, 1), nullptr);
  EXPECT_EQ(MainCar_Core::NewLowPassFilter(nullptr, 100.0f), nullptr);
}

// A vehicle with wheel models (unit boxes scaled to 0.3 x 0.7 x 0.7) and no physics wheels yet.
class VehicleWheelBuilder : public VehicleWorld {
 protected:
  // The parent is given at creation, so the position and scale that follow are relative to the
  // vehicle. The box height of 0.7 is what later gives a wheel radius of 0.35.
  Transform* Model(const char* name, const Vec3& local, Transform& parent) {
    GameObject* m = world.CreateObject(name, &parent);
    m->transform().SetLocalPosition(local);
    m->transform().SetLocalScale(Vec3(0.3f, 0.7f, 0.7f));
    m->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreatePrimitive(PrimitiveType::Box);
    m->AddComponent<MeshRenderer>();
    return &m->transform();
  }
};

TEST_F(VehicleWheelBuilder, BuildsOnePhysicsWheelPerModelSizedFromIt) {
  GameObject* root = world.CreateObject("Truck");
  // A turned root shows whether the builder leaves the rotation as it found it, and whether wheel
  // positions still meet the models when vehicle and world axes differ.
  root->transform().SetPositionAndRotation(Vec3(0, 1, 0), Euler(0, 90, 0));
  root->AddComponent<RigidBody>();
  auto* car = root->AddComponent<MainCarControllerVV3>();
  car->FrontLeftWheelTransform = Model("FL", Vec3(-0.8f, 0, 1.5f), root->transform());
  car->FrontRightWheelTransform = Model("FR", Vec3(0.8f, 0, 1.5f), root->transform());
  car->RearLeftWheelTransform = Model("RL", Vec3(-0.8f, 0, -1.5f), root->transform());
  car->RearRightWheelTransform = Model("RR", Vec3(0.8f, 0, -1.5f), root->transform());
  car->ExtraRearWheelsTransform = {Model("XL", Vec3(-0.8f, 0, -2.5f), root->transform()),
                                   Model("XR", Vec3(0.8f, 0, -2.5f), root->transform())};
  MainCar_Core::CreateWheelColliders(*car);

  Transform* holder = root->transform().Find("Wheel Colliders");
  ASSERT_NE(holder, nullptr);
  ASSERT_EQ(holder->childCount(), 6);
  EXPECT_NEAR(Angle(root->transform().rotation(), Euler(0, 90, 0)), 0.0f, 1e-3f)
      << "the vehicle's rotation is put back";
  // Expected order of the holder's children: front pair, rear pair, then the extra wheels in list
  // order. The loop pairs them by index, so a changed build order fails on the names.
  const Transform* models[6] = {car->FrontLeftWheelTransform,     car->FrontRightWheelTransform,
                                car->RearLeftWheelTransform,      car->RearRightWheelTransform,
                                car->ExtraRearWheelsTransform[0], car->ExtraRearWheelsTransform[1]};
  for (int i = 0; i < 6; ++i) {
    const Transform* w = holder->GetChild(i);
    EXPECT_EQ(w->gameObject().name, models[i]->gameObject().name);
    EXPECT_NEAR(Distance(w->position(), models[i]->position()), 0.0f, 1e-4f) << "at the model's centre";
    const WheelCollider* wc = w->gameObject().GetComponent<WheelCollider>();
    ASSERT_NE(wc, nullptr);
    EXPECT_NEAR(wc->radius, 0.35f, 1e-4f) << "half the model's height";
    EXPECT_FLOAT_EQ(wc->suspensionSpring.spring, 40000.0f);
    EXPECT_FLOAT_EQ(wc->suspensionSpring.damper, 1500.0f);
    EXPECT_FLOAT_EQ(wc->suspensionDistance, 0.2f);
    EXPECT_FLOAT_EQ(wc->mass, 40.0f);
    EXPECT_FLOAT_EQ(wc->forwardFriction.stiffness, 1.5f);
    EXPECT_FLOAT_EQ(wc->sidewaysFriction.asymptoteValue, 0.8f);
    EXPECT_NE(w->gameObject().GetComponent<Main_WheelCollider>(), nullptr);
  }
  // The controller's own fields must also point to the right wheels: a builder that made all six
  // but mixed up the assignment would pass the loop above.
  EXPECT_EQ(car->FrontLeftWheelCollider->gameObject().name, "FL");
  EXPECT_EQ(car->RearRightWheelCollider->gameObject().name, "RR");
  ASSERT_EQ(car->ExtraRearWheelsCollider.size(), 2u);
  EXPECT_EQ(car->ExtraRearWheelsCollider[1]->gameObject().name, "XR");
}

TEST_F(VehicleWheelBuilder, DoesNothingWithoutAFrontLeftModel) {
  GameObject* root = world.CreateObject("Cart");
  root->AddComponent<RigidBody>();
  auto* car = root->AddComponent<MainCarControllerVV3>();
  // One model is present, so there is something to build from; the absent front left model still
  // stops the whole build, and not even an empty holder appears.
  car->FrontRightWheelTransform = Model("FR", Vec3(0.8f, 0, 1.5f), root->transform());
  MainCar_Core::CreateWheelColliders(*car);
  EXPECT_EQ(root->transform().Find("Wheel Colliders"), nullptr);
  EXPECT_FALSE(car->FrontRightWheelCollider);
}

}  // namespace
