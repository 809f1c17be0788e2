/*
 * Checks the camera's mapping between world points and a 1080 x 1920 canvas, and the mapping from
 * window to canvas. The lens tests work on a bare CameraLens, partly repeated over several poses,
 * and compare projection, ray and unprojection with one another. The component tests then build
 * nodes in a scene to see which camera counts as the main one and that it projects from its world
 * pose. The last tests cover the letterbox that places the canvas in a window of another shape.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "platform/render/canvas.h"
#include "support/scene_test.h"

namespace {

struct Pose {
  const char* name;
  Vec3 position;
  Vec3 euler;  // degrees
};

class LensPose : public ::testing::TestWithParam<Pose> {
 protected:
  CameraLens Lens() const {
    CameraLens l;
    l.position = GetParam().position;
    l.rotation = math::FromEuler(GetParam().euler);
    l.fieldOfView = 50;
    return l;
  }
};

TEST_P(LensPose, PointStraightAheadLandsAtTheCentre) {
  CameraLens lens = Lens();
  Vec3 ahead = lens.position + lens.rotation * Vec3(0, 0, 7.5f);
  Vec3 s = lens.WorldToScreenPoint(ahead);
  // Half of 1080 x 1920 is (540, 960). The z of a screen point is the depth along the view
  // direction in world units, here the 7.5 put in.
  EXPECT_NEAR(s.x, 540.f, 0.05f);
  EXPECT_NEAR(s.y, 960.f, 0.05f);
  EXPECT_NEAR(s.z, 7.5f, 1e-3f);
}

TEST_P(LensPose, RightAndUpOfTheCameraAreRightAndUpOnScreen) {
  CameraLens lens = Lens();
  Vec3 ahead = lens.position + lens.rotation * Vec3(0, 0, 5);
  Vec3 right = lens.WorldToScreenPoint(ahead + lens.rotation * math::Right());
  Vec3 up = lens.WorldToScreenPoint(ahead + lens.rotation * math::Up());
  // With a 50 degree vertical field of view, one unit at depth 5 is 960 / tan(25°) / 5, about 412
  // pixels, so x comes to about 952. The bound of 600 checks the direction with a wide margin, not
  // the exact scale.
  EXPECT_GT(right.x, 600.f);
  EXPECT_NEAR(right.y, 960.f, 0.1f);
  EXPECT_GT(up.y, 1020.f);
  EXPECT_NEAR(up.x, 540.f, 0.1f);
}

TEST_P(LensPose, RayThroughAProjectedPointPassesThroughIt) {
  CameraLens lens = Lens();
  // Points off the axis, to both sides and at different depths, given in camera space so that they
  // stay in front of the camera in whatever pose is tested.
  for (Vec3 local : {Vec3(1, -0.5f, 4), Vec3(-2, 1.5f, 9), Vec3(0.3f, 0.2f, 1)}) {
    Vec3 world = lens.position + lens.rotation * local;
    Vec3 s = lens.WorldToScreenPoint(world);
    // The depth is dropped here, so the ray has to recover the line from the pixel alone.
    CameraRay ray = lens.ScreenPointToRay(Vec2(s));
    EXPECT_NEAR(math::Length(ray.direction), 1.f, 1e-5f);
    // Distance from the point to the ray's line.
    Vec3 toPoint = world - ray.origin;
    // Projecting onto the line this way needs a direction of length 1, which is why the length is
    // checked first.
    Vec3 closest = ray.origin + ray.direction * glm::dot(toPoint, ray.direction);
    EXPECT_LT(math::Distance(closest, world), 1e-3f) << local.x << "," << local.y << "," << local.z;
    // The distance above is to an endless line; this makes sure the point lies ahead of the ray's
    // origin and not behind it.
    EXPECT_GT(glm::dot(toPoint, ray.direction), 0.f);
    // And back: the screen point at that depth is the world point.
    EXPECT_LT(math::Distance(lens.ScreenToWorldPoint(s), world), 1e-3f);
  }
}

// The name function makes each pose's name part of the test name, so names must be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Poses, LensPose,
                         ::testing::Values(Pose{"origin", {0, 0, 0}, {0, 0, 0}},
                                           Pose{"eyeHeightTurned", {3, 1.6f, -4}, {0, 90, 0}},
                                           Pose{"pitchedAndRolled", {-1, 5, 2}, {35, -120, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraLens, CentreRayLooksAlongTheCameraAndStartsOnTheNearPlane) {
  CameraLens lens;
  lens.position = {1, 2, 3};
  lens.rotation = math::FromEuler({10, 45, 0});
  lens.nearPlane = 0.3f;
  CameraRay ray = lens.ScreenPointToRay({540, 960});
  Vec3 fwd = lens.rotation * math::Forward();
  EXPECT_LT(math::Distance(ray.direction, fwd), 1e-5f);
  // The origin is 0.3 in front of the camera position, so distances along a ray count from the
  // near plane and not from the eye.
  EXPECT_NEAR(glm::dot(ray.origin - lens.position, fwd), 0.3f, 1e-4f);
}

TEST(CameraLens, VerticalFieldOfViewSpansTheCanvasHeight) {
  CameraLens lens;
  lens.fieldOfView = 60;
  // A point 30 degrees up lies on the top edge; the horizontal extent is
  // narrower by the 9:16 aspect.
  Vec3 top = lens.WorldToScreenPoint({0, std::tan(30.f * math::kDeg2Rad) * 10.f, 10.f});
  EXPECT_NEAR(top.y, 1920.f, 0.5f);
  // At depth 10 the top edge is 5.77 up; times 9/16 that leaves 3.25 sideways for the right edge.
  Vec3 side = lens.WorldToScreenPoint({std::tan(30.f * math::kDeg2Rad) * 10.f * (1080.f / 1920.f), 0, 10.f});
  EXPECT_NEAR(side.x, 1080.f, 0.5f);
}

TEST(CameraLens, PointBehindTheCameraHasNegativeDepth) {
  CameraLens lens;
  EXPECT_LT(lens.WorldToScreenPoint({0.5f, 0, -3}).z, 0.f);
}

class CameraComponent : public SceneTest {};

TEST_F(CameraComponent, MainIsTheEnabledCameraTaggedMainCamera) {
  Node* other = Make("Other");
  other->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), nullptr) << "an untagged camera is not the main camera";

  Node* main = Make("Main");
  main->tag = "MainCamera";
  Camera* cam = main->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), cam);

  cam->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  cam->SetEnabled(true);
  // The component itself stays enabled here; an inactive node is enough to take its camera out of
  // the search.
  main->SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  main->SetActive(true);
  EXPECT_EQ(Camera::Main(), cam);
}

TEST_F(CameraComponent, ProjectsFromItsNodesWorldPose) {
  Node* rig = Make("Rig");
  rig->SetPosition({10, 0, 0});
  rig->SetEulerAngles({0, 90, 0});  // looking along +X
  Node* eye = Make("Eye", rig);
  eye->SetLocalPosition({0, 1.6f, 0});
  eye->tag = "MainCamera";
  Camera* cam = eye->AddComponent<Camera>();
  // The eye's offset lies on the axis the rig turns about, so its world position is (10, 1.6, 0)
  // and the point is 5 straight ahead.
  Vec3 s = cam->WorldToScreenPoint({15, 1.6f, 0});
  EXPECT_NEAR(s.x, 540.f, 0.05f);
  EXPECT_NEAR(s.y, 960.f, 0.05f);
  EXPECT_NEAR(s.z, 5.f, 1e-4f);
  // +Z is on the camera's left when it looks along +X.
  EXPECT_LT(cam->WorldToScreenPoint({15, 1.6f, 1}).x, 540.f);
}

struct Letterbox {
  int w, h;
  CanvasViewport expected;
};

TEST(Canvas, LetterboxKeepsNineBySixteenCentred) {
  // The fields are x, y, width and height. In 1080 x 960 the height limits: 960 * 9/16 = 540 wide,
  // leaving (1080 - 540) / 2 = 270 on either side. In 540 x 1200 the width limits and 120 is left
  // above and below. An empty window must give an empty viewport.
  for (const Letterbox& c : {Letterbox{540, 960, {0, 0, 540, 960}}, Letterbox{1080, 960, {270, 0, 540, 960}},
                             Letterbox{540, 1200, {0, 120, 540, 960}}, Letterbox{0, 0, {0, 0, 0, 0}}}) {
    EXPECT_EQ(LetterboxCanvas(c.w, c.h), c.expected) << c.w << "x" << c.h;
  }
}

TEST(Canvas, WindowPointsBecomeReferencePixelsFromTheBottomLeft) {
  // A wide window: bars left and right of a 540 x 960 canvas at x 270..810.
  Vec2 win(1080, 960);
  // Window y runs down and canvas y runs up, so the top edge becomes 1920. The scale is 1920 / 960
  // = 2: window x 540 becomes (540 - 270) * 2 = 540.
  EXPECT_LT(math::Distance(Vec3(WindowToCanvas({270, 0}, win), 0), Vec3(0, 1920, 0)), 1e-3f);
  EXPECT_LT(math::Distance(Vec3(WindowToCanvas({810, 960}, win), 0), Vec3(1080, 0, 0)), 1e-3f);
  EXPECT_LT(math::Distance(Vec3(WindowToCanvas({540, 480}, win), 0), Vec3(540, 960, 0)), 1e-3f);
  // (100 - 270) * 2 = -340: the result is not clamped, so callers can tell that a point missed the
  // canvas.
  EXPECT_LT(WindowToCanvas({100, 480}, win).x, 0.f) << "a point over the bar lies off the canvas";
}

}  // namespace
