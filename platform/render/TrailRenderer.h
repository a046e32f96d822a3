#pragma once

#include <memory>
#include <vector>

#include "platform/render/Renderer.h"

namespace platform {

class Mesh;

/// A ribbon left behind the object as it moves: a point is recorded in LateUpdate whenever the
/// object has moved minVertexDistance since the last one, and points older than `time` seconds of
/// game time are dropped. Drawn as a camera-facing strip, startWidth/startColor at the newest end,
/// endWidth/endColor at the oldest; with its first material (plain alpha blend when it has none).
class TrailRenderer : public Renderer {
 public:
  TrailRenderer();
  /// Clones start with an empty trail.
  TrailRenderer(const TrailRenderer& other);
  ~TrailRenderer() override;

  /// Seconds a point lasts.
  float time = 5.0f;
  /// Metres across at the newest and the oldest end.
  float startWidth = 1.0f;
  float endWidth = 0.0f;
  Color startColor = Color::White();
  Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
  /// Records new points while true; old ones still age away.
  bool emitting = true;
  /// Metres the object must move before a new point is recorded.
  float minVertexDistance = 0.1f;
  /// Most points kept; the oldest is dropped beyond it.
  int maxPoints = 256;

  /// Removes every point.
  void Clear();
  int positionCount() const { return static_cast<int>(points_.size()); }
  /// Point i, oldest first.
  Vec3 GetPosition(int index) const;
  /// Records a point now (as if the object had moved there).
  void AddPosition(const Vec3& position);

  Bounds bounds() const override;
  const Mesh* drawMesh() const override;
  Mat4 drawMatrix() const override { return Mat4(1.0f); }

  void LateUpdate() override;

 private:
  struct Point {
    Vec3 position;
    float birth;  // game time in seconds
  };
  void RebuildMesh();

  std::vector<Point> points_;  // oldest first
  std::shared_ptr<Mesh> mesh_;
  std::vector<Vec3> vScratch_;
  std::vector<Vec3> tangentScratch_;
  std::vector<Vec2> uvScratch_;
  std::vector<Vec2> sideScratch_;
  std::vector<Color> colorScratch_;
  std::vector<uint32_t> indexScratch_;
  Bounds bounds_;
};

}  // namespace platform
