/*
 * Supplies a world with a loopback device and the measurements that tests apply to its sound. Run
 * alternates one world frame with one frame's worth of rendering, so game time and audio time stay
 * in step without a sound card or real waiting. Its interleaved stereo result goes through Channel
 * or Mono before the measuring functions, which expect a single channel.
 */
#include "LoopbackRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

// A skip longer than the signal is held to its size, so the loops that start from it do nothing.
size_t Skip(float seconds, size_t size) { return std::min(size, static_cast<size_t>(seconds * LoopbackRig::kRate)); }

}  // namespace

LoopbackRig::LoopbackRig(int maxVoices) : audio(world.Module<AudioModule>()) {
  // An EXPECT, because ASSERT returns from the function and cannot be used in a constructor; the
  // test goes on after a failure.
  EXPECT_TRUE(audio.CreateLoopback(kRate, maxVoices)) << "OpenAL Soft's loopback device is needed for these tests";
}

std::vector<float> LoopbackRig::Run(float seconds, const std::function<void()>& beforeFrame) {
  std::vector<float> out;
  // The time is rounded to whole frames, so the result can be slightly shorter or longer than
  // asked.
  const int frames = static_cast<int>(std::lround(seconds / kFrame));
  const int perFrame = static_cast<int>(std::lround(kRate * kFrame));
  for (int i = 0; i < frames; ++i) {
    if (beforeFrame) beforeFrame();
    // The frame comes before the rendering, so changes made by the callback or between Runs are
    // already in this block.
    world.Frame(kFrame);
    const std::vector<float> block = audio.RenderSamples(perFrame);
    out.insert(out.end(), block.begin(), block.end());
  }
  return out;
}

AudioSource* LoopbackRig::Source(std::shared_ptr<AudioClip> clip, const Vec3& position, float spatialBlend) {
  GameObject* go = world.CreateObject("Source");
  go->transform().SetPosition(position);
  auto* s = go->AddComponent<AudioSource>();
  s->clip = std::move(clip);
  // Looping lets a short clip outlast the Run. Starting it is left to the caller, after its own
  // settings.
  s->loop = true;
  s->spatialBlend = spatialBlend;
  return s;
}

std::vector<float> LoopbackRig::Channel(const std::vector<float>& stereo, int channel) {
  std::vector<float> out(stereo.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i + static_cast<size_t>(channel)];
  return out;
}

std::vector<float> LoopbackRig::Mono(const std::vector<float>& stereo) {
  std::vector<float> out(stereo.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
  return out;
}

float LoopbackRig::Rms(const std::vector<float>& mono, float skipSeconds) {
  const size_t from = Skip(skipSeconds, mono.size());
  // With everything skipped there is no mean to take, and the division below would be 0 / 0.
  if (from >= mono.size()) return 0.0f;
  double sum = 0.0;
  for (size_t i = from; i < mono.size(); ++i) sum += static_cast<double>(mono[i]) * mono[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(mono.size() - from)));
}

float LoopbackRig::ZeroCrossingHz(const std::vector<float>& mono, float skipSeconds, int rate) {
  double first = -1.0, last = -1.0;
  int crossings = 0;
  for (size_t i = std::max<size_t>(1, Skip(skipSeconds, mono.size())); i < mono.size(); ++i) {
    if (mono[i - 1] < 0.0f && mono[i] >= 0.0f) {
      // A straight line between the two samples places the crossing: from -0.25 to 0.75 it lies
      // 0.25 of a sample after the first. Whole sample positions would make short measurements
      // coarser.
      const double at = static_cast<double>(i - 1) + mono[i - 1] / static_cast<double>(mono[i - 1] - mono[i]);
      if (first < 0.0) first = at;
      last = at;
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0f;
  // The crossings enclose one period fewer than their count: 301 of them spread over one second
  // mean 300 Hz.
  return static_cast<float>((crossings - 1) * rate / (last - first));
}

float LoopbackRig::HighBandEnergy(const std::vector<float>& mono, float skipSeconds) {
  double sum = 0.0;
  // Differences between neighbours weigh high frequencies more. The sum is not divided by length,
  // so only stretches of equal length compare.
  for (size_t i = std::max<size_t>(1, Skip(skipSeconds, mono.size())); i < mono.size(); ++i) {
    const double d = mono[i] - mono[i - 1];
    sum += d * d;
  }
  return static_cast<float>(sum);
}

float LoopbackRig::LowBandEnergy(const std::vector<float>& mono, float skipSeconds, int rate) {
  // Two cascaded one-pole low-passes at 150 Hz.
  const double a = 1.0 - std::exp(-2.0 * 3.141592653589793 * 150.0 / rate);
  double y1 = 0.0, y2 = 0.0, sum = 0.0;
  const size_t from = Skip(skipSeconds, mono.size());
  // The filters also run through the skipped part, so they have settled by the time the sum
  // begins.
  for (size_t i = 0; i < mono.size(); ++i) {
    y1 += a * (mono[i] - y1);
    y2 += a * (y1 - y2);
    if (i >= from) sum += y2 * y2;
  }
  return static_cast<float>(sum);
}

}  // namespace platform
