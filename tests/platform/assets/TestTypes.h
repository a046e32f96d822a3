#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/scene/Scene.h"

namespace platform::testing {

enum class Drive : int32_t { FWD, RWD, AWD };

class Wheel : public Component {
 public:
  float radius = 0.3f;
};

/// A component of another kind, for references that point at the wrong one.
class Lamp : public Component {
 public:
  bool on = false;
};

struct Gear {
  float ratio = 1.0f;
  std::string label;
};

/// A record holding references: they must resolve inside the tree like top-level ones.
struct Axle {
  Ref<Wheel> left;
  Ref<Wheel> right;
  float antiRoll = 0.0f;
};

/// A data asset.
struct Tuning {
  float grip = 1.0f;
  std::vector<Gear> gears;
  Drive drive = Drive::FWD;
  AssetRef<Tuning> fallback;
};

/// One field of every kind.
class Sink : public Component {
 public:
  bool flag = false;
  int32_t count = 0;
  uint32_t mask = 0;
  float speed = 0.0f;
  std::string label;
  Vec2 uv{0.0f};
  Vec3 offset{0.0f};
  Quat tilt = IdentityQuat();
  Quat spin = IdentityQuat();
  Color paint;
  Color trim;
  Drive drive = Drive::FWD;
  int32_t mode = 0;
  std::vector<float> curve;
  std::vector<Gear> gears;
  Gear top;
  Ref<GameObject> body;
  Ref<Transform> com;
  Ref<Wheel> front;
  std::vector<Ref<Wheel>> wheels;
  Ref<Component> self;
  AssetRef<Tuning> tuning;
  Axle axle;

  float mass() const { return mass_; }
  /// Clamped, so the test can tell the setter ran.
  void SetMass(float m) {
    mass_ = m < 1.0f ? 1.0f : m;
    ++massSets;
  }
  int massSets = 0;

 private:
  float mass_ = 1.0f;
};

/// Writes its lifecycle into Probe::log as "<tag>.Awake" etc.; `rootsAtAwake` shows what the scene held then.
class Probe : public Component {
 public:
  std::string tag;
  size_t rootsAtAwake = 0;
  static std::vector<std::string> log;
  void Awake() override;
  void Start() override { log.push_back(tag + ".Start"); }
  void OnDestroy() override { log.push_back(tag + ".OnDestroy"); }
};

class Ticker : public Component {
 public:
  int ticks = 0;
  void Update() override { ++ticks; }
};

/// Registers the types above (safe to call again).
void RegisterTestTypes();

}  // namespace platform::testing
