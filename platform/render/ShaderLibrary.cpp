/*
 * Keeps the GLSL sources of the lit, shadow, projector and sky programs and assembles them for a
 * chosen dialect. The bodies carry no version line; VertexSource and FragmentSource put the
 * dialect's header in front, and for the lit program the shared LightTerm function as well. Both
 * stages of a program must agree on the names and types of what the vertex stage passes on, and
 * uniform names are looked up by string, so renaming one here also means changing the code that
 * sets it.
 */
#include "platform/render/ShaderLibrary.h"

namespace platform {
namespace {

// Direction to the light and distance/cone attenuation, shared by per-vertex and per-pixel lights.
// pos.w: 0 directional (xyz unused, dir is the travel direction), 1 point, 2 spot.
// params: x range in metres, y cosine of the outer cone half-angle, z cosine of the inner one.
constexpr const char* kLightTerm = R"(
float LightTerm(vec4 pos, vec3 dir, vec4 params, vec3 p, out vec3 L) {
  if (pos.w < 0.5) {
    L = -dir;
    return 1.0;
  }
  vec3 d = pos.xyz - p;
  float dist = length(d);
  L = d / max(dist, 1e-4);
  float x = clamp(dist / max(params.x, 1e-4), 0.0, 1.0);
  float att = 1.0 - x * x;
  att *= att;
  if (pos.w > 1.5) att *= smoothstep(params.y, params.z, dot(-L, dir));
  return att;
}
)";

// Places the vertex, then adds up to four lights per vertex. GLSL matrices are indexed by column
// first, so uView[0][0], [1][0], [2][0] is the view's first row, the camera's right axis in world
// space; the third row points back at the viewer and serves as a sprite's normal. For strips the
// normal slot holds a tangent, and the length test avoids dividing by zero when it points straight
// at the camera. uShadowMatrix must already map to 0..1, as the fragment stage does no remapping.
// vViewDepth is negated because the camera looks down negative z.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aUV2;

uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProj;
uniform mat3 uNormalMatrix;
uniform vec3 uCameraPos;
uniform int uBillboard;
uniform float uBillboardScale;
uniform vec4 uMainTexST;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
uniform int uUnlit;
uniform int uVertexLightCount;
uniform vec4 uVLightPos[4];
uniform vec3 uVLightDir[4];
uniform vec3 uVLightColor[4];
uniform vec4 uVLightParams[4];

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec3 vVertexLight;
out vec4 vShadowCoord;
out float vViewDepth;

void main() {
  vec3 world = (uModel * vec4(aPosition, 1.0)).xyz;
  vec3 n = normalize(uNormalMatrix * aNormal);
  if (uBillboard == 1) {
    // Sprite: corner offset (uv2) along the camera's right and up axes.
    vec3 right = vec3(uView[0][0], uView[1][0], uView[2][0]);
    vec3 up = vec3(uView[0][1], uView[1][1], uView[2][1]);
    world += (right * aUV2.x + up * aUV2.y) * uBillboardScale;
    n = vec3(uView[0][2], uView[1][2], uView[2][2]);
  } else if (uBillboard == 2) {
    // Strip: side offset (uv2.x) across the tangent (normal slot), facing the camera.
    vec3 toCam = uCameraPos - world;
    vec3 side = cross(aNormal, toCam);
    float len = length(side);
    side = len > 1e-6 ? side / len : vec3(0.0, 1.0, 0.0);
    world += side * aUV2.x;
    n = normalize(toCam);
  }
  vWorldPos = world;
  vNormal = n;
  vUV = aUV * uMainTexST.xy + uMainTexST.zw;
  vColor = aColor;
  vec3 vl = vec3(0.0);
  if (uUnlit == 0) {
    for (int i = 0; i < 4; ++i) {
      if (i >= uVertexLightCount) break;
      vec3 L;
      float att = LightTerm(uVLightPos[i], uVLightDir[i], uVLightParams[i], world, L);
      vl += uVLightColor[i] * max(dot(n, L), 0.0) * att;
    }
  }
  vVertexLight = vl;
  // Looked up a little off the surface, so neighbouring shadow texels of a sloped face do not shade it.
  vShadowCoord = uShadowMatrix * vec4(world + n * uShadowNormalOffset, 1.0);
  vec4 eye = uView * vec4(world, 1.0);
  vViewDepth = -eye.z;
  gl_Position = uProj * eye;
}
)";

// Lights, shadows and fogs one pixel. SunShadow averages nine comparisons: with six lit and a
// strength of 0.5, mix(1, 0.667, 0.5) leaves about 0.83 of the light, and points outside the map
// count as lit. Shininess runs from 2 at smoothness 0 to 2048 at 1. Linear fog from 0 to 300 keeps
// (300 - 75) / 300 = 0.75 of the surface colour at depth 75. Fog is mixed before ToDisplay, so its
// colour is decoded as well. Unlit surfaces skip exposure and the filmic curve, which keeps their
// authored colours unchanged apart from emission and fog.
constexpr const char* kLitFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec3 vVertexLight;
in vec4 vShadowCoord;
in float vViewDepth;

uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uMainTex;
uniform int uUnlit;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform float uSmoothness;
uniform float uSpecular;
uniform int uPixelLightCount;
uniform vec4 uLightPos[8];
uniform vec3 uLightDir[8];
uniform vec3 uLightColor[8];
uniform vec4 uLightParams[8];
uniform int uShadowLight;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform int uFogMode;
uniform vec4 uFogParams;
uniform vec3 uFogColor;
uniform int uLinear;
uniform vec3 uAmbientGround;
uniform float uExposure;
uniform float uWorldUV;

out vec4 fragColor;

// Colours are authored in sRGB; with uLinear they are lit in linear light and encoded again.
vec3 ToLinear(vec3 c) { return uLinear == 1 ? pow(max(c, vec3(0.0)), vec3(2.2)) : c; }
vec3 ToDisplay(vec3 c) {
  if (uLinear == 0) return c;
  c *= uExposure;
  // Filmic shoulder (Narkowicz's fit of ACES), so bright sun on white paint does not clip flat.
  c = clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
  return pow(c, vec3(1.0 / 2.2));
}

float SunShadow() {
  vec3 c = vShadowCoord.xyz / vShadowCoord.w;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  float lit = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      lit += texture(uShadowMap, vec3(c.xy + vec2(float(x), float(y)) * uShadowTexel, c.z));
  return mix(1.0, lit / 9.0, uShadowStrength);
}

void main() {
  vec2 uv = vUV;
  if (uWorldUV > 0.0) {
    // Ground and walls tile in world metres, whatever the mesh's own coordinates.
    vec3 an = abs(normalize(vNormal));
    uv = (an.y > 0.7 ? vWorldPos.xz : an.x > an.z ? vWorldPos.zy : vWorldPos.xy) / uWorldUV;
  }
  vec4 tex = texture(uMainTex, uv);
  vec4 albedo = uColor * tex * vColor;
  vec3 rgb = ToLinear(albedo.rgb);
  if (uUnlit == 0) {
    vec3 N = normalize(vNormal);
    if (!gl_FrontFacing) N = -N;
    vec3 V = normalize(uCameraPos - vWorldPos);
    // Hemisphere ambient: sky light from above, ground bounce from below.
    vec3 ambient = uLinear == 1 ? mix(uAmbientGround, uAmbient, N.y * 0.5 + 0.5) : uAmbient;
    vec3 light = ambient + vVertexLight;
    vec3 spec = vec3(0.0);
    float shininess = exp2(10.0 * uSmoothness + 1.0);
    for (int i = 0; i < 8; ++i) {
      if (i >= uPixelLightCount) break;
      vec3 L;
      float att = LightTerm(uLightPos[i], uLightDir[i], uLightParams[i], vWorldPos, L);
      if (i == uShadowLight) att *= SunShadow();
      float ndl = max(dot(N, L), 0.0);
      light += uLightColor[i] * ndl * att;
      if (ndl > 0.0) spec += uLightColor[i] * pow(max(dot(N, normalize(L + V)), 0.0), shininess) * uSpecular * att;
    }
    if (uLinear == 1) {
      // A little sky reflection (Fresnel) gives paint and glass their sheen.
      float fres = pow(1.0 - max(dot(N, V), 0.0), 5.0);
      spec += mix(uAmbientGround, uAmbient * 1.6, clamp(reflect(-V, N).y * 2.0 + 0.5, 0.0, 1.0)) *
              fres * uSpecular * 2.5 * uSmoothness;
    }
    rgb = rgb * light + spec;
  }
  rgb += uEmission;
  if (uFogMode > 0) {
    float d = vViewDepth;
    float f = 1.0;
    if (uFogMode == 1) f = clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
    else if (uFogMode == 2) f = exp(-uFogParams.z * d);
    else f = exp(-(uFogParams.z * d) * (uFogParams.z * d));
    rgb = mix(ToLinear(uFogColor), rgb, f);
  }
  fragColor = vec4(uUnlit == 0 ? ToDisplay(rgb) : (uLinear == 1 ? pow(max(rgb, vec3(0.0)), vec3(1.0 / 2.2)) : rgb),
                   albedo.a);
}
)";

// Reads only the position, at the same location as in the lit shader, so the same vertex layout
// serves both passes. Billboard offsets are not applied here.
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPosition, 1.0); }
)";

// Empty because the pass needs depth alone, and the depth value is written without any output from
// the fragment stage.
constexpr const char* kShadowFragment = R"(
void main() {}
)";

// Draws the receiving mesh a second time from the camera while also computing where each vertex
// falls in the projector's clip space. The divide by w is left to the fragment stage, since
// dividing before interpolation would bend the image across a triangle.
constexpr const char* kProjectorVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProj;
uniform mat3 uNormalMatrix;
uniform mat4 uProjectorViewProj;
out vec4 vProj;
out vec3 vNormal;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vProj = uProjectorViewProj * world;
  vNormal = normalize(uNormalMatrix * aNormal);
  gl_Position = uProj * uView * world;
}
)";

// Rejects w at or below zero first: points behind a perspective projector would otherwise divide
// into a mirrored image. The box test then works in -1..1, and only the texture lookup remaps to
// 0..1. Without a texture the light falls off from the centre, so half way out it is 0.5 * 0.5 =
// 0.25. uProjectorDir is the travel direction, so surfaces turned away get nothing. Alpha is
// multiplied into the colour and written as 1, so a blend mode cannot read the fade from it.
constexpr const char* kProjectorFragment = R"(
in vec4 vProj;
in vec3 vNormal;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform int uHasTexture;
uniform vec3 uProjectorDir;
out vec4 fragColor;
void main() {
  if (vProj.w <= 0.0) discard;
  vec3 c = vProj.xyz / vProj.w;
  if (abs(c.x) > 1.0 || abs(c.y) > 1.0 || abs(c.z) > 1.0) discard;
  vec4 t;
  if (uHasTexture == 1) {
    t = texture(uMainTex, c.xy * 0.5 + 0.5);
  } else {
    float fall = clamp(1.0 - length(c.xy), 0.0, 1.0);
    t = vec4(vec3(fall * fall), 1.0);
  }
  float facing = clamp(dot(normalize(vNormal), -uProjectorDir), 0.0, 1.0);
  fragColor = vec4(t.rgb * t.a * uColor.rgb * uColor.a * facing, 1.0);
}
)";

// A full-screen triangle whose rays come from the inverse view-projection.
constexpr const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
  vRay = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Horizon-to-zenith gradient, a sun disk with its glow, and (detail 2) drifting fbm clouds.
constexpr const char* kSkyFragment = R"(
in vec3 vRay;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uDetail;
uniform float uCloudCover;
uniform float uTime;
out vec4 fragColor;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1, 0)), f.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), f.x), f.y);
}
float Fbm(vec2 p) {
  float v = 0.0, a = 0.5;
  for (int i = 0; i < 5; ++i) {
    v += a * Noise(p);
    p = p * 2.03 + vec2(17.0, 9.0);
    a *= 0.5;
  }
  return v;
}

void main() {
  vec3 d = normalize(vRay);
  vec3 z = pow(uZenith, vec3(2.2)), h = pow(uHorizon, vec3(2.2)), g = pow(uGround, vec3(2.2));
  float up = d.y;
  vec3 c = up >= 0.0 ? mix(h, z, pow(clamp(up, 0.0, 1.0), 0.45)) : mix(h, g, clamp(-up * 4.0, 0.0, 1.0));
  float s = max(dot(d, uSunDir), 0.0);
  if (uDetail >= 1) {
    c += uSunColor * (pow(s, 8.0) * 0.12 + pow(s, 64.0) * 0.25);
    c += uSunColor * smoothstep(0.9994, 0.9997, s) * 6.0;
  }
  if (uDetail >= 2 && up > 0.01) {
    vec2 p = d.xz / (up + 0.08) * 1.6 + vec2(uTime * 0.004, uTime * 0.002);
    float n = Fbm(p);
    float cover = smoothstep(1.0 - uCloudCover, 1.0 - uCloudCover + 0.35, n);
    vec3 cloud = mix(vec3(0.75, 0.78, 0.84), vec3(1.0), clamp(Fbm(p + uSunDir.xz * 0.15) * 1.4, 0.0, 1.0));
    cloud += uSunColor * pow(s, 6.0) * 0.4;
    c = mix(c, cloud, cover * smoothstep(0.01, 0.25, up) * 0.9);
  }
  c = clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
  fragColor = vec4(pow(c, vec3(1.0 / 2.2)), 1.0);
}
)";

}  // namespace

std::string ShaderLibrary::Header(GlslDialect dialect) {
  if (dialect == GlslDialect::ES300)
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
  return "#version 330 core\n";
}

std::string ShaderLibrary::VertexSource(ShaderId id, GlslDialect dialect) {
  switch (id) {
    case ShaderId::Lit:
      // LightTerm goes before the body because GLSL needs a function declared before its use. Its
      // falloff is (1 - x * x) squared: a point light with range 10 at distance 5 has x = 0.5 and
      // gives 0.75 * 0.75 = 0.5625, reaching zero exactly at the range.
      return Header(dialect) + kLightTerm + kLitVertex;
    case ShaderId::Shadow:
      return Header(dialect) + kShadowVertex;
    case ShaderId::Projector:
      return Header(dialect) + kProjectorVertex;
    case ShaderId::Sky:
      // Takes no vertex attributes: gl_VertexID 0, 1 and 2 give the corners (-1, -1), (3, -1) and
      // (-1, 3), which cover the whole screen. z equals w, so the sky sits at the far plane, and a
      // strict less-than depth test against a buffer cleared to 1 would reject it.
      return Header(dialect) + kSkyVertex;
  }
  // Reached only for a value outside the cases above; the caller gets an empty string and no
  // header.
  return {};
}

std::string ShaderLibrary::FragmentSource(ShaderId id, GlslDialect dialect) {
  switch (id) {
    case ShaderId::Lit:
      return Header(dialect) + kLightTerm + kLitFragment;
    case ShaderId::Shadow:
      return Header(dialect) + kShadowFragment;
    case ShaderId::Projector:
      return Header(dialect) + kProjectorFragment;
    case ShaderId::Sky:
      // uSunDir points towards the sun here, the reverse of the travel direction LightTerm expects
      // for directional lights. A cloudCover of 0.45 starts clouds at noise 0.55 and makes them
      // full at 0.9; at 0 the threshold is 1, above the 0.97 that five octaves can sum to, so none
      // appear. Colours are always decoded and tone-mapped, without an exposure factor.
      return Header(dialect) + kSkyFragment;
  }
  return {};
}

// Returns string literals, so the pointer stays valid for the whole run and must not be freed.
const char* ShaderLibrary::Name(ShaderId id) {
  switch (id) {
    case ShaderId::Lit:
      return "lit";
    case ShaderId::Shadow:
      return "shadow";
    case ShaderId::Projector:
      return "projector";
    case ShaderId::Sky:
      return "sky";
  }
  return "?";
}

}  // namespace platform
