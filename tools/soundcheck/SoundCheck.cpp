// Looks at a WAV the way a sound check would: level and the engine's fundamental over time, and how
// cleanly a loop's end runs into its start.
//
//   citydrive_soundcheck FILE.wav [--window S] [--step S] [--csv DRIVE.csv] [--min HZ] [--max HZ]
//     prints one row per step: time, RMS level, peak, and the fundamental in Hz (harmonic-sum pitch:
//     the candidate whose first harmonics hold the most energy), and with --csv the drive trace's
//     engine rpm and gear (0 = first) at that time (the trace of `citydrive --drive ... --csv`, whose
//     clock starts --offset seconds after the recording: 1 s for a scripted drive).
//   citydrive_soundcheck FILE.wav --layers F1,F2,F3 ...
//     for a layered engine whose loops have the fundamentals F1.. at pitch 1 (see --loop): finds the
//     one pitch factor p that best lays all their harmonics over the window's spectrum, and prints p
//     and the layers' fundamentals F × p instead of f0 (the layers play together, each at p, so a
//     single-pitch estimate would jump between them).
//   citydrive_soundcheck FILE.wav --track ...
//     relative pitch: every component of a pitched mix moves by the same factor, so the window's
//     log-frequency spectrum is the previous one shifted; the best shift (cross-correlation, 40 to
//     2500 Hz, 1/6 % steps) chains into a pitch relative to the first window. Robust where layers of
//     different fundamentals play at once.
//   citydrive_soundcheck --loop FILE.wav ...
//     prints, per file, the jump across the loop seam relative to the clip's own largest
//     sample-to-sample step (below 1 means the seam is as smooth as the clip itself), and the
//     fundamental of the whole clip.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/WavFile.h"

namespace {

constexpr double kPi = 3.141592653589793;

bool Load(const std::string& path, platform::WavFile& wav) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  if (!in.good() && !in.eof()) error = "cannot read";
  if (error.empty() && !platform::WavFile::Decode(bytes, wav, error)) {
  }
  if (!error.empty() || wav.channels == 0) {
    std::fprintf(stderr, "soundcheck: %s: %s\n", path.c_str(), error.empty() ? "not a WAV file" : error.c_str());
    return false;
  }
  return true;
}

// Mono mix of the file.
std::vector<float> Mono(const platform::WavFile& w) {
  std::vector<float> m(w.samples.size() / static_cast<size_t>(w.channels));
  for (size_t i = 0; i < m.size(); ++i) {
    float s = 0.0f;
    for (int c = 0; c < w.channels; ++c) s += w.samples[i * static_cast<size_t>(w.channels) + static_cast<size_t>(c)];
    m[i] = s / static_cast<float>(w.channels);
  }
  return m;
}

void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w(std::cos(-2 * kPi / len), std::sin(-2 * kPi / len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> u(1);
      for (size_t k = 0; k < len / 2; ++k) {
        const auto x = a[i + k], y = a[i + k + len / 2] * u;
        a[i + k] = x + y;
        a[i + k + len / 2] = x - y;
        u *= w;
      }
    }
  }
}

// Magnitude spectrum of a Hann-windowed stretch, zero-padded to a power of two of at least `minSize`.
std::vector<double> Spectrum(const float* x, size_t n, size_t minSize) {
  size_t size = 1;
  while (size < std::max(n, minSize)) size <<= 1;
  std::vector<std::complex<double>> a(size);
  for (size_t i = 0; i < n; ++i) a[i] = x[i] * (0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / (n - 1)));
  Fft(a);
  std::vector<double> mag(size / 2);
  for (size_t i = 0; i < mag.size(); ++i) mag[i] = std::abs(a[i]);
  return mag;
}

// Harmonic-sum pitch: the f0 in [lo, hi] whose first six harmonics (weighted 1/k, so an octave above
// the true pitch scores lower) carry the most spectrum.
double Pitch(const std::vector<double>& mag, double binHz, double lo, double hi) {
  double best = 0.0, bestScore = -1.0;
  for (double f = lo; f <= hi; f *= 1.005) {
    double score = 0.0;
    for (int k = 1; k <= 6; ++k) {
      const size_t bin = static_cast<size_t>(std::lround(k * f / binHz));
      if (bin + 1 >= mag.size()) break;
      score += std::max({mag[bin - 1], mag[bin], mag[bin + 1]}) / k;
    }
    if (score > bestScore) {
      bestScore = score;
      best = f;
    }
  }
  return best;
}

// The pitch factor in [lo, hi] at which the harmonics of every layer fundamental carry the most spectrum.
double LayeredPitch(const std::vector<double>& mag, double binHz, const std::vector<double>& layers, double lo,
                    double hi) {
  double best = 0.0, bestScore = -1.0;
  for (double p = lo; p <= hi; p += 0.001) {
    double score = 0.0;
    for (double f : layers)
      for (int k = 1; k <= 8; ++k) {
        const size_t bin = static_cast<size_t>(std::lround(k * f * p / binHz));
        if (bin + 1 >= mag.size()) break;
        score += mag[bin] / k;
      }
    if (score > bestScore) {
      bestScore = score;
      best = p;
    }
  }
  return best;
}

// Log-frequency spectrum, 40 to 2500 Hz in kLogSteps bins, magnitudes compressed and centred.
constexpr int kLogSteps = 2480;  // ln(2500 / 40) / 2480 ≈ 1/6 % per bin
std::vector<double> LogSpectrum(const std::vector<double>& mag, double binHz) {
  std::vector<double> out(kLogSteps);
  double mean = 0.0;
  for (int i = 0; i < kLogSteps; ++i) {
    const double f = 40.0 * std::exp(std::log(2500.0 / 40.0) * i / kLogSteps);
    const double pos = f / binHz;
    const size_t b = static_cast<size_t>(pos);
    const double frac = pos - static_cast<double>(b);
    const double m = b + 1 < mag.size() ? mag[b] * (1 - frac) + mag[b + 1] * frac : 0.0;
    out[static_cast<size_t>(i)] = std::sqrt(m);
    mean += out[static_cast<size_t>(i)];
  }
  mean /= kLogSteps;
  for (double& v : out) v -= mean;
  return out;
}

// Bins by which `cur` sits above `prev` (positive: higher pitch), within ±maxShift bins.
int BestShift(const std::vector<double>& prev, const std::vector<double>& cur, int maxShift) {
  int best = 0;
  double bestScore = -1e300;
  for (int s = -maxShift; s <= maxShift; ++s) {
    double score = 0.0;
    for (int i = std::max(0, -s); i < kLogSteps && i + s < kLogSteps; ++i)
      score += prev[static_cast<size_t>(i)] * cur[static_cast<size_t>(i + s)];
    if (score > bestScore) {
      bestScore = score;
      best = s;
    }
  }
  return best;
}

struct TraceRow {
  double t, rpm;
  int gear;
};

// Columns "time_s", "engine_rpm", "gear" of a drive trace.
std::vector<TraceRow> ReadTrace(const std::string& path) {
  std::vector<TraceRow> rows;
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line)) return rows;
  std::vector<std::string> head;
  std::stringstream hs(line);
  for (std::string c; std::getline(hs, c, ',');) head.push_back(c);
  auto col = [&](const char* name) {
    for (size_t i = 0; i < head.size(); ++i)
      if (head[i] == name) return static_cast<int>(i);
    return -1;
  };
  const int ct = col("time"), cr = col("rpm"), cg = col("gear");
  if (ct < 0 || cr < 0 || cg < 0) {
    std::fprintf(stderr, "soundcheck: %s lacks the time, rpm or gear column\n", path.c_str());
    return rows;
  }
  while (std::getline(in, line)) {
    std::vector<std::string> v;
    std::stringstream ls(line);
    for (std::string c; std::getline(ls, c, ',');) v.push_back(c);
    if (static_cast<int>(v.size()) <= std::max({ct, cr, cg})) continue;
    rows.push_back({std::stod(v[size_t(ct)]), std::stod(v[size_t(cr)]), std::stoi(v[size_t(cg)])});
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  bool loop = false, track = false;
  double window = 0.2, step = 0.25, lo = 20.0, hi = 400.0, offset = 0.0;
  std::string csv;
  std::vector<double> layers;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto num = [&](double& out) { out = i + 1 < argc ? std::atof(argv[++i]) : out; };
    if (a == "--loop")
      loop = true;
    else if (a == "--track")
      track = true;
    else if (a == "--window")
      num(window);
    else if (a == "--step")
      num(step);
    else if (a == "--offset")
      num(offset);
    else if (a == "--min")
      num(lo);
    else if (a == "--max")
      num(hi);
    else if (a == "--csv" && i + 1 < argc)
      csv = argv[++i];
    else if (a == "--layers" && i + 1 < argc) {
      std::stringstream s(argv[++i]);
      for (std::string f; std::getline(s, f, ',');) layers.push_back(std::atof(f.c_str()));
    } else
      files.push_back(a);
  }
  if (files.empty()) {
    std::fprintf(stderr,
                 "usage: citydrive_soundcheck [--loop] FILE.wav... [--window S] [--step S] [--csv DRIVE.csv]\n");
    return 2;
  }
  int bad = 0;
  for (const std::string& file : files) {
    platform::WavFile wav;
    if (!Load(file, wav)) {
      ++bad;
      continue;
    }
    const std::vector<float> x = Mono(wav);
    const double rate = wav.sampleRate;
    if (loop) {
      float largest = 0.0f;
      for (size_t i = 1; i < x.size(); ++i) largest = std::max(largest, std::fabs(x[i] - x[i - 1]));
      const float seam = std::fabs(x.front() - x.back());
      const auto mag = Spectrum(x.data(), x.size(), 1 << 16);
      const double binHz = rate / (2.0 * static_cast<double>(mag.size()));
      std::printf("%-48s seam %.2f  f0 %6.1f Hz\n", file.c_str(), largest > 0 ? seam / largest : 0.0,
                  Pitch(mag, binHz, lo, hi));
      continue;
    }
    const std::vector<TraceRow> trace = csv.empty() ? std::vector<TraceRow>() : ReadTrace(csv);
    const size_t n = static_cast<size_t>(window * rate);
    std::vector<double> prevLog;
    double logPitch = 0.0;
    if (track)
      std::printf("%8s %7s %7s %9s", "time_s", "rms", "peak", "rel_pitch");
    else if (layers.empty())
      std::printf("%8s %7s %7s %8s", "time_s", "rms", "peak", "f0_hz");
    else {
      std::printf("%8s %7s %7s %7s", "time_s", "rms", "peak", "pitch");
      for (size_t l = 0; l < layers.size(); ++l) std::printf("  layer%zu_hz", l + 1);
    }
    std::printf("%s\n", trace.empty() ? "" : "  engine_rpm gear");
    for (double t = 0.0; (t + window) * rate <= static_cast<double>(x.size()); t += step) {
      const float* w = x.data() + static_cast<size_t>(t * rate);
      double sum = 0.0, peak = 0.0;
      for (size_t i = 0; i < n; ++i) {
        sum += w[i] * w[i];
        peak = std::max(peak, static_cast<double>(std::fabs(w[i])));
      }
      const double rms = std::sqrt(sum / n);
      const auto mag = Spectrum(w, n, 1 << 15);
      const double binHz = rate / (2.0 * static_cast<double>(mag.size()));
      if (track) {
        std::vector<double> cur = LogSpectrum(mag, binHz);
        if (!prevLog.empty() && rms > 1e-4)
          logPitch += BestShift(prevLog, cur, 120) * std::log(2500.0 / 40.0) / kLogSteps;
        prevLog = std::move(cur);
        std::printf("%8.2f %7.4f %7.4f %9.3f", t + window / 2, rms, peak, std::exp(logPitch));
      } else if (layers.empty()) {
        const double f0 = rms > 1e-4 ? Pitch(mag, binHz, lo, hi) : 0.0;
        std::printf("%8.2f %7.4f %7.4f %8.1f", t + window / 2, rms, peak, f0);
      } else {
        const double p = rms > 1e-4 ? LayeredPitch(mag, binHz, layers, 0.5, 2.0) : 0.0;
        std::printf("%8.2f %7.4f %7.4f %7.3f", t + window / 2, rms, peak, p);
        for (double f : layers) std::printf("  %10.1f", f * p);
      }
      if (!trace.empty()) {
        const double mid = t + window / 2 - offset;
        auto it =
            std::lower_bound(trace.begin(), trace.end(), mid, [](const TraceRow& r, double v) { return r.t < v; });
        if (it == trace.end()) it = std::prev(trace.end());
        std::printf("  %10.0f %4d", it->rpm, it->gear);
      }
      std::printf("\n");
    }
  }
  return bad == 0 ? 0 : 1;
}
