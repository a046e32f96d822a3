#pragma once

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

namespace platform {

/// Axis-aligned rectangle; in screen pixels (origin bottom-left, y up) or in a rect's local units.
struct UIRect {
  Vec2 min{0};
  Vec2 max{0};

  Vec2 size() const { return max - min; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  Vec2 center() const { return (min + max) * 0.5f; }
  /// Edges included, so a rect tiled by its neighbours leaves no gap for a pointer to fall through.
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  /// The overlap; an empty overlap collapses to a zero-size rect.
  UIRect Intersect(const UIRect& o) const {
    const Vec2 lo = glm::max(min, o.min);
    return {lo, glm::max(lo, glm::min(max, o.max))};
  }
  bool operator==(const UIRect&) const = default;
};

/// 2-D affine map: p -> origin + xAxis * p.x + yAxis * p.y. Takes a rect's local units to screen pixels.
struct UIAffine {
  Vec2 xAxis{1, 0};
  Vec2 yAxis{0, 1};
  Vec2 origin{0};

  Vec2 Apply(Vec2 p) const { return origin + xAxis * p.x + yAxis * p.y; }
  Vec2 ApplyVector(Vec2 v) const { return xAxis * v.x + yAxis * v.y; }
  /// This map after `inner`: (this * inner)(p) = this(inner(p)).
  UIAffine operator*(const UIAffine& inner) const {
    return {ApplyVector(inner.xAxis), ApplyVector(inner.yAxis), Apply(inner.origin)};
  }
  /// The local point that maps to `screen`; false (and `local` untouched) for a collapsed map.
  bool Invert(Vec2 screen, Vec2& local) const {
    const float det = xAxis.x * yAxis.y - xAxis.y * yAxis.x;
    if (std::fabs(det) < 1e-12f) return false;
    const Vec2 d = screen - origin;
    local = Vec2((d.x * yAxis.y - d.y * yAxis.x) / det, (xAxis.x * d.y - xAxis.y * d.x) / det);
    return true;
  }
  /// Length of the mapped x unit: how many pixels one local unit spans.
  float scale() const { return std::sqrt(xAxis.x * xAxis.x + xAxis.y * xAxis.y); }
};

/// Where a rect sits: its local rect (relative to its pivot) and the map from local units to the screen.
struct UILayout {
  UIAffine toScreen;
  UIRect rect;

  /// Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  void Corners(Vec2 out[4]) const {
    out[0] = toScreen.Apply(rect.min);
    out[1] = toScreen.Apply({rect.min.x, rect.max.y});
    out[2] = toScreen.Apply(rect.max);
    out[3] = toScreen.Apply({rect.max.x, rect.min.y});
  }
  /// Screen-space bounding box of the corners.
  UIRect ScreenBounds() const {
    Vec2 c[4];
    Corners(c);
    UIRect r{c[0], c[0]};
    for (const Vec2& p : c) {
      r.min = glm::min(r.min, p);
      r.max = glm::max(r.max, p);
    }
    return r;
  }
  bool ContainsScreenPoint(Vec2 screen) const {
    Vec2 local;
    return toScreen.Invert(screen, local) && rect.Contains(local);
  }
};

}  // namespace platform
