/*
 * Each step emits new particles, ages and moves the live ones, then rewrites one dynamic mesh with
 * a quad per particle for the renderer to draw. Emission, whether from the timed rate or a direct
 * call, passes through Emit, which enforces the cap and draws from the private random sequence.
 * Emitting and playing are separate states, so a stopped system keeps simulating until its last
 * particle dies. Particles stay in their simulation space, and the mesh and bounds are written in
 * world space.
 */
#include "platform/render/ParticleSystem.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/render/Mesh.h"
#include "platform/render/QualitySettings.h"
#include "platform/scene/GameObject.h"

namespace platform {
namespace {
constexpr float kGravity = 9.81f;
}

ParticleSystem::ParticleSystem() : Renderer(RendererKind::Particles), mesh_(std::make_shared<Mesh>("Particles")) {
  mesh_->MarkDynamic();
}

// Only settings are copied. Runtime state keeps its defaults, so rng_ is 0 and the clone replays
// the sequence from the copied seed, and playOnAwake can fire again.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Renderer(o),
      main(o.main),
      emission(o.emission),
      shape(o.shape),
      colorOverLifetime(o.colorOverLifetime),
      randomSeed(o.randomSeed),
      mesh_(std::make_shared<Mesh>("Particles")) {
  mesh_->MarkDynamic();
}

ParticleSystem::~ParticleSystem() = default;

int ParticleSystem::capacity() const {
  // A negative maxParticles becomes 0, which keeps the cast to size_t in Emit valid.
  return std::max(0, std::min(main.maxParticles, QualitySettings::particleBudget()));
}

float ParticleSystem::NextRandom() {
  // xorshift32: a private sequence so particles never disturb the game's random numbers.
  if (rng_ == 0) rng_ = randomSeed ? randomSeed : 1u;
  // Xorshift never leaves zero and never reaches it from a non-zero state, so the seed is read on
  // the first draw only; changing randomSeed later has no effect.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result can be 0 but stays below 1.
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Play() {
  // Calling Play while already emitting leaves the cycle time alone; after a stop the cycle
  // restarts from 0.
  if (!emitting_) time_ = 0.0f;
  emitting_ = true;
  playing_ = true;
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  emitDebt_ = 0.0f;
  if (clear) Clear();
}

void ParticleSystem::Clear() {
  particles_.clear();
  // While emission is on, the system still counts as playing with no particles left.
  if (!emitting_) playing_ = false;
  meshDirty_ = true;
}

void ParticleSystem::Emit(int count) {
  const int cap = capacity();
  if (particles_.capacity() < static_cast<size_t>(cap)) particles_.reserve(static_cast<size_t>(cap));
  const bool worldSpace = main.simulationSpace == ParticleSimulationSpace::World;
  const Transform& t = transform();
  for (int i = 0; i < count && particleCount() < cap; ++i) {
    Particle p;
    Vec3 pos(0.0f), dir(0.0f, 0.0f, 1.0f);
    if (shape.enabled) {
      const float ringAngle = NextRandom() * 2.0f * kPi;
      // The square root spreads points evenly over the disc's area: a draw of 0.25 lands at half
      // the radius, which encloses a quarter of the area.
      const float ring = std::sqrt(NextRandom()) * shape.radius;
      pos = Vec3(std::cos(ringAngle) * ring, std::sin(ringAngle) * ring, 0.0f);
      const float spread = NextRandom() * Clamp(shape.angle, 0.0f, 90.0f) * kDeg2Rad;
      const float around = NextRandom() * 2.0f * kPi;
      dir = Vec3(std::sin(spread) * std::cos(around), std::sin(spread) * std::sin(around), std::cos(spread));
    }
    p.position = worldSpace ? t.TransformPoint(pos) : pos;
    p.velocity = (worldSpace ? t.TransformDirection(dir) : dir) * main.startSpeed;
    // The floor keeps age / lifetime finite when the colour gradient is evaluated.
    p.lifetime = std::max(main.startLifetime, 1e-3f);
    p.size = main.startSize;
    p.startColor = main.startColor;
    particles_.push_back(p);
  }
  meshDirty_ = true;
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0.0f) {
    // With no time passing, particles added by Emit or removed by Clear still have to reach the
    // mesh.
    if (meshDirty_) RebuildMesh();
    return;
  }
  if (emitting_) {
    time_ += dt;
    if (emission.enabled) {
      // Fractions accumulate across steps: at 10 per second and dt 0.04 the debt goes 0.4, 0.8,
      // 1.2, then one particle is emitted and 0.2 carries over. Particles refused by the cap are
      // not owed later.
      emitDebt_ += std::max(0.0f, emission.rateOverTime) * dt;
      const int n = static_cast<int>(emitDebt_);
      emitDebt_ -= static_cast<float>(n);
      if (n > 0) Emit(n);
    }
    if (time_ >= main.duration) {
      if (main.loop)
        time_ = std::fmod(time_, std::max(main.duration, 1e-3f));
      else
        emitting_ = false;
    }
  }
  // Gravity is along world -y; in local space it is turned into the emitter's axes.
  Vec3 g(0.0f, -kGravity * main.gravityModifier, 0.0f);
  if (main.simulationSpace == ParticleSimulationSpace::Local) g = transform().InverseTransformDirection(g);
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap and i stays put, so the moved one is aged in this same
      // step. Removal is cheap but does not preserve order.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    // Velocity is updated before position, so the move already includes this step's gravity.
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    ++i;
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
  RebuildMesh();
}

void ParticleSystem::RebuildMesh() {
  meshDirty_ = false;
  const size_t n = particles_.size();
  vScratch_.resize(n * 4);
  uvScratch_.resize(n * 4);
  cornerScratch_.resize(n * 4);
  colorScratch_.resize(n * 4);
  indexScratch_.resize(n * 6);
  const bool local = main.simulationSpace == ParticleSimulationSpace::Local;
  const Mat4 toWorld = local ? transform().localToWorldMatrix() : Mat4(1.0f);
  const Vec2 corners[4] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
  const Vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  Vec3 lo(0.0f), hi(0.0f);
  for (size_t i = 0; i < n; ++i) {
    const Particle& p = particles_[i];
    // drawMatrix is the identity, so local particles must be brought into world space here.
    const Vec3 w = local ? Vec3(toWorld * Vec4(p.position, 1.0f)) : p.position;
    Color c = p.startColor;
    if (colorOverLifetime.enabled) {
      const Color k = colorOverLifetime.color.Evaluate(p.age / p.lifetime);
      c = {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a};
    }
    for (int k = 0; k < 4; ++k) {
      // All four vertices sit at the particle's centre; the corner offsets, scaled by size, travel
      // in the second UV set.
      vScratch_[i * 4 + k] = w;
      uvScratch_[i * 4 + k] = uvs[k];
      cornerScratch_[i * 4 + k] = corners[k] * p.size;
      colorScratch_[i * 4 + k] = c;
    }
    const auto b = static_cast<uint32_t>(i * 4);
    // Two triangles share the diagonal: particle 2 has b = 8 and gives 8, 9, 10 and 8, 10, 11.
    const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    std::copy(quad, quad + 6, indexScratch_.begin() + static_cast<ptrdiff_t>(i * 6));
    const Vec3 r(p.size * 0.5f);
    if (i == 0) {
      lo = w - r;
      hi = w + r;
    } else {
      lo = glm::min(lo, w - r);
      hi = glm::max(hi, w + r);
    }
  }
  if (n == 0) {
    // Without particles the bounds shrink to a point at the emitter.
    lo = hi = transform().position();
  }
  bounds_.SetMinMax(lo, hi);
  mesh_->SetVertices(vScratch_);
  mesh_->SetUVs(uvScratch_);
  mesh_->SetUV2s(cornerScratch_);
  mesh_->SetColors(colorScratch_);
  mesh_->SetTriangles(indexScratch_);
  mesh_->SetBounds(bounds_);
}

Bounds ParticleSystem::bounds() const { return bounds_; }

const Mesh* ParticleSystem::drawMesh() const { return particles_.empty() ? nullptr : mesh_.get(); }

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  if (main.playOnAwake && !autoPlayed_) Play();
  // Set even when playOnAwake is off, so only the first enable can start playback automatically.
  autoPlayed_ = true;
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

}  // namespace platform
