// Cost of one physics step with 1, 10 and 100 TestChassis cars driving on a plane, beside Bullet's
// btRaycastVehicle carrying the same chassis at the same counts and step; plus heap allocations per
// step in steady driving. Prints the ratios (ours / Bullet's, CPU time per step) after the runs.

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TestChassis.h"
#include "platform/scene/Scene.h"
#include "tests/support/AllocationCounter.h"

namespace {

using platform::TestChassis;

constexpr float kStep = 0.02f;     // s, the engine's default physics step
constexpr float kSpacing = 40.0f;  // m between cars: each drives a circle of about 20 m radius
constexpr float kCruise = 8.0f;    // m/s the cars hold
constexpr float kSteer = 8.0f;     // degrees on the front wheels
constexpr float kWarmUp = 3.0f;    // s driven before timing, so every car is in steady driving

// Per-wheel drive torque (N m) of a simple cruise control.
float CruiseTorque(float speed) { return platform::Clamp(400.0f * (kCruise - speed), -300.0f, 300.0f); }

int GridSide(int count) { return static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))); }
platform::Vec3 GridSpot(int i, int count) {
  const int side = GridSide(count);
  const float half = 0.5f * static_cast<float>(side - 1) * kSpacing;
  return {static_cast<float>(i % side) * kSpacing - half, 0.0f, static_cast<float>(i / side) * kSpacing - half};
}
float GroundSide(int count) { return static_cast<float>(GridSide(count)) * kSpacing + 100.0f; }

// Flat ground at y = 0 as a triangle mesh of 20 m squares (Bullet's queries on one huge box lose
// precision), shared by both sides of the comparison.
struct GroundMesh {
  std::vector<platform::Vec3> vertices;
  std::vector<uint32_t> triangles;
  explicit GroundMesh(int count) {
    const int cells = static_cast<int>(std::ceil(GroundSide(count) / 20.0f));
    const float half = 10.0f * static_cast<float>(cells);
    for (int j = 0; j <= cells; ++j)
      for (int i = 0; i <= cells; ++i)
        vertices.emplace_back(-half + 20.0f * static_cast<float>(i), 0.0f, -half + 20.0f * static_cast<float>(j));
    for (int j = 0; j < cells; ++j)
      for (int i = 0; i < cells; ++i) {
        const uint32_t a = static_cast<uint32_t>(j * (cells + 1) + i), b = a + 1;
        const uint32_t c = a + static_cast<uint32_t>(cells + 1), d = c + 1;
        triangles.insert(triangles.end(), {a, c, b, b, c, d});
      }
  }
};

// ---- our WheelCollider chassis in the engine's world

class OurScene {
 public:
  explicit OurScene(int count) {
    platform::Time::SetFixedDeltaTime(kStep);
    world_.Module<platform::PhysicsWorld>();
    GroundMesh mesh(count);
    world_.CreateObject("Ground")->AddComponent<platform::MeshCollider>()->SetMesh(mesh.vertices, mesh.triangles);
    cars_.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      platform::Vec3 at = GridSpot(i, count);
      at.y = TestChassis::RestHeight();
      cars_.emplace_back(world_, at, platform::IdentityQuat(), "Car");
      cars_.back().SetSteerAngle(kSteer);
    }
    for (int i = 0; i < static_cast<int>(kWarmUp / kStep); ++i) Step();
  }
  ~OurScene() { platform::Time::Reset(); }

  // One physics step of the frame loop (a frame exactly one step long), cruise control first.
  void Step() {
    for (TestChassis& car : cars_) car.SetMotorTorque(CruiseTorque(car.ForwardSpeed()));
    world_.Frame(kStep);
  }

 private:
  platform::World world_;
  std::vector<TestChassis> cars_;
};

// ---- the peer: btRaycastVehicle with the same chassis, straight on Bullet

class PeerScene {
 public:
  explicit PeerScene(int count) {
    dynamics_.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    const GroundMesh mesh(count);
    for (size_t t = 0; t < mesh.triangles.size(); t += 3) {
      auto at = [&](size_t k) {
        const platform::Vec3& v = mesh.vertices[mesh.triangles[t + k]];
        return btVector3(v.x, v.y, v.z);
      };
      groundTriangles_.addTriangle(at(0), at(1), at(2));
    }
    groundShape_ = std::make_unique<btBvhTriangleMeshShape>(&groundTriangles_, true);
    ground_ = std::make_unique<btRigidBody>(0.0f, nullptr, groundShape_.get());
    dynamics_.addRigidBody(ground_.get());

    // Body frame at the centre of mass, 0.2 m below the box centre, as in TestChassis.
    chassisShape_.addChildShape(
        btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -TestChassis::kCenterOfMassY, 0.0f)), &boxShape_);
    btVector3 inertia;
    chassisShape_.calculateLocalInertia(TestChassis::kMass, inertia);

    // Bullet scales suspension stiffness and damping by the chassis mass; its rest length is where the
    // spring is relaxed, the same point as targetPosition along our travel.
    tuning_.m_suspensionStiffness = TestChassis::kSpring / TestChassis::kMass;
    tuning_.m_suspensionCompression = TestChassis::kDamper / TestChassis::kMass;
    tuning_.m_suspensionDamping = TestChassis::kDamper / TestChassis::kMass;
    tuning_.m_maxSuspensionTravelCm = TestChassis::kTravel * 100.0f;
    tuning_.m_frictionSlip = 1.0f;  // the peak of our forward curve
    tuning_.m_maxSuspensionForce = 1e5f;
    const float restLength = TestChassis::kTravel * (1.0f - TestChassis::kTargetPosition);
    const float wheelTopAboveCom = TestChassis::kWheelTop - TestChassis::kCenterOfMassY;

    for (int i = 0; i < count; ++i) {
      const platform::Vec3 at = GridSpot(i, count);
      const btVector3 com(at.x, TestChassis::RestHeight() + TestChassis::kCenterOfMassY, at.z);
      auto body = std::make_unique<btRigidBody>(TestChassis::kMass, nullptr, &chassisShape_, inertia);
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), com));
      body->setActivationState(DISABLE_DEACTIVATION);
      dynamics_.addRigidBody(body.get());
      auto vehicle = std::make_unique<btRaycastVehicle>(tuning_, body.get(), &raycaster_);
      vehicle->setCoordinateSystem(0, 1, 2);
      for (int w = 0; w < 4; ++w) {
        const float x = (w % 2 == 0 ? -1.0f : 1.0f) * TestChassis::kHalfTrack;
        const float z = (w < 2 ? 1.0f : -1.0f) * TestChassis::kHalfWheelbase;
        btWheelInfo& info =
            vehicle->addWheel(btVector3(x, wheelTopAboveCom, z), btVector3(0.0f, -1.0f, 0.0f),
                              btVector3(-1.0f, 0.0f, 0.0f), restLength, TestChassis::kWheelRadius, tuning_, w < 2);
        info.m_rollInfluence = 1.0f;
      }
      for (int w = 0; w < 2; ++w) vehicle->setSteeringValue(kSteer * platform::kDeg2Rad, w);
      dynamics_.addAction(vehicle.get());
      bodies_.push_back(std::move(body));
      vehicles_.push_back(std::move(vehicle));
    }
    for (int i = 0; i < static_cast<int>(kWarmUp / kStep); ++i) Step();
  }

  ~PeerScene() {
    for (auto& v : vehicles_) dynamics_.removeAction(v.get());
    for (auto& b : bodies_) dynamics_.removeRigidBody(b.get());
    dynamics_.removeRigidBody(ground_.get());
  }

  void Step() {
    for (auto& v : vehicles_) {
      const float force = CruiseTorque(v->getCurrentSpeedKmHour() / 3.6f) / TestChassis::kWheelRadius;
      for (int w = 0; w < 4; ++w) v->applyEngineForce(force, w);
    }
    dynamics_.stepSimulation(kStep, 1, kStep);
  }

 private:
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld dynamics_{&dispatcher_, &broadphase_, &solver_, &configuration_};
  btDefaultVehicleRaycaster raycaster_{&dynamics_};
  btTriangleMesh groundTriangles_;
  std::unique_ptr<btBvhTriangleMeshShape> groundShape_;
  btBoxShape boxShape_{
      btVector3(TestChassis::kBoxSize.x / 2.0f, TestChassis::kBoxSize.y / 2.0f, TestChassis::kBoxSize.z / 2.0f)};
  btCompoundShape chassisShape_;
  btRaycastVehicle::btVehicleTuning tuning_;
  std::unique_ptr<btRigidBody> ground_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles_;
};

// ---- benchmarks

double g_allocationsPerStep = -1.0;

void BM_WheelCollider(benchmark::State& state) {
  OurScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) scene.Step();
  state.counters["cars"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_WheelCollider)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_btRaycastVehicle(benchmark::State& state) {
  PeerScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) scene.Step();
  state.counters["cars"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_btRaycastVehicle)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// Heap allocations per physics step while ten cars drive (target 0).
void BM_AllocationsPerStep(benchmark::State& state) {
  OurScene scene(10);
  long steps = 0, allocations = 0;
  for (auto _ : state) {
    allocation_counter::Begin();
    scene.Step();
    allocations += allocation_counter::End();
    ++steps;
  }
  g_allocationsPerStep = steps > 0 ? static_cast<double>(allocations) / static_cast<double>(steps) : 0.0;
  state.counters["allocations_per_step"] = g_allocationsPerStep;
}
BENCHMARK(BM_AllocationsPerStep)->Unit(benchmark::kMicrosecond);

// Console output as usual, plus each benchmark's CPU time per iteration kept by name (the median
// when it was repeated).
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (median || (r.run_type == Run::RT_Iteration && !medians_.count(r.run_name.str())))
        cpu[r.run_name.str()] = r.GetAdjustedCPUTime();
      if (median) medians_.insert(r.run_name.str());
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> cpu;

 private:
  std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (g_allocationsPerStep >= 0.0) std::printf("allocations_per_step: %.3f\n", g_allocationsPerStep);
  for (int n : {1, 10, 100}) {
    const auto ours = reporter.cpu.find("BM_WheelCollider/" + std::to_string(n));
    const auto peer = reporter.cpu.find("BM_btRaycastVehicle/" + std::to_string(n));
    if (ours != reporter.cpu.end() && peer != reporter.cpu.end() && peer->second > 0.0)
      std::printf("ratio_vs_btRaycastVehicle_%d: %.3f\n", n, ours->second / peer->second);
  }
  return 0;
}
