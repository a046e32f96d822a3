#pragma once

namespace platform {

/// What the renderer did in the last frame (developer overlay, benchmarks, tests).
struct RenderStats {
  int cameras = 0;          // cameras drawn
  int drawCalls = 0;        // every glDraw* of scene geometry, shadow pass included
  long long triangles = 0;  // triangles submitted by those draw calls
  int shadowCasters = 0;    // draws into the sun's shadow map
  int culled = 0;           // renderer sub-meshes skipped by frustum culling
};

}  // namespace platform
