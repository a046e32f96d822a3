/*
 * Keeps the samples of a drive in the order they were added and computes each figure from them on
 * request, so nothing is cached and figures can be asked for at any point. Methods that compare
 * neighbouring samples rely on Add being called in time order. A negative result marks a figure
 * that could not be measured, and WriteSummary prints it as "n/a".
 */
#include "app/DriveSummary.h"

#include <algorithm>
#include <cmath>

void DriveSummary::Add(const DriveSample& s) { samples_.push_back(s); }

float DriveSummary::ZeroTo100() const {
  for (size_t i = 1; i < samples_.size(); ++i) {
    const DriveSample& a = samples_[i - 1];
    const DriveSample& b = samples_[i];
    if (b.speedKmh >= 100.0f && a.speedKmh < 100.0f) {
      // Linear interpolation across the first upward crossing: 98 km/h at 10.0 s and 102 km/h at
      // 10.1 s give t = 0.5 and a result of 10.05 s, on the samples' own clock.
      const float t = (100.0f - a.speedKmh) / std::max(1e-6f, b.speedKmh - a.speedKmh);
      return a.time + (b.time - a.time) * t;
    }
  }
  return -1.0f;
}

float DriveSummary::TopSpeed() const {
  float top = 0.0f;
  for (const auto& s : samples_) top = std::max(top, s.speedKmh);
  return top;
}

std::vector<float> DriveSummary::UpshiftSpeeds() const {
  std::vector<float> out;
  // Both samples must be in forward, so coming out of reverse or neutral is no upshift. A jump of
  // two gears between samples counts once, with the speed after the shift.
  for (size_t i = 1; i < samples_.size(); ++i)
    if (samples_[i].direction == 1 && samples_[i - 1].direction == 1 && samples_[i].gear > samples_[i - 1].gear)
      out.push_back(samples_[i].speedKmh);
  return out;
}

float DriveSummary::BrakeDistance(int brakePhase) const {
  const DriveSample* start = nullptr;
  const DriveSample* end = nullptr;
  for (const auto& s : samples_) {
    if (s.phase != brakePhase) continue;
    if (!start) start = &s;
    end = &s;
  }
  // The limit is 99 and not 100, so a phase whose first sample has dipped slightly below 100 still
  // counts.
  if (!start || start->speedKmh < 99.0f) return -1.0f;
  return end->distance - start->distance;
}

bool DriveSummary::ReverseEngaged() const {
  return std::any_of(samples_.begin(), samples_.end(), [](const DriveSample& s) { return s.direction == -1; });
}

float DriveSummary::ReverseTopSpeed() const {
  float top = 0.0f;
  for (const auto& s : samples_) top = std::max(top, -s.speedKmh);
  return top;
}

int DriveSummary::DirectionChanges() const {
  int changes = 0;
  for (size_t i = 1; i < samples_.size(); ++i)
    if (samples_[i].direction != samples_[i - 1].direction) ++changes;
  return changes;
}

float DriveSummary::LateralG(int phase) const {
  float first = -1.0f, last = -1.0f;
  for (const auto& s : samples_)
    if (s.phase == phase) {
      if (first < 0.0f) first = s.time;
      last = s.time;
    }
  if (first < 0.0f) return -1.0f;
  // Only samples from the midpoint in time onwards are averaged, which leaves out the entry into
  // the turn: a phase from 0 to 40 s uses 20 s onwards. Absolute values make left and right
  // circles score alike.
  const float from = (first + last) * 0.5f;
  double sum = 0.0;
  int n = 0;
  for (const auto& s : samples_)
    if (s.phase == phase && s.time >= from) {
      sum += std::fabs(s.lateralAccel);
      ++n;
    }
  return n ? static_cast<float>(sum / n / 9.81) : -1.0f;
}

void DriveSummary::WriteCsv(std::FILE* out) const {
  std::fprintf(out, "time,speed,gear,direction,rpm,clutch,throttle,brake,steer\n");
  for (const auto& s : samples_)
    std::fprintf(out, "%.3f,%.2f,%d,%d,%.0f,%.3f,%.3f,%.3f,%.3f\n", s.time, s.speedKmh, s.gear, s.direction, s.rpm,
                 s.clutch, s.throttle, s.brake, s.steer);
}

void DriveSummary::WriteSummary(std::FILE* out, int brakePhase, int circlePhase) const {
  // fmt has to consume exactly one floating-point argument.
  auto figure = [&](const char* key, float v, const char* fmt) {
    std::fprintf(out, "%s: ", key);
    if (v < 0.0f)
      std::fprintf(out, "n/a\n");
    else {
      std::fprintf(out, fmt, v);
      std::fprintf(out, "\n");
    }
  };
  figure("zero_to_100_s", ZeroTo100(), "%.2f");
  figure("top_speed_kmh", TopSpeed(), "%.1f");
  std::fprintf(out, "upshift_speeds_kmh: ");
  const auto shifts = UpshiftSpeeds();
  if (shifts.empty()) std::fprintf(out, "n/a");
  for (size_t i = 0; i < shifts.size(); ++i) std::fprintf(out, "%s%.1f", i ? "," : "", shifts[i]);
  std::fprintf(out, "\n");
  figure("brake_100_0_m", brakePhase >= 0 ? BrakeDistance(brakePhase) : -1.0f, "%.1f");
  std::fprintf(out, "reverse_engaged: %s\n", ReverseEngaged() ? "true" : "false");
  // ReverseTopSpeed is never negative, so -1 is passed here to get "n/a" when reverse was not
  // engaged.
  figure("reverse_top_speed_kmh", ReverseEngaged() ? ReverseTopSpeed() : -1.0f, "%.1f");
  std::fprintf(out, "direction_changes: %d\n", DirectionChanges());
  figure("lateral_g", circlePhase >= 0 ? LateralG(circlePhase) : -1.0f, "%.2f");
}
