#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Scene.h"

namespace platform {
class Mesh;
class MeshFilter;
}  // namespace platform

// The mark renderer of one kind of ground: a fixed ring of mark sections (the oldest is overwritten
// when the ring is full) drawn as one mesh of quads, rebuilt after the frame's updates whenever a
// section was added. Section positions are world positions (the renderer sits at the origin).
//
// Each quad joins a section to the previous one of its trail; the mark's darkness is the vertex
// colour's alpha (the slip beyond what the ground allows), and the template's material gives its look:
// the renderer draws it blended, with the material's emission as the mark's tint (the vertex colour's
// black takes out lighting) and the material's alpha as a strength that multiplies the darkness
// (above 1 deepens the faint marks of a light slide).
class MainCar_Skidmarks : public platform::Component {
 public:
  struct markSection {
    platform::Vec3 pos{0.0f};  // centre, already lifted off the ground
    platform::Vec3 normal{0.0f};
    platform::Vec4 tangent{0.0f};  // across the trail, w = 1
    platform::Vec3 posl{0.0f};     // left edge point
    platform::Vec3 posr{0.0f};     // right edge point
    float intensity = 0.0f;        // darkness 0..1
    int lastIndex = 0;             // section number of the previous section of the trail; -1 starts a trail
  };

  platform::Ref<platform::MeshFilter> meshFilter;
  platform::Mesh* mesh = nullptr;
  int maxMarks = 1024;         // ring size in sections
  float markWidth = 0.275f;    // metres
  float groundOffset = 0.02f;  // lift along the ground normal, metres
  float minDistance = 0.1f;    // least squared distance between sections of a trail, m²
  int indexShift = 0;          // carried for templates; nothing reads it
  int numMarks = 0;            // sections added so far (section k lives in slot k mod maxMarks)
  std::vector<markSection> skidmarks;
  bool updated = false;  // a section was added since the last rebuild

  // Adds a section of the trail that ended at section `lastIndex` (-1: a new trail) and returns its
  // number, or `lastIndex` while the trail has not moved far enough, or -1 for a negative intensity.
  int AddSkidMark(const platform::Vec3& pos, const platform::Vec3& normal, float intensity, int lastIndex);
  // Rebuilds the mesh from the ring (LateUpdate does this in frames that added sections).
  void RebuildMesh();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  // Reused every rebuild, so marks cost no allocation once the ring has been drawn full.
  std::vector<platform::Vec3> vertices_;
  std::vector<platform::Vec3> normals_;
  std::vector<platform::Color> colors_;
  std::vector<platform::Vec2> uv_;
  std::vector<uint32_t> triangles_;
  std::shared_ptr<platform::Mesh> ownMesh_;
};
