#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Gradient.h"
#include "platform/render/Renderer.h"

namespace platform {

class Mesh;

/// Where live particles are kept: moving with the emitter, or left behind in the world.
enum class ParticleSimulationSpace { Local, World };

/// Emits, moves and draws camera-facing particles. Simulated in Update with the frame's game
/// time; drawn with its first material (a soft alpha-blended spot when it has none). The number of
/// live particles is capped by main.maxParticles and by the quality level's particle budget.
class ParticleSystem : public Renderer {
 public:
  struct MainModule {
    /// Seconds one emission cycle lasts; a system that does not loop stops emitting after it.
    float duration = 5.0f;
    bool loop = true;
    /// Seconds a particle lives.
    float startLifetime = 5.0f;
    /// Metres per second along the emission direction.
    float startSpeed = 5.0f;
    /// Metres across.
    float startSize = 1.0f;
    Color startColor = Color::White();
    /// Fraction of gravity (9.81 m/s^2 down) applied.
    float gravityModifier = 0.0f;
    int maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    /// Starts playing when first enabled.
    bool playOnAwake = true;
  };
  struct EmissionModule {
    bool enabled = true;
    /// Particles per second while playing.
    float rateOverTime = 10.0f;
  };
  /// A cone along the object's +z: particles start on a disc of `radius` and leave within
  /// `angle` degrees of the axis.
  struct ShapeModule {
    bool enabled = true;
    float angle = 25.0f;
    float radius = 1.0f;
  };
  struct ColorOverLifetimeModule {
    bool enabled = false;
    /// Multiplied into startColor by age / lifetime.
    Gradient color;
  };
  struct Particle {
    Vec3 position{0.0f};  // in the simulation space
    Vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    Color startColor;
  };

  ParticleSystem();
  /// Clones start with no live particles and their own mesh.
  ParticleSystem(const ParticleSystem& other);
  ~ParticleSystem() override;

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  ColorOverLifetimeModule colorOverLifetime;
  /// Seed of this system's own random sequence (the game's Random is left alone).
  uint32_t randomSeed = 12345;

  /// Starts (or resumes) emitting.
  void Play();
  /// Stops emitting; live particles finish their lives unless `clear`.
  void Stop(bool clear = false);
  /// Removes every live particle.
  void Clear();
  /// Emits `count` particles now, playing or not, up to the cap.
  void Emit(int count);
  /// Advances the simulation by dt seconds (Update does this every frame).
  void Simulate(float dt);

  /// Playing: emitting, or stopped but with particles still alive.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  /// Seconds into the current cycle.
  float time() const { return time_; }
  /// The live-particle cap now: min(main.maxParticles, QualitySettings::particleBudget()).
  int capacity() const;

  Bounds bounds() const override;
  const Mesh* drawMesh() const override;
  Mat4 drawMatrix() const override { return Mat4(1.0f); }

  void OnEnable() override;
  void Update() override;

 private:
  float NextRandom();  // uniform 0..1
  void RebuildMesh();

  std::vector<Particle> particles_;
  std::shared_ptr<Mesh> mesh_;
  std::vector<Vec3> vScratch_;
  std::vector<Vec2> uvScratch_;
  std::vector<Vec2> cornerScratch_;
  std::vector<Color> colorScratch_;
  std::vector<uint32_t> indexScratch_;
  Bounds bounds_;
  float time_ = 0.0f;
  float emitDebt_ = 0.0f;  // fraction of a particle carried to the next frame
  uint32_t rng_ = 0;
  bool emitting_ = false;
  bool playing_ = false;     // from Play until emission has stopped and the last particle died
  bool autoPlayed_ = false;  // playOnAwake has fired
  bool meshDirty_ = true;
};

}  // namespace platform
