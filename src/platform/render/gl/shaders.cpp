#include "platform/render/gl/shaders.h"

#include <string>

namespace gl_shaders {

// Pale surfaces in full sun go past 1; roll them off instead of clipping so
// their shading still reads. Values below the knee are left alone.
#define SHOULDER_GLSL \
  "vec3 Shoulder(vec3 c) {\n" \
  "  const float knee = 0.8;\n" \
  "  vec3 over = max(c - knee, 0.0);\n" \
  "  return min(c, vec3(knee)) + (1.0 - knee) * (1.0 - exp(-over / (1.0 - knee)));\n" \
  "}\n"

std::string WithDefines(const char* source, std::string_view defines) {
  std::string s(source);
  // Defines go after the #version line, which must come first.
  std::size_t eol = s.find('\n');
  s.insert(eol == std::string::npos ? s.size() : eol + 1, defines);
  return s;
}

// The array's length is kShadowBatch.
const char* const kShadowVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uLightMvps[48];
void main() { gl_Position = uLightMvps[gl_InstanceID] * vec4(aPos, 1.0); }
)";

const char* const kShadowFs = R"(#version 300 es
precision mediump float;
void main() {}
)";

// The lit pass in two forms. PIXEL_LIGHTING 1 works out light, shadow and
// specular per pixel; 0 lights each vertex (exact for the flat faces our
// low-poly meshes are made of, smooth on spheres and capsules) and leaves
// the pixel only the fog, which must follow the true distance across long
// floors and walls.
const char* const kLitVs = R"(#version 300 es
#ifndef PIXEL_LIGHTING
#define PIXEL_LIGHTING 1
#endif
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
out vec3 vWorld;
#if PIXEL_LIGHTING
uniform mat4 uShadowVp;
out vec3 vNormal;
out vec4 vShadow;
#else
uniform vec4 uColor;
uniform float uEmission;
uniform vec3 uLightDir;
uniform vec3 uRadiance;
uniform vec3 uAmbient;
out vec3 vColor;
#endif
)" SHOULDER_GLSL R"(
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
#if PIXEL_LIGHTING
  vNormal = uNormalMat * aNormal;
  vShadow = uShadowVp * world;
#else
  vec3 n = normalize(uNormalMat * aNormal);
  float ndl = max(dot(n, -uLightDir), 0.0);
  vec3 ambient = uAmbient * mix(0.72, 1.08, n.y * 0.5 + 0.5);
  vColor = mix(Shoulder(uColor.rgb * (ambient + uRadiance * ndl)), uColor.rgb, uEmission);
#endif
  gl_Position = uViewProj * world;
}
)";

const char* const kLitFs = R"(#version 300 es
#ifndef PIXEL_LIGHTING
#define PIXEL_LIGHTING 1
#endif
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
uniform float uEmission;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, end
out vec4 fragColor;
#if PIXEL_LIGHTING
in vec3 vNormal;
in vec4 vShadow;
uniform vec4 uColor;
uniform float uSpecular;
uniform vec3 uLightDir;
uniform vec3 uRadiance;
uniform vec3 uAmbient;
uniform float uShadowOn;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;

float Shadow(float ndl) {
  if (uShadowOn < 0.5) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = mix(0.0015, 0.0004, ndl);
  float texel = 1.0 / float(textureSize(uShadowMap, 0).x);
  float lit = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * texel * 1.5, p.z - bias));
  lit /= 9.0;
  return mix(1.0, lit, uShadowStrength);
}
)" SHOULDER_GLSL R"(
#else
in vec3 vColor;
#endif

void main() {
#if PIXEL_LIGHTING
  vec3 n = normalize(vNormal);
  vec3 toLight = -uLightDir;
  float ndl = max(dot(n, toLight), 0.0);
  float sh = Shadow(ndl);
  // Sky light from above, bounce from below: keeps unlit faces readable.
  vec3 ambient = uAmbient * mix(0.72, 1.08, n.y * 0.5 + 0.5);
  vec3 view = normalize(uCamPos - vWorld);
  vec3 h = normalize(toLight + view);
  float shine = pow(max(dot(n, h), 0.0), 32.0) * uSpecular * step(0.0, ndl);
  vec3 lit = uColor.rgb * (ambient + uRadiance * ndl * sh) + uRadiance * shine * sh;
  vec3 c = mix(Shoulder(lit), uColor.rgb, uEmission);
#else
  vec3 c = vColor;
#endif
  float dist = length(uCamPos - vWorld);
  float fog = uFog.y > uFog.x ? clamp((dist - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0) : 0.0;
  c = mix(c, uFogColor, fog * (1.0 - uEmission * 0.5));
  fragColor = vec4(c, 1.0);
}
)";

// Pushes each vertex out across the screen by a fixed number of reference
// pixels along the direction from the mesh's centre, which is smooth even
// where the mesh's own normals split at hard edges (box corners).
const char* const kOutlineVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform vec3 uCentre;
uniform float uWidth;  // reference pixels
void main() {
  vec4 clip = uViewProj * (uModel * vec4(aPos, 1.0));
  vec3 d = aPos - uCentre;
  d = dot(d, d) > 1e-8 ? normalize(d) : aNormal;
  vec4 dirClip = uViewProj * vec4(normalize(uNormalMat * d), 0.0);
  vec2 s = dirClip.xy;
  float len = length(s);
  s = len > 1e-6 ? s / len : vec2(0.0);
  clip.xy += s * vec2(2.0 / 1080.0, 2.0 / 1920.0) * uWidth * clip.w;
  gl_Position = clip;
}
)";

const char* const kFlatFs = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// One triangle that covers the screen; vUv runs 0..1 across it.
const char* const kFullscreenVs = R"(#version 300 es
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The sky is a dome around the camera drawn after the opaque meshes at the
// far plane, so only the pixels nothing covers run it, and its colours are
// worked out per vertex: the rings crowd the horizon, where the gradient
// bends.
const char* const kSkyVs = R"(#version 300 es
layout(location = 0) in vec3 aDir;
uniform mat4 uViewProjAtEye;  // the view without its translation
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec3 vColor;
void main() {
  float y = aDir.y;
  vColor = y >= 0.0 ? mix(uHorizon, uTop, pow(y, 0.55))
                    : mix(uHorizon, uGround, pow(min(-y * 4.0, 1.0), 0.7));
  vec4 p = uViewProjAtEye * vec4(aDir, 1.0);
  gl_Position = vec4(p.xy, p.w * 0.99999, p.w);  // just short of the far plane: behind everything drawn
}
)";

const char* const kSkyFs = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// Scales the scene picture up to the canvas with its channels split. Without a split the
// picture is copied up instead and the vignette blended over it.
const char* const kPostFs = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform sampler2D uScene;
uniform float uVignette;
uniform vec3 uVignetteColor;
uniform float uAberration;
out vec4 fragColor;
void main() {
  vec2 c = vUv - 0.5;
  // Channels split outward from the centre, growing toward the edges.
  vec2 shift = c * (uAberration * 0.03);
  vec3 col;
  col.r = texture(uScene, vUv - shift).r;
  col.g = texture(uScene, vUv).g;
  col.b = texture(uScene, vUv + shift).b;
  // 0 in the middle, 1 in the corners.
  float r = length(c) * 1.41421356;
  float v = smoothstep(0.25, 1.0, r);
  col = mix(col, uVignetteColor, clamp(v * uVignette, 0.0, 1.0));
  fragColor = vec4(col, 1.0);
}
)";

// The vignette overlay: the full-screen pass's curve per vertex.
const char* const kVignetteVs = R"(#version 300 es
layout(location = 0) in vec3 aPoint;  // canvas uv, distance from the middle
uniform float uVignette;
out float vAlpha;
void main() {
  vAlpha = clamp(smoothstep(0.25, 1.0, aPoint.z) * uVignette, 0.0, 1.0);
  gl_Position = vec4(aPoint.xy * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kVignetteFs = R"(#version 300 es
precision mediump float;
in float vAlpha;
uniform vec3 uVignetteColor;
out vec4 fragColor;
void main() { fragColor = vec4(uVignetteColor, vAlpha); }
)";

const char* const kParticleVs = R"(#version 300 es
layout(location = 0) in vec3 aCentre;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in float aSize;
layout(location = 3) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProj;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec4 v = uView * vec4(aCentre, 1.0);
  v.xy += aCorner * aSize * 0.5;
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uProj * v;
}
)";

const char* const kParticleFs = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float a = 1.0 - smoothstep(0.35, 1.0, length(vCorner));
  if (a <= 0.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Screen quads come in reference pixels, world quads (labels over enemies) in
// world units; uTransform takes either to clip space.
const char* const kUiVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aEffect;
out vec2 vUv;
out vec4 vColor;
out float vEffect;
uniform mat4 uTransform;
void main() {
  vUv = aUv;
  vColor = aColor;
  vEffect = aEffect;
  gl_Position = uTransform * vec4(aPos, 1.0);
}
)";

const char* const kUiFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in float vEffect;
uniform sampler2D uTex;
uniform float uAlphaOnly;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTex, vUv);
  if (uAlphaOnly > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
  vec4 c = t * vColor;
  float l = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  c.rgb = mix(c.rgb, vec3(l), clamp(vEffect, 0.0, 1.0));
  fragColor = c;
}
)";

}  // namespace gl_shaders
