/*
 * Steps particle systems and trails by fixed frame times and compares their counts, positions and
 * colours with values worked out by hand. Most of this runs on a bare World without a window; one
 * test renders a single particle to check its size, direction and colour. Quality settings are
 * global and limit the particle count, so the fixture resets them around each of its tests.
 */
#include "RenderFixture.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

namespace platform::testing {
namespace {

class RenderParticles : public ::testing::Test {
 protected:
  void SetUp() override { QualitySettings::SetLevel(QualitySettings::kDefaultLevel); }
  void TearDown() override { QualitySettings::SetLevel(QualitySettings::kDefaultLevel); }
  // Makes a new emitter for each call. A rate of 0 leaves Emit as the only source of particles,
  // which gives exact counts.
  ParticleSystem* Add(float rate, float lifetime) {
    ParticleSystem* p = world.CreateObject("Emitter")->AddComponent<ParticleSystem>();
    p->emission.rateOverTime = rate;
    p->main.startLifetime = lifetime;
    return p;
  }
  World world;
};

TEST_F(RenderParticles, EmissionFollowsRateLifetimeAndPlayState) {
  ParticleSystem* p = Add(10.0f, 0.5f);
  EXPECT_TRUE(p->isPlaying()) << "plays on awake";
  struct Step {
    std::function<void()> act;
    int frames;
    int want;
    const char* why;
  };
  // The steps share one emitter, and time adds up across them: 6 frames are 0.1 s, 24 are 0.4 s
  // and 54 are 0.9 s. In the steady state the count is rate times lifetime, 10 * 0.5 = 5.
  const Step steps[] = {
      {[] {}, 6, 1, "0.1 s at 10/s: one particle"},
      {[] {}, 18, 4, "0.4 s in total: four, none old enough to die"},
      {[] {}, 30, 5, "0.9 s: the rate keeps five alive at a 0.5 s lifetime"},
      {[&] { p->Stop(); }, 1, 5, "stopped: nothing new this frame, the old ones live on"},
      {[] {}, 30, 0, "0.5 s later every particle has died"},
      {[&] { p->Emit(7); }, 0, 7, "Emit works while stopped"},
      {[&] { p->Stop(true); }, 0, 0, "Stop with clear removes them at once"},
  };
  for (const Step& s : steps) {
    s.act();
    world.RunFrames(s.frames, 1.0f / 60.0f);
    // One particle of tolerance allows for rounding when 1/60 s steps land close to an emission or
    // a death.
    EXPECT_NEAR(p->particleCount(), s.want, 1) << s.why;
  }
  EXPECT_FALSE(p->isPlaying());
  EXPECT_FALSE(p->isEmitting());
}

TEST_F(RenderParticles, EmissionDisabledAndNonLoopingStop) {
  // With a 10 s lifetime nothing dies during the test, so the count equals the number emitted.
  ParticleSystem* p = Add(100.0f, 10.0f);
  p->emission.enabled = false;
  world.RunFrames(30, 1.0f / 60.0f);
  EXPECT_EQ(p->particleCount(), 0) << "the emission module is off";
  p->emission.enabled = true;
  p->main.loop = false;
  p->main.duration = 0.25f;
  // Stop followed by Play begins a new cycle, so the 0.25 s duration is measured from here and not
  // from the 0.5 s already run.
  p->Stop();
  p->Play();
  // One second passes, but emission ends after the first 0.25 s: 100 * 0.25 = 25 particles.
  world.RunFrames(60, 1.0f / 60.0f);
  EXPECT_NEAR(p->particleCount(), 25, 2) << "one 0.25 s cycle at 100/s";
  EXPECT_FALSE(p->isEmitting());
  EXPECT_TRUE(p->isPlaying()) << "still playing while its particles live";
}

// The limit is the smaller of the quality level's budget and maxParticles. Emit asks for 5000,
// more than either limit in each case, so the count shows which one applied.
TEST_F(RenderParticles, MaxParticlesAndTheQualityBudgetCapTheCount) {
  ParticleSystem* p = Add(0.0f, 10.0f);
  struct Case {
    int level;
    int maxParticles;
    int want;
    const char* why;
  };
  const Case cases[] = {
      {0, 1000, 64, "the fastest level's budget"},
      {5, 1000, 1000, "the best level's budget is above the system's own cap"},
      {5, 10, 10, "the system's own cap"},
  };
  for (const Case& c : cases) {
    QualitySettings::SetLevel(c.level);
    p->main.maxParticles = c.maxParticles;
    // Particles from the case before would otherwise count toward this one.
    p->Clear();
    p->Emit(5000);
    EXPECT_EQ(p->particleCount(), c.want) << c.why;
  }
}

TEST_F(RenderParticles, SpeedGravityAndColourOverLifetime) {
  ParticleSystem* p = Add(0.0f, 2.0f);
  p->main.startSpeed = 4.0f;
  p->main.gravityModifier = 0.5f;
  p->main.simulationSpace = ParticleSimulationSpace::World;
  // With no cone angle and no radius the particle starts exactly at the emitter and moves straight
  // along its axis, so the result doesn't depend on the random seed.
  p->shape.angle = 0.0f;
  p->shape.radius = 0.0f;
  p->colorOverLifetime.enabled = true;
  p->colorOverLifetime.color = Gradient(Color(1, 1, 1, 1), Color(1, 0, 0, 0));
  p->transform().SetRotation(Euler(-90, 0, 0));  // emits straight up
  p->Emit(1);
  p->Simulate(1.0f);
  ASSERT_EQ(p->particleCount(), 1);
  const auto& q = p->particles()[0];
  // v = 4 - 0.5 * 9.81 * t, stepped once (semi-implicit Euler).
  EXPECT_NEAR(q.velocity.y, 4.0f - 0.5f * 9.81f, 1e-3f);
  // The new velocity moves the particle for the whole 1 s step: y = (4 - 4.905) * 1 = -0.905.
  // Using the old velocity would give 4 instead.
  EXPECT_NEAR(q.position.y, 4.0f - 0.5f * 9.81f, 1e-3f);
  // The age is 1 s of a 2 s lifetime, so the gradient is read at 0.5, halfway from white to red.
  EXPECT_TRUE(Near(p->colorOverLifetime.color.Evaluate(q.age / q.lifetime), Color(1, 0.5f, 0.5f), 1e-4f));
}

TEST_F(RenderParticles, SameSeedSameParticles) {
  // Each run uses a new emitter, copies the positions out, and then destroys the object, so the
  // seed is the only thing that differs between runs.
  auto run = [&](uint32_t seed) {
    ParticleSystem* p = Add(0.0f, 5.0f);
    p->randomSeed = seed;
    p->Emit(20);
    p->Simulate(0.5f);
    std::vector<Vec3> out;
    for (const auto& q : p->particles()) out.push_back(q.position);
    world.DestroyImmediate(&p->gameObject());
    return out;
  };
  EXPECT_EQ(run(7), run(7));
  EXPECT_NE(run(7), run(8));
}

using RenderParticleDraw = RenderTest;

// The sprite is 2 m wide around x = 1, so it covers x from 0 to 2. If it turned with the emitter
// by 70 degrees, it would reach only to about 1 + cos(70) = 1.34 and the sample at 1.9 would be
// black.
TEST_F(RenderParticleDraw, ParticlesAreCameraFacingQuadsInTheirColour) {
  Camera* cam = AddCamera({0, 0, -5}, {0, 0, 0});
  ParticleSystem* p = world.CreateObject("Emitter")->AddComponent<ParticleSystem>();
  p->emission.enabled = false;
  p->main.startSpeed = 0.0f;
  p->main.startSize = 2.0f;
  p->main.startColor = Color::Green();
  p->shape.radius = 0.0f;
  p->transform().SetPosition({1, 0, 0});
  p->transform().SetRotation(Euler(0, 70, 0));  // the emitter's turn must not turn the sprites
  auto m = Flat(Color::White());
  m->blendMode = BlendMode::AlphaBlend;
  p->SetSharedMaterial(m);  // no soft texture: a solid square
  p->Emit(1);
  const PixelBuffer px = Frame();
  const Vec3 s = cam->WorldToScreenPoint({1, 0, 0});
  EXPECT_TRUE(Near(px.AtScreen(s.x, s.y), Color::Green(), 0.02f));
  const Vec3 edge = cam->WorldToScreenPoint({1.9f, 0, 0});
  EXPECT_TRUE(Near(px.AtScreen(edge.x, edge.y), Color::Green(), 0.02f)) << "2 m wide, facing the camera";
  const Vec3 out = cam->WorldToScreenPoint({2.2f, 0, 0});
  EXPECT_TRUE(Near(px.AtScreen(out.x, out.y), Color::Black(), 0.02f));
}

TEST(RenderTrail, PointsFollowTheObjectAndExpire) {
  World world;
  TrailRenderer* t = world.CreateObject("Car")->AddComponent<TrailRenderer>();
  t->time = 0.5f;
  t->minVertexDistance = 0.1f;
  for (int i = 0; i < 10; ++i) {
    t->transform().SetPosition({0, 0, 0.06f * i});  // 6 cm a frame: every other frame adds a point
    world.Frame(1.0f / 60.0f);
  }
  // Points are laid at z = 0, 0.12, 0.24, 0.36 and 0.48. The last position, 0.54, is only 0.06
  // past the newest point, less than the 0.1 minimum.
  EXPECT_EQ(t->positionCount(), 5);
  EXPECT_NEAR(t->GetPosition(4).z, 0.48f, 1e-5f);
  t->emitting = false;
  // 40 frames are about 0.67 s, longer than the 0.5 s a point lives.
  world.RunFrames(40, 1.0f / 60.0f);
  EXPECT_EQ(t->positionCount(), 0) << "0.5 s of game time later all points expired";
  // Emission is on again here, so Clear is checked on a trail that is still emitting.
  t->emitting = true;
  world.RunFrames(2, 1.0f / 60.0f);
  t->Clear();
  EXPECT_EQ(t->positionCount(), 0);
  EXPECT_EQ(t->drawMesh(), nullptr);
}

}  // namespace
}  // namespace platform::testing
