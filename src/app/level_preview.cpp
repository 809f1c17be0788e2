/*
 * Builds one still picture of a level from straight above and writes it out. RunLevelPreview opens
 * a headless display, has FindLevelTemplate turn the name into a template, and has
 * BuildLevelPreview clone it into a fresh scene with overlays, camera, light and legend. The order
 * matters: the navigation overlay reads the level already cloned, the camera is placed from the
 * level's bounds, and the legend prints counts gathered while the markers were made. A
 * ContentError that the search does not skip travels up to RunLevelPreview, which turns it into an
 * exit code.
 */
#include "app/level_preview.h"

#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>

#include "app/options.h"
#include "combat/enemy.h"
#include "flow/level_manager.h"
#include "health/target_health.h"
#include "platform/engine/component.h"
#include "platform/engine/content.h"
#include "platform/engine/engine.h"
#include "platform/geometry/mesh_data.h"
#include "platform/nav/navigation.h"
#include "platform/render/camera.h"
#include "platform/render/environment.h"
#include "platform/render/light.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/spline/spline_path.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/window/display.h"
#include "tutorial/tutorial_level.h"
#include "tutorial/tutorial_level2.h"

namespace fs = std::filesystem;

namespace {

// ---- the look ----
constexpr float kFieldOfView = 14.f;  // narrow: nearly a plan view
// Width over height, 0.5625. It has to agree with kPictureWidth / kPictureHeight, because
// TopDownCamera divides by it to find the half height that shows a given half width.
constexpr float kAspect = 9.f / 16.f;
constexpr float kMargin = 2.f;     // metres around the level
constexpr float kNavLift = 0.04f;  // the mesh floats just above the floor
// Higher than kNavLift, so the edge strips do not share a plane with the surface they outline and
// compete with it for depth.
constexpr float kEdgeLift = 0.06f;
constexpr float kEdgeWidth = 0.07f;
constexpr float kMarkerLift = 0.2f;  // character markers, above the mesh overlay
constexpr float kSplineStep = 0.8f;  // metres between spline markers
constexpr float kSplineMarker = 0.24f;
constexpr float kDisc = 1.3f;  // diameter of the markers under characters
constexpr int kPictureWidth = 1080, kPictureHeight = 1920;
constexpr float kBandHeight = 190;  // the legend across the top, reference pixels
// About 0.099 of the picture's height. Legend draws the band and TopDownCamera keeps the level out
// from under it, so a new kBandHeight changes both together.
constexpr float kBandShare = kBandHeight / 1920.f;

const Rgba kNavColour{0.16f, 0.74f, 0.78f, 1};
const Rgba kNavEdgeColour{0.04f, 0.33f, 0.38f, 1};
const Rgba kSplineColour{1.f, 0.86f, 0.1f, 1};
const Rgba kEnemyColour{0.93f, 0.1f, 0.12f, 1};
const Rgba kDummyColour{1.f, 0.5f, 0.1f, 1};
const Rgba kPickupColour{0.3f, 0.55f, 1.f, 1};
const Rgba kStartColour{0.2f, 0.85f, 0.3f, 1};

constexpr const char* kLevelsFolder = "levels";

// ---- finding templates ----

/// The level list of the first scene of the build that has a level manager,
/// read without creating a script.
std::vector<Node*> SceneLevelList(Engine& engine) {
  std::vector<Node*> out;
  // Scenes are tried in build order, and the first one with a level manager decides, even when its
  // list is empty. References that resolve to nothing are left out, so callers can read a name
  // from each returned node.
  for (const std::string& scene : engine.BuildList()) {
    auto roots = content::LoadSceneFile(engine, scene);
    for (auto& root : roots)
      if (auto* levels = root->GetComponentInChildren<LevelManager>(true)) {
        for (const Ref<LevelProperties>& l : levels->levels)
          if (LevelProperties* p = l.get()) out.push_back(p->node());
        return out;
      }
  }
  return out;
}

std::vector<std::string> LevelFiles(Engine& engine) {
  std::vector<std::string> files;
  std::error_code ec;
  // With the error code, a missing folder gives an empty loop instead of an exception. The paths
  // are relative to the content root, the form FindLevelTemplate hands to Engine::Template.
  for (auto& e : fs::directory_iterator(engine.ContentRoot() / kLevelsFolder, ec))
    if (e.is_regular_file() && e.path().extension() == ".json")
      files.push_back(std::string(kLevelsFolder) + "/" + e.path().filename().string());
  // Directory order is unspecified; sorting makes the same file win each time when two roots carry
  // the same name.
  std::sort(files.begin(), files.end());
  return files;
}

// ---- building meshes ----

struct MeshBuilder {
  // Grows by whole triangles that share no vertices: three positions, three normals and three
  // indices each, so the arrays stay in step.
  MeshData mesh;
  void Triangle(Vec3 a, Vec3 b, Vec3 c) {
    auto base = static_cast<std::uint32_t>(mesh.positions.size());
    for (Vec3 p : {a, b, c}) {
      mesh.positions.push_back(p);
      mesh.normals.push_back(math::Up());
    }
    // Seen from above whichever way the source wound it.
    bool up = glm::cross(b - a, c - a).y >= 0;
    // The last two indices are swapped when the triangle faces down. For a = (0,0,0), b = (0,0,1),
    // c = (1,0,0) the cross product is (0,1,0), so the order a, b, c is kept; with b and c
    // exchanged it is (0,-1,0) and the indices are flipped back.
    mesh.indices.insert(mesh.indices.end(), {base, up ? base + 1 : base + 2, up ? base + 2 : base + 1});
  }
  /// A flat strip of `width` along a -> b.
  void Strip(Vec3 a, Vec3 b, float width) {
    Vec3 along = b - a;
    // Only the direction is flattened. The corners below still use the heights of a and b, so a
    // strip along a ramp follows the ramp.
    along.y = 0;
    // A vertical or zero-length edge has no direction in plan, and normalizing it would put NaN
    // into the corners.
    if (math::Length(along) < 1e-4f) return;
    // Half the width to one side: for a strip running along +Z this points along +X.
    Vec3 side = glm::normalize(glm::cross(math::Up(), along)) * (width / 2);
    Triangle(a - side, a + side, b + side);
    Triangle(a - side, b + side, b - side);
  }
};

// Takes the mesh by value and moves it into shared, constant storage. The overlay's vertices are
// already world positions, so neither this node nor its parent may be moved.
Node* MeshNode(Engine& engine, Node* parent, const char* name, MeshData mesh, Rgba colour, float emission) {
  Node* n = engine.CreateNode(name, parent);
  auto* r = n->AddComponent<MeshRenderer>();
  r->material.color = colour;
  r->material.emission = emission;
  r->castShadows = false;
  r->SetMesh(std::make_shared<const MeshData>(std::move(mesh)));
  return n;
}

Node* Primitive(Engine& engine, Node* parent, const char* name, const char* mesh, Vec3 at, Vec3 scale, Rgba colour) {
  Node* n = engine.CreateNode(name, parent);
  n->SetPosition(at);
  n->SetLocalScale(scale);
  auto* r = n->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->material.color = colour;
  r->material.emission = 0.85f;
  r->castShadows = false;
  return n;
}

/// A disc on the ground with a bar toward where the character faces.
void CharacterMarker(Engine& engine, Node* parent, const char* name, Vec3 feet, Vec3 forward, Rgba colour) {
  Node* m = engine.CreateNode(name, parent);
  Primitive(engine, m, "disc", "cylinder", feet + Vec3(0, kMarkerLift, 0), Vec3(kDisc, 0.03f, kDisc), colour);
  // Only the heading matters in plan. A zero or vertical direction leaves the disc without a bar,
  // which is how the pickup markers get theirs.
  forward.y = 0;
  if (math::Length(forward) < 1e-4f) return;
  forward = glm::normalize(forward);
  // The bar's centre lies 0.975 m from the feet, outside the disc's radius of 0.65 m, and its long
  // side is local Z, which LookRotation below turns toward the heading.
  Node* bar = Primitive(engine, m, "facing", "box", feet + forward * (kDisc * 0.75f) + Vec3(0, kMarkerLift, 0),
                        Vec3(0.18f, 0.06f, kDisc * 0.6f), colour);
  bar->SetRotation(math::LookRotation(forward));
}

// ---- the overlays ----

int NavOverlay(Engine& engine, Node* parent) {
  Navigation& nav = Navigation::Get();
  // A level without a surface of its own still shows what it would carry.
  if (!nav.HasMesh()) nav.BuildFromScene();
  // Building can still yield no mesh. Zero then also keeps the navigation count out of the legend.
  if (!nav.HasMesh()) return 0;
  const dtNavMesh* mesh = nav.Mesh().Detour();
  MeshBuilder surface, edges;
  for (int t = 0; t < mesh->getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh->getTile(t);
    // getMaxTiles counts slots, not loaded tiles; an unused slot has no header.
    if (!tile || !tile->header) continue;
    for (int i = 0; i < tile->header->polyCount; ++i) {
      const dtPoly& poly = tile->polys[i];
      // An off-mesh connection is a link between two points without a surface. It also has no
      // entry in detailMeshes, so the skip has to come before that array is indexed.
      if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      auto vertex = [&](int k) {
        const float* v = &tile->verts[poly.verts[k] * 3];
        return Vec3(v[0], v[1], v[2]);
      };
      // The detail mesh follows the real floor height more closely than the flat polygon, so the
      // surface is drawn from its triangles.
      const dtPolyDetail& detail = tile->detailMeshes[i];
      for (unsigned j = 0; j < detail.triCount; ++j) {
        // Each detail triangle takes four bytes: three corner indices and a byte of flags that is
        // not needed here.
        const unsigned char* tri = &tile->detailTris[(detail.triBase + j) * 4];
        Vec3 p[3];
        for (int k = 0; k < 3; ++k) {
          // Indices below vertCount name the polygon's own corners, the rest the tile's extra
          // detail vertices. With 5 corners and vertBase 10, index 6 reads detail vertex 10 + 6 -
          // 5 = 11.
          if (tri[k] < poly.vertCount) {
            p[k] = vertex(tri[k]);
          } else {
            const float* v = &tile->detailVerts[(detail.vertBase + tri[k] - poly.vertCount) * 3];
            p[k] = Vec3(v[0], v[1], v[2]);
          }
          p[k].y += kNavLift;
        }
        surface.Triangle(p[0], p[1], p[2]);
      }
      // The modulo closes the outline from the last corner back to the first. An edge shared by
      // two polygons of a tile is laid once from each side.
      for (int k = 0; k < poly.vertCount; ++k) {
        Vec3 a = vertex(k), b = vertex((k + 1) % poly.vertCount);
        // Outer edges (no neighbour) bold, edges between polygons fine.
        float width = poly.neis[k] == 0 ? kEdgeWidth * 2 : kEdgeWidth;
        edges.Strip(a + Vec3(0, kEdgeLift, 0), b + Vec3(0, kEdgeLift, 0), width);
      }
    }
  }
  // Counted before the mesh is moved away on the next line. The triangles of the edge strips are
  // not part of the number.
  int triangles = static_cast<int>(surface.mesh.TriangleCount());
  MeshNode(engine, parent, "navMesh", std::move(surface.mesh), kNavColour, 0.55f);
  MeshNode(engine, parent, "navEdges", std::move(edges.mesh), kNavEdgeColour, 0.8f);
  return triangles;
}

int SplineOverlay(Engine& engine, Node* parent, const SplinePath& spline) {
  Node* line = engine.CreateNode("lookSpline", parent);
  float length = spline.CalculateLength();
  // At least two markers, since count - 1 is the divisor below. A 10 m spline gives 12 + 1 = 13
  // markers at steps of 1/12; one shorter than 0.8 m gets just its two ends.
  int count = std::max(2, static_cast<int>(length / kSplineStep) + 1);
  for (int i = 0; i < count; ++i) {
    double percent = static_cast<double>(i) / (count - 1);
    // The first marker is 2.2 times as large and shows which end the spline starts from.
    float size = i == 0 ? kSplineMarker * 2.2f : kSplineMarker;
    Primitive(engine, line, "marker", "sphere", spline.EvaluatePosition(percent), Vec3(size), kSplineColour);
  }
  return count;
}

// ---- framing ----

struct Bounds {
  // Starts inside out, so the first Add sets both corners to that point.
  Vec3 min{std::numeric_limits<float>::max()};
  Vec3 max{std::numeric_limits<float>::lowest()};
  bool Empty() const { return min.x > max.x; }
  void Add(Vec3 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
};

// World box around the level's enabled renderers. It is taken from the level's subtree alone, so
// markers and overlays do not affect the framing.
Bounds LevelBounds(Node& level) {
  Bounds b;
  // Local boxes by mesh, so a mesh used by many renderers has its vertices walked only once.
  std::map<const MeshData*, std::pair<Vec3, Vec3>> boxes;
  for (Renderer* r : level.GetComponentsInChildren<Renderer>()) {
    if (!r->enabled()) continue;
    auto mesh = r->Mesh();
    if (!mesh || mesh->positions.empty()) continue;
    auto [it, fresh] = boxes.try_emplace(mesh.get());
    if (fresh) {
      Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
      for (Vec3 p : mesh->positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      it->second = {lo, hi};
    }
    auto [lo, hi] = it->second;
    const Mat4& world = r->WorldMatrix();
    // The bits of c pick the corner: 5 is binary 101 and gives high x, low y, high z. A rotated
    // mesh may get a box larger than needed, but not one that cuts it off.
    for (int c = 0; c < 8; ++c) {
      Vec3 corner((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z);
      b.Add(Vec3(world * Vec4(corner, 1)));
    }
  }
  return b;
}

// Needs a box that holds at least one point; BuildLevelPreview makes sure by adding the origin.
Node* TopDownCamera(Engine& engine, Bounds b) {
  Vec3 centre = (b.min + b.max) * 0.5f;
  float halfZ = (b.max.z - b.min.z) / 2 + kMargin;
  float halfX = (b.max.x - b.min.x) / 2 + kMargin;
  float tanHalf = std::tan(kFieldOfView / 2 * math::kDeg2Rad);
  // The level fits below the legend band.
  float usable = 1 - kBandShare;
  // The tighter direction sets the distance. A level 20 m wide and 30 m deep has half sizes of 12
  // and 17 with the margin; 17 / 0.901 = 18.9 and 12 / 0.5625 = 21.3, so width wins and the camera
  // stands 21.3 / tan 7° = about 174 m up.
  float distance = std::max(halfZ / usable, halfX / kAspect) / tanHalf;
  float halfHeight = distance * tanHalf;
  Node* n = engine.CreateNode("PreviewCamera");
  n->tag = "MainCamera";
  // Moving the camera toward +Z pushes the level down the picture, centring it in the part below
  // the band. In the example above the shift is 21.3 * 0.099 = 2.1 m, half the depth the band
  // covers. The height is measured from the lowest point of the level.
  n->SetPosition(Vec3(centre.x, b.min.y + distance, centre.z + halfHeight * kBandShare));
  // Looking straight down, +Z up the picture and +X to the right.
  n->SetEulerAngles(Vec3(90, 0, 0));
  auto* cam = n->AddComponent<Camera>();
  cam->fieldOfView = kFieldOfView;
  float height = b.max.y - b.min.y;
  // The planes enclose the level's height with 5 m to spare on either side, which spends the depth
  // range where the thin overlay lifts need it. The floor of 0.1 keeps the near plane in front of
  // the camera for very tall levels.
  cam->nearPlane = std::max(0.1f, distance - height - 5);
  cam->farPlane = distance + 5;
  return n;
}

/// The level's name over a line of counts, in a band across the top.
void Legend(Engine& engine, const std::string& title, const std::string& counts) {
  Node* canvas = engine.CreateNode("PreviewLegend");
  canvas->AddComponent<Canvas>();
  Node* band = engine.CreateNode("band", canvas);
  auto* rect = band->AddComponent<UiRect>();
  // Anchored to the full top edge with the pivot on it, so the band hangs down from there by
  // kBandHeight.
  rect->anchorMin = {0, 1};
  rect->anchorMax = {1, 1};
  rect->pivot = {0.5f, 1};
  rect->sizeDelta = {0, kBandHeight};
  band->AddComponent<Image>()->color = Rgba(0.05f, 0.06f, 0.09f, 0.7f);
  // Lays one row into the band, `top` pixels below its upper edge, inset by 24 pixels left and
  // right and 1.4 times the font size high.
  auto line = [&](const char* name, const std::string& text, float top, float size, bool bold) {
    Node* label = engine.CreateNode(name, band);
    auto* r = label->AddComponent<UiRect>();
    r->anchorMin = {0, 1};
    r->anchorMax = {1, 1};
    r->pivot = {0.5f, 1};
    r->sizeDelta = {-48, size * 1.4f};
    r->SetAnchoredPosition({0, -top});
    auto* t = label->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->bold = bold;
    t->wrap = false;
  };
  // The rows fit without overlap: the title takes 14 to 103.6, the counts 104 to 171.2, and the
  // band ends at 190.
  line("title", title, 14, 64, true);
  line("counts", counts, 104, 48, false);
}

}  // namespace

Node* FindLevelTemplate(Engine& engine, const std::string& name, std::string& why) {
  // The file of that name first: a level being written need not be listed yet.
  std::string own = std::string(kLevelsFolder) + "/" + name + ".json";
  if (fs::is_regular_file(engine.ContentRoot() / own)) return engine.Template(own);

  std::vector<std::string> known;
  for (Node* level : SceneLevelList(engine)) {
    if (level->name == name) return level;
    known.push_back(level->name);
  }
  // Finds a file whose root node has another name than the file itself.
  for (const std::string& file : LevelFiles(engine)) {
    Node* level = nullptr;
    try {
      level = engine.Template(file);
    } catch (const ContentError&) {
      continue;  // another level's problem; it is reported when that one is asked for
    }
    if (level->name == name) return level;
    known.push_back(level->name);
  }
  std::sort(known.begin(), known.end());
  // A level can be both in the scene's list and in the folder. unique drops only neighbours, hence
  // the sort before it.
  known.erase(std::unique(known.begin(), known.end()), known.end());
  why = "no level template named '" + name + "'";
  if (!known.empty()) {
    why += " (levels:";
    for (auto& k : known) why += " " + k;
    why += ")";
  }
  return nullptr;
}

LevelPreview BuildLevelPreview(Engine& engine, const Node& templ) {
  LevelPreview out;
  Node* level = engine.Instantiate(&templ);
  out.level = level;
  // The picture is of the level as authored: nothing of it may act. World
  // space interface (enemies' health bars) has no place on a plan either.
  level->ForEachInSubtree([](Node& n) {
    // Disabled rather than removed, because the steps below still read components such as Enemy
    // and the tutorial levels for their positions.
    for (auto& c : n.Components())
      if (auto* script = dynamic_cast<Script*>(c.get())) script->SetEnabled(false);
  });
  level->ForEachInSubtree([](Node& n) {
    if (auto* canvas = n.GetComponent<Canvas>(); canvas && canvas->IsWorldSpace()) n.SetActive(false);
  });
  // Fog is for eye height; from up here it would hide everything.
  if (level->GetComponentsInChildren<Environment>().empty()) level->AddComponent<Environment>();
  // The line above has added an Environment if there was none, so fog is pushed out of reach for
  // levels without their own settings too.
  for (Environment* env : level->GetComponentsInChildren<Environment>()) {
    env->fogStart = 1e5f;
    env->fogEnd = 2e5f;
  }

  Node* overlay = engine.CreateNode("PreviewOverlay");
  // The level must be in the scene by now, since a missing mesh is built from the scene. No marker
  // exists yet that such a build could pick up.
  out.navTriangles = NavOverlay(engine, overlay);
  // The spline the level names comes first; otherwise the first one found below its root is used.
  // With neither, splineMarkers stays 0.
  if (auto* props = level->GetComponent<LevelProperties>(); props && props->lookSpline)
    out.splineMarkers = SplineOverlay(engine, overlay, *props->lookSpline);
  else if (auto* spline = level->GetComponentInChildren<SplinePath>())
    out.splineMarkers = SplineOverlay(engine, overlay, *spline);

  int enemies = 0, dummies = 0;
  for (Enemy* enemy : level->GetComponentsInChildren<Enemy>(true)) {
    CharacterMarker(engine, overlay, "enemy", enemy->node()->Position(), enemy->node()->Forward(), kEnemyColour);
    ++enemies;
  }
  for (TargetHealth* dummy : level->GetComponentsInChildren<TargetHealth>(true)) {
    CharacterMarker(engine, overlay, "dummy", dummy->node()->Position(), dummy->node()->Forward(), kDummyColour);
    ++dummies;
  }
  out.enemyMarkers = enemies + dummies;
  auto pickupMarker = [&](Node* pickup) {
    if (!pickup) return;
    Vec3 at = pickup->Position();
    // The marker goes on the ground plane, whatever height the pickup floats at.
    at.y = 0;
    CharacterMarker(engine, overlay, "pickup", at, Vec3(0), kPickupColour);
  };
  for (TutorialLevel* t : level->GetComponentsInChildren<TutorialLevel>(true)) pickupMarker(t->gunSkin.get());
  for (TutorialLevel2* t : level->GetComponentsInChildren<TutorialLevel2>(true)) pickupMarker(t->timeUpgrade.get());
  // The game scene puts the player at its origin, facing +Z.
  CharacterMarker(engine, overlay, "start", Vec3(0), math::Forward(), kStartColour);

  Bounds bounds = LevelBounds(*level);
  // Brings the start marker into the frame and gives a level that draws nothing a valid box. The
  // margin alone then sets the camera about 29 m up.
  bounds.Add(Vec3(0));
  out.camera = TopDownCamera(engine, bounds);

  Node* sun = engine.CreateNode("PreviewSun");
  sun->SetEulerAngles(Vec3(62, -25, 0));
  auto* light = sun->AddComponent<Light>();
  light->shadows = false;
  light->intensity = 0.9f;
  light->ambient = Rgba(0.6f, 0.62f, 0.68f, 1);

  std::string counts;
  auto count = [&](int n, const char* one, const char* many) {
    // Kinds that do not occur are left out, and the separator goes only between entries, as in "3
    // enemies · 1 dummy".
    if (n <= 0) return;
    if (!counts.empty()) counts += "  \u00b7  ";
    counts += std::to_string(n) + " " + (n == 1 ? one : many);
  };
  count(enemies, "enemy", "enemies");
  count(dummies, "dummy", "dummies");
  count(out.navTriangles, "nav triangle", "nav triangles");
  Legend(engine, level->name, counts);
  return out;
}

int RunLevelPreview(const Options& opt) {
  // 2 is the exit code for a wrong command line, 1 for a failure during the work.
  if (opt.screenshot.empty()) {
    std::fprintf(stderr, "--preview-level needs --screenshot FILE for the picture\n");
    return 2;
  }
  Display display;
  if (!display.Open({.headless = true,
                     .screenshot = opt.screenshot,
                     .screenshotFrame = 1,
                     .stopAfterScreenshot = true,
                     .width = kPictureWidth,
                     .height = kPictureHeight}))
    return 1;
  int exitCode = 0;
  {
    // The inner block destroys the engine while the display it is attached to is still open.
    Engine engine;
    if (!opt.contentDir.empty()) engine.SetContentRoot(opt.contentDir);
    display.Attach(engine);
    try {
      std::string why;
      Node* templ = FindLevelTemplate(engine, opt.previewLevel, why);
      if (!templ) {
        std::fprintf(stderr, "%s\n", why.c_str());
        exitCode = 1;
      } else {
        // BuildLevelPreview creates its nodes in the active scene, so the empty one has to come
        // first.
        engine.NewEmptyScene("Preview");
        BuildLevelPreview(engine, *templ);
        // One still picture: no frame runs, so no script ever acts.
        RenderSystem& render = RenderSystem::Get();
        render.RequestScreenshot(opt.screenshot);
        // No frame loop runs here to lay out the legend, so the layout is brought up to date by
        // hand before the one Render call.
        UiSystem::Get().UpdateLayout();
        render.Render();
        // No result at all counts as a failure, just like a reported one.
        if (!render.ScreenshotWritten().value_or(false)) {
          std::fprintf(stderr, "%s: the picture was not written\n", opt.screenshot.c_str());
          exitCode = 1;
        }
      }
    } catch (const ContentError& e) {
      std::fprintf(stderr, "content error:\n%s\n", e.what());
      exitCode = 1;
    }
    // Reached after success, an unknown name and a ContentError alike.
    engine.Quit();
  }
  return exitCode;
}
