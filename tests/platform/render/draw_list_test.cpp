/*
 * Builds small scenes and inspects the frame's draw list as plain data, without drawing a picture.
 * The fixture sets up a tagged camera and a light, tests add boxes and change components, and
 * Build collects a new list from the scene's present state. Items are mostly looked up by world
 * position. Together the tests fix what gets into the list, and which mesh, matrix, shadow,
 * outline and post-effect values go with it.
 */
#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/outline.h"
#include "platform/render/post_process.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "support/scene_test.h"

namespace {

/// A main camera at the origin looking along +Z and a sun from above.
class DrawListTest : public SceneTest {
 protected:
  DrawListTest() {
    Node* cam = Make("Camera");
    cam->tag = "MainCamera";
    camera = cam->AddComponent<Camera>();
    Node* sun = Make("Sun");
    sun->SetEulerAngles({60, 30, 0});
    light = sun->AddComponent<Light>();
  }

  MeshRenderer* Box(const std::string& name, Vec3 at, Node* parent = nullptr) {
    Node* n = Make(name, parent);
    // Set after the node has its parent, and as a world position, so that ItemAt can find the box
    // by the same coordinates under any parent.
    n->SetPosition(at);
    auto* r = n->AddComponent<MeshRenderer>();
    r->mesh = "box";
    return r;
  }

  FrameDrawList Build() {
    FrameDrawList f;
    RenderSystem::Get().BuildDrawList(f);
    return f;
  }

  // Matches the translation in the matrix's fourth column, so tests need not rely on item order
  // but must place their objects apart. Gives null when nothing is there. The pointer goes into
  // `f.items` and is stale once `f` is built again.
  const DrawItem* ItemAt(const FrameDrawList& f, Vec3 at) {
    for (const DrawItem& i : f.items)
      if (math::Distance(Vec3(i.model[3]), at) < 1e-4f) return &i;
    return nullptr;
  }

  Camera* camera;
  Light* light;
};

TEST_F(DrawListTest, ShowsEnabledRenderersOnActiveNodesOnly) {
  MeshRenderer* a = Box("A", {0, 0, 5});
  MeshRenderer* b = Box("B", {1, 0, 5});
  a->material.color = {0.2f, 0.4f, 0.6f, 1};
  EXPECT_EQ(Build().items.size(), 2u);

  // Each switch is tested by itself: first the component's own flag, then the node's active state,
  // then both back on, and at last the node's destruction.
  b->SetEnabled(false);
  auto f = Build();
  ASSERT_EQ(f.items.size(), 1u);
  EXPECT_EQ(f.items[0].color, Vec4(0.2f, 0.4f, 0.6f, 1));

  a->node()->SetActive(false);
  EXPECT_TRUE(Build().items.empty());

  b->SetEnabled(true);
  a->node()->SetActive(true);
  EXPECT_EQ(Build().items.size(), 2u);

  engine().DestroyImmediate(a->node());
  EXPECT_EQ(Build().items.size(), 1u);
}

TEST_F(DrawListTest, ModelMatrixFollowsTheNodeAsItMoves) {
  MeshRenderer* r = Box("A", {0, 0, 5});
  r->node()->SetLocalScale({2, 3, 4});
  // An earlier build gives a matrix the chance to be cached, so that the next one would show a
  // stale position if moving the node did not refresh it.
  Build();
  r->node()->SetPosition({0.5f, 1, 6});
  auto f = Build();
  ASSERT_EQ(f.items.size(), 1u);
  EXPECT_EQ(Vec3(f.items[0].model[3]), Vec3(0.5f, 1, 6));
  // Column 1 is the node's Y axis, whose length is the Y scale, 3.
  EXPECT_NEAR(math::Length(Vec3(f.items[0].model[1])), 3.f, 1e-5f);
}

TEST_F(DrawListTest, OutOfViewObjectsOnlyCastShadows) {
  light->shadows = true;
  Box("Ahead", {0, 0, 5});
  Box("Behind", {0, 0, -3});       // near enough to throw a shadow into view
  Box("FarBehind", {0, 0, -400});  // out of view and out of the shadow area
  auto f = Build();
  const DrawItem* ahead = ItemAt(f, {0, 0, 5});
  const DrawItem* behind = ItemAt(f, {0, 0, -3});
  // Stops the test here if either is absent, since the next lines read through both pointers.
  ASSERT_TRUE(ahead && behind);
  EXPECT_TRUE(ahead->visible);
  EXPECT_FALSE(behind->visible);
  // An item can be in the list for its shadow alone: `visible` and `castShadows` are separate, and
  // an object with neither is left out.
  EXPECT_TRUE(behind->castShadows);
  EXPECT_EQ(ItemAt(f, {0, 0, -400}), nullptr);

  light->shadows = false;
  // The light's flag is read at build time, so the same scene now loses the box behind the camera.
  f = Build();
  EXPECT_EQ(ItemAt(f, {0, 0, -3}), nullptr) << "without shadows an unseen object is not drawn at all";
}

TEST_F(DrawListTest, CastShadowsFlagKeepsAnObjectOutOfTheShadowMap) {
  MeshRenderer* r = Box("A", {0, 0, 5});
  r->castShadows = false;
  auto f = Build();
  ASSERT_EQ(f.items.size(), 1u);
  EXPECT_FALSE(f.items[0].castShadows);
  EXPECT_TRUE(f.items[0].visible);
}

// The outline sits on Enemy while the boxes are two levels down, under Body, so the search has to
// pass through a node without a renderer. The crate has no outline above it and shows that the
// effect stays within the subtree.
TEST_F(DrawListTest, OutlineCoversEveryRendererBelowItsNodeWhileEnabled) {
  Node* enemy = Make("Enemy");
  Node* body = Make("Body", enemy);
  Box("Chest", {0, 1, 5}, body);
  Box("Head", {0, 2, 5}, body);
  Box("Crate", {2, 0, 5});
  auto* outline = enemy->AddComponent<Outline>();
  outline->color = {1, 0, 0, 1};
  outline->width = 8;

  auto f = Build();
  EXPECT_TRUE(ItemAt(f, {0, 1, 5})->outlined);
  EXPECT_TRUE(ItemAt(f, {0, 2, 5})->outlined);
  EXPECT_EQ(ItemAt(f, {0, 2, 5})->outlineWidth, 8.f);
  EXPECT_EQ(ItemAt(f, {0, 2, 5})->outlineColor, Vec4(1, 0, 0, 1));
  EXPECT_FALSE(ItemAt(f, {2, 0, 5})->outlined);

  outline->SetEnabled(false);
  f = Build();
  for (const DrawItem& i : f.items) EXPECT_FALSE(i.outlined);
}

TEST_F(DrawListTest, PostEffectsComeFromTheVolumesProfile) {
  // Without a volume in the scene the effect strength must be 0, not left unset.
  EXPECT_EQ(Build().post.vignette, 0.f);
  auto* vol = Make("Volume")->AddComponent<PostProcessVolume>();
  vol->profile.vignette.intensity = 0.3f;
  vol->profile.vignette.color = {0, 0.25f, 1, 1};
  vol->profile.chromaticAberration.intensity = 0.2f;
  auto f = Build();
  EXPECT_FLOAT_EQ(f.post.vignette, 0.3f);
  // The profile's colour has four components; the draw list takes over the first three.
  EXPECT_EQ(f.post.vignetteColor, Vec3(0, 0.25f, 1));
  EXPECT_FLOAT_EQ(f.post.aberration, 0.2f);
  EXPECT_EQ(PostProcessVolume::Current(), vol);

  // A profile without the effect holds none and draws none.
  vol->profile.vignette.active = false;
  // Switching the effect off leaves its intensity of 0.3 in the profile, so both the lookup and
  // the build must go by `active`.
  EXPECT_EQ(vol->profile.TryGetVignette(), nullptr);
  EXPECT_EQ(Build().post.vignette, 0.f);
}

TEST_F(DrawListTest, UnknownMeshWarnsAtCreationAndDrawsNothing) {
  // Created before the component joins the node, because the warning comes at that moment and not
  // at the later build.
  LogCapture log;
  // As content creates it: fields first, then the component joins the node.
  auto r = std::make_shared<MeshRenderer>();
  r->mesh = "teapot";
  Make("Odd")->AddComponentInstance(r);
  EXPECT_TRUE(log.Contains("Renderer on Odd: unknown mesh \"teapot\""));
  EXPECT_TRUE(Build().items.empty());
}

TEST_F(DrawListTest, CustomMeshIsDrawnAndKeptByClones) {
  auto custom = std::make_shared<MeshData>(primitives::Wedge());
  MeshRenderer* r = Box("Fragment", {0, 0, 5});
  r->SetMesh(custom);
  auto f = Build();
  ASSERT_EQ(f.items.size(), 1u);
  // Compares pointers: the list must refer to the very mesh that was set, not to an equal copy.
  EXPECT_EQ(f.items[0].mesh, custom);

  Node* copy = engine().Instantiate(r->node());
  // Moved away from the original so that ItemAt can tell the two apart.
  copy->SetPosition({1, 0, 6});
  f = Build();
  const DrawItem* c = ItemAt(f, {1, 0, 6});
  ASSERT_NE(c, nullptr);
  // The clone shares the mesh data with its source, so a change to that data would show in both.
  EXPECT_EQ(c->mesh, custom);
}

TEST_F(DrawListTest, SkinnedPartsDrawLikeMeshesButAreTheirOwnKind) {
  Node* arm = Make("Arm");
  arm->SetPosition({0, 0, 3});
  auto* skinned = arm->AddComponent<SkinnedMeshRenderer>();
  skinned->mesh = "capsule";
  // Lookup by the sibling type must fail and lookup by the common base must succeed, so code that
  // wants both kinds has to ask for Renderer.
  EXPECT_EQ(arm->GetComponent<MeshRenderer>(), nullptr);
  EXPECT_EQ(arm->GetComponent<Renderer>(), skinned);
  auto f = Build();
  ASSERT_EQ(f.items.size(), 1u);
  EXPECT_EQ(f.items[0].mesh, primitives::Get("capsule"));
}

TEST_F(DrawListTest, NoCameraMeansNothingToDraw) {
  Box("A", {0, 0, 5});
  camera->SetEnabled(false);
  auto f = Build();
  EXPECT_FALSE(f.hasCamera);
  EXPECT_TRUE(f.items.empty());
}

TEST_F(DrawListTest, ShadowProjectionCoversWhatTheCameraSeesNearby) {
  light->shadows = true;
  light->shadowDistance = 30;
  auto f = Build();
  // A point on the ground a few metres ahead lands inside the shadow map.
  for (Vec3 p : {Vec3(0, 0, 4), Vec3(3, 0, 12), Vec3(-2, 1, 1)}) {
    Vec4 c = f.light.shadowViewProjection * Vec4(p, 1);
    // Dividing by w gives normalised coordinates, where the shadow map covers -1 to 1 on every
    // axis. The points are well within the shadow distance of 30; the farthest is about 12.4 from
    // the camera.
    Vec3 ndc = Vec3(c) / c.w;
    EXPECT_LT(std::abs(ndc.x), 1.f);
    EXPECT_LT(std::abs(ndc.y), 1.f);
    EXPECT_LT(std::abs(ndc.z), 1.f);
  }
}

}  // namespace
