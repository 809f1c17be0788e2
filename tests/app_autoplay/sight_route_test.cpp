// What the bot sees and where it walks: taps that reach a target (and the
// ones that would not), shots a wall would stop, the stick that walks
// toward a point in the camera's frame, and the next corner of a path.
#include <cmath>

#include "app/autoplay_route.h"
#include "app/autoplay_sight.h"
#include "autoplay_fixture.h"
#include "combat/damageable.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/colliders.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"

namespace {

/// Something that can be shot, as the bot's sight needs it.
class Dummy : public Script, public IDamageable {
 public:
  bool dead = false;
  bool IsDead() const override { return dead; }
  void SetIsDead(bool d) override { dead = d; }
  bool IsHeadShot() const override { return false; }
  void SetIsHeadShot(bool) override {}
  BulletHitFX* DamageFX() const override { return nullptr; }
  void SetDamageFX(BulletHitFX*) override {}
  void TakeDamage(float) override {}
  void Die() override {}
};

class SightTest : public AutoplayTest {
 protected:
  SightTest() { camera = MakeCamera(); }

  /// A target standing at `feet` with a head collider 1.7 above it.
  AutoplayTarget MakeTarget(Vec3 feet) {
    Node* root = Make("Target");
    root->SetPosition(feet);
    dummy = root->AddComponent<Dummy>();
    Node* head = Make("mixamorig:Head", root);
    head->layer = Layers::FromName("Enemy");
    head->SetLocalPosition({0, 1.6f, 0});
    auto* sphere = head->AddComponent<SphereCollider>();
    sphere->SetCenter({0, 0.1f, 0});
    sphere->SetRadius(0.15f);
    AutoplayTarget t;
    t.root = SceneNode(root);
    t.head = HeadCentreOf(root);
    t.feet = feet;
    return t;
  }
  Node* MakeWall(Vec3 centre, Vec3 size) {
    Node* n = Make("Wall");
    n->SetPosition(centre);
    n->AddComponent<BoxCollider>()->SetSize(size);
    return n;
  }
  std::optional<AutoplayAim> Aim(const AutoplayTarget& t) {
    return AimAt(engine(), *camera, {t}, t.head, Layers::Mask({"Default", "Ground", "Enemy"}));
  }

  Camera* camera = nullptr;
  Dummy* dummy = nullptr;
};

TEST_F(SightTest, ATapOnAVisibleHeadLandsOnItsProjection) {
  AutoplayTarget t = MakeTarget({0.5f, 0, 10});
  EXPECT_NEAR(t.head.y, 1.7f, 1e-4f) << "the head is its collider's centre";
  auto aim = Aim(t);
  ASSERT_TRUE(aim);
  Vec3 projected = camera->WorldToScreenPoint(t.head);
  EXPECT_NEAR(aim->screen.x, projected.x, 0.5f);
  EXPECT_NEAR(aim->screen.y, projected.y, 0.5f);
  EXPECT_GT(aim->screen.y, MovementController::kWalkZoneTop) << "a head at eye height is above the walking zone";
  EXPECT_LT(math::Distance(aim->point, t.head), 0.2f) << "the weapon fires at the head's surface";
}

TEST_F(SightTest, NoTapWhereItWouldNotReachTheTarget) {
  struct Case {
    const char* what;
    Vec3 feet;
    bool wall, button, dead;
  };
  for (Case c :
       {Case{"behind the camera", {0, 0, -10}, false, false, false},
        Case{"off the side of the screen", {30, 0, 5}, false, false, false},
        Case{"behind a wall", {0, 0, 10}, true, false, false}, Case{"under a button", {0, 0, 10}, false, true, false},
        Case{"already dead", {0, 0, 10}, false, false, true}}) {
    SCOPED_TRACE(c.what);
    NewScene();
    camera = MakeCamera();
    AutoplayTarget t = MakeTarget(c.feet);
    if (c.wall) MakeWall({0, 1.5f, 5}, {4, 3, 0.2f});
    int clicks = 0;
    if (c.button) {
      Vec3 s = camera->WorldToScreenPoint(t.head);
      MakeButton("aimButton", {s.x, s.y}, &clicks);
    }
    dummy->dead = c.dead;
    Step();
    EXPECT_FALSE(Aim(t));
  }
}

TEST_F(SightTest, AShotTheMuzzleCannotMakeIsNotClear) {
  AutoplayTarget t = MakeTarget({0, 0, 10});
  Step();
  auto aim = Aim(t);
  ASSERT_TRUE(aim);
  const Vec3 muzzle(0.3f, 1.3f, 0.5f);
  EXPECT_TRUE(ClearShot(muzzle, aim->point, {t}));
  // A ledge below the eye's line to the head but above the gun's.
  MakeWall({0, 0.775f, 5}, {4, 1.55f, 0.3f});
  Step();
  EXPECT_TRUE(Aim(t)) << "the eye still sees the head";
  EXPECT_FALSE(ClearShot(muzzle, aim->point, {t})) << "the bullet would meet the ledge";
}

TEST_F(SightTest, TheStickWalksTowardAPointInTheCamerasFrame) {
  Node* cam = camera->node();
  struct Case {
    float yaw;      // the camera's heading, degrees
    float bearing;  // the world direction to walk, degrees from +Z toward +X
  };
  for (Case c : {Case{0, 0}, Case{0, 90}, Case{0, 180}, Case{90, 90}, Case{90, 0}, Case{-135, 20}, Case{30, -60}}) {
    SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " bearing " << c.bearing);
    // A slight downward pitch, as the player's eye has.
    cam->SetEulerAngles({5, c.yaw, 0});
    float b = c.bearing * math::kDeg2Rad;
    Vec2 stick = StickToward(*camera, Vec3(std::sin(b), 0, std::cos(b)));
    EXPECT_NEAR(std::hypot(stick.x, stick.y), 1, 1e-4f) << "full tilt";
    // The locomotion turns the stick by the camera and walks the flat part.
    Vec3 walked = cam->TransformDirection(Vec3(stick.x, 0, stick.y));
    walked.y = 0;
    walked = glm::normalize(walked);
    EXPECT_NEAR(walked.x, std::sin(b), 1e-3f);
    EXPECT_NEAR(walked.z, std::cos(b), 1e-3f);
  }
}

/// Flat quads (x0, z0, x1, z1) as walkable triangles.
void AddQuad(std::vector<Vec3>& v, std::vector<int>& i, float x0, float z0, float x1, float z1) {
  int base = static_cast<int>(v.size());
  v.insert(v.end(), {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z0}, {x1, 0, z1}});
  i.insert(i.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
}

TEST(AutoplayRoute, TheNextCornerIsTheBendOfThePathOrTheGoal) {
  // An L: up a corridor along +Z, then right along +X.
  std::vector<Vec3> v;
  std::vector<int> i;
  AddQuad(v, i, 0, 0, 2, 10);
  AddQuad(v, i, 2, 8, 10, 10);
  NavMesh mesh;
  ASSERT_TRUE(mesh.Build(v, i));
  AutoplayRoute route;

  auto bend = route.NextCorner(mesh, {1, 0, 1}, {9, 0, 9});
  ASSERT_TRUE(bend);
  // The inner corner of the L, kept an agent's radius from the walls.
  EXPECT_NEAR(bend->x, 1.65f, 0.3f);
  EXPECT_NEAR(bend->z, 8.35f, 0.3f);

  auto straight = route.NextCorner(mesh, {1, 0, 1}, {1, 0, 7});
  ASSERT_TRUE(straight);
  EXPECT_NEAR(straight->x, 1, 0.15f);
  EXPECT_NEAR(straight->z, 7, 0.15f);

  // Past the bend the goal is in sight.
  auto last = route.NextCorner(mesh, {1.6f, 0, 8.9f}, {9, 0, 9});
  ASSERT_TRUE(last);
  EXPECT_NEAR(last->x, 9, 0.15f);

  EXPECT_FALSE(route.NextCorner(mesh, {50, 0, 50}, {9, 0, 9})) << "the start is off the mesh";
  EXPECT_FALSE(route.NextCorner(NavMesh{}, {1, 0, 1}, {9, 0, 9})) << "no mesh, no way";
}

}  // namespace
