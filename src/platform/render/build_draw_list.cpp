// Builds the frame's draw list from the enlisted components. Kept apart from
// the GPU code so that it runs, and is measured, without a context.
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/node.h"
#include "platform/render/camera.h"
#include "platform/render/environment.h"
#include "platform/render/light.h"
#include "platform/render/outline.h"
#include "platform/render/particles.h"
#include "platform/render/post_process.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"

namespace {

Vec3 Rgb(const Rgba& c) { return {c.r, c.g, c.b}; }

// World-space clip planes with inward normals, taken from sums and differences of the matrix rows.
// A point is inside clip space when -w <= x, y, z <= w, so r3 + r0, for example, is the test x + w
// >= 0.
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& m) {
    // glm indexes by column first, so a row has to be gathered across the four columns.
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
    for (Vec4& p : planes) {
      // Dividing by the normal's length turns the plane equation into a distance in world units,
      // which Touches needs to compare it with a radius.
      float len = math::Length(Vec3(p));
      if (len > 0) p /= len;
    }
  }
  // Rejects a sphere only when it lies wholly behind one plane. One near a frustum corner may pass
  // though it is outside, which costs a draw but never loses a visible object.
  bool Touches(Vec3 c, float r) const {
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
  }
};

// Length of the longest basis column. A bounding radius times this still covers a mesh with uneven
// scale: 0.5 under scale (1, 2, 3) becomes 1.5.
float MaxScale(const Mat4& m) {
  return std::sqrt(
      std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])), glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

/// Orthographic projection for the sun that covers a sphere ahead of the
/// camera, snapped to whole shadow-map texels.
struct ShadowFit {
  Mat4 viewProjection{1};
  Vec3 centre{0};  // in light space (x, y across the map)
  Mat4 lightView{1};
  float radius = 0;
};

// The sphere sits 0.4 of the distance ahead with a radius of 0.6, so a distance of 50 covers the
// view axis from 10 behind the camera to 50 in front.
ShadowFit FitShadow(const CameraLens& lens, Vec3 lightDir, float distance, int mapSize) {
  ShadowFit fit;
  float d = std::max(distance, 1.f);
  Vec3 forward = lens.rotation * math::Forward();
  Vec3 worldCentre = lens.position + forward * (d * 0.4f);
  fit.radius = d * 0.6f;
  // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical
  // light takes another axis.
  Vec3 up = std::abs(lightDir.y) > 0.99f ? math::Forward() : math::Up();
  // Looking from the origin keeps this a pure rotation, so the texel grid below stays put in the
  // world while the camera moves.
  fit.lightView = glm::lookAtLH(Vec3(0), lightDir, up);
  Vec3 c = Vec3(fit.lightView * Vec4(worldCentre, 1));
  // Moving the map in whole texels keeps shadow edges from crawling. With radius 30 and 1000
  // texels a texel is 0.06, and x = 1.00 snaps to 0.96.
  float texel = 2.f * fit.radius / static_cast<float>(std::max(mapSize, 1));
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  fit.centre = c;
  float r = fit.radius;
  // Depth reaches three radii each way, so casters between the sun and the sphere are still inside
  // the map.
  Mat4 proj = glm::orthoLH_NO(c.x - r, c.x + r, c.y - r, c.y + r, c.z - 3.f * r, c.z + 3.f * r);
  fit.viewProjection = proj * fit.lightView;
  return fit;
}

}  // namespace

// The lens and matrices keep their previous values, so read them only when hasCamera is true.
void FrameDrawList::Clear() {
  hasCamera = false;
  items.clear();
  particles.clear();
  light = {};
  environment = {};
  post = {};
}

// The camera comes first because culling needs its frustum, and the light precedes the renderers
// because the caster test needs the fitted shadow. Without a camera the list stays cleared.
void RenderSystem::BuildDrawList(FrameDrawList& out) {
  out.Clear();
  Camera* cam = ViewCamera();
  if (!cam) return;
  out.hasCamera = true;
  out.lens = cam->Lens();
  out.view = out.lens.View();
  out.projection = out.lens.Projection();
  const Mat4 viewProj = out.projection * out.view;
  const Frustum frustum(viewProj);

  if (Environment* env = environments.First()) {
    out.environment.skyTop = Rgb(env->skyTop);
    out.environment.skyHorizon = Rgb(env->skyHorizon);
    out.environment.ground = Rgb(env->ground);
    out.environment.fogStart = env->fogStart;
    out.environment.fogEnd = env->fogEnd;
  }

  ShadowFit shadow;
  if (Light* light = lights.First()) {
    out.light.present = true;
    out.light.direction = light->Direction();
    out.light.radiance = Rgb(light->color) * light->intensity;
    out.light.ambient = Rgb(light->ambient);
    // A tier without a shadow map draws none, and so needs no casters.
    const int mapSize = device_ ? SettingsOf(device_->Quality().tier).shadowMapSize : kShadowMapSize;
    out.light.shadows = light->shadows && mapSize > 0;
    out.light.shadowMapSize = mapSize;
    out.light.shadowStrength = math::Clamp01(light->shadowStrength);
    if (out.light.shadows) {
      shadow = FitShadow(out.lens, out.light.direction, light->shadowDistance, mapSize);
      out.light.shadowViewProjection = shadow.viewProjection;
    }
  }
  const bool shadowsOn = out.light.present && out.light.shadows;

  if (PostProcessVolume* vol = volumes.First()) {
    if (Vignette* v = vol->profile.TryGetVignette()) {
      out.post.vignette = std::max(v->intensity, 0.f);
      out.post.vignetteColor = Rgb(v->color);
    }
    if (ChromaticAberration* a = vol->profile.TryGetChromaticAberration())
      out.post.aberration = std::max(a->intensity, 0.f);
  }

  // Outlines are few (enemies that hunt the player): match renderers against
  // their nodes by walking up from each renderer.
  struct Marked {
    // Borrowed pointers, used only within this call.
    const Node* node;
    const Outline* outline;
  };
  std::vector<Marked> marked;
  outlines.ForEach([&](Outline& o) {
    if (o.node()) marked.push_back({o.node(), &o});
  });

  out.items.reserve(renderers.Size());
  renderers.ForEach([&](Renderer& r) {
    auto mesh = r.Mesh();
    if (!mesh || mesh->indices.empty()) return;
    const Mat4& model = r.WorldMatrix();
    const MeshBounds& b = r.Bounds();
    Vec3 centre = Vec3(model * Vec4(b.centre, 1));
    float radius = b.radius * MaxScale(model);
    bool visible = frustum.Touches(centre, radius);
    bool caster = false;
    // An object off screen can still throw a shadow into view, so casters are tested against the
    // shadow square in light space, widened by their own radius.
    if (shadowsOn && r.castShadows) {
      Vec3 lc = Vec3(shadow.lightView * Vec4(centre, 1));
      caster = std::abs(lc.x - shadow.centre.x) <= shadow.radius + radius &&
               std::abs(lc.y - shadow.centre.y) <= shadow.radius + radius;
    }
    if (!visible && !caster) return;
    DrawItem item;
    item.mesh = std::move(mesh);
    item.model = model;
    item.meshCentre = b.centre;
    item.color = r.material.color.vec();
    item.emission = math::Clamp01(r.material.emission);
    item.specular = std::max(r.material.specular, 0.f);
    item.visible = visible;
    item.castShadows = caster;
    if (!marked.empty() && visible) {
      // The walk starts at the renderer's own node and stops at the first match, so the nearest
      // marked ancestor decides the colour and width.
      for (const Node* n = r.node(); n && !item.outlined; n = n->Parent())
        for (const Marked& m : marked)
          if (m.node == n) {
            item.outlined = true;
            item.outlineColor = m.outline->color.vec();
            item.outlineWidth = std::max(m.outline->width, 0.f);
            break;
          }
    }
    out.items.push_back(std::move(item));
  });

  const Vec3 camPos = out.lens.position;
  const Vec3 camFwd = out.lens.rotation * math::Forward();
  std::vector<std::pair<float, ParticleQuad>> sorted;
  particles.ForEach([&](ParticleSystem& ps) {
    for (const Particle& p : ps.Particles()) {
      // Depth is measured along the view axis, not as straight distance to the camera.
      float depth = glm::dot(p.position - camPos, camFwd);
      float size = ps.SizeAt(p);
      // A quad whose centre is behind the camera by no more than its size is kept.
      if (depth < -size) continue;
      Rgba c = ps.ColorAt(p);
      if (c.a <= 0.f || size <= 0.f) continue;
      sorted.push_back({depth, ParticleQuad{p.position, size, c.vec(), ps.additive}});
    }
  });
  // Farthest first, so nearer quads blend over those behind. The stable sort keeps particles of
  // equal depth in the order they were gathered.
  std::stable_sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.first > b.first; });
  out.particles.reserve(sorted.size());
  for (auto& [d, q] : sorted) out.particles.push_back(q);
}
