// World labels that always face the camera.
#include "camera/look_at_camera.h"

#include <gtest/gtest.h>

#include "control/control_fixture.h"

namespace {

// Checks that a label takes on the camera's full orientation, roll included, while its own
// position stays fixed.
class BillboardTest : public ControlTest {};

TEST_F(BillboardTest, TheObjectTurnsWithTheCameraIncludingItsRollAndStaysPut) {
  auto* cam = Make("FPS")->AddComponent<VirtualCamera>();
  // This camera is never turned, so a label following it would fail the rolled and pitched cases.
  Make("Other")->AddComponent<VirtualCamera>();
  Node* label = Make("Label");
  label->SetPosition({4, 2, 9});
  label->AddComponent<LookAtCamera>();

  struct Case {
    const char* what;
    Vec3 euler;
  } cases[] = {
      {"level", {0, 0, 0}},
      {"rolled by 3 degrees", {0, 0, 3}},
      {"pitched, turned and rolled", {20, 135, -3}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    cam->node()->SetEulerAngles(c.euler);
    Step();
    Vec3 f = label->Forward(), u = label->Up();
    Vec3 cf = cam->node()->Forward(), cu = cam->node()->Up();
    EXPECT_NEAR(glm::dot(f, cf), 1.f, 1e-5f);
    EXPECT_NEAR(glm::dot(u, cu), 1.f, 1e-5f);
    EXPECT_EQ(label->Position(), Vec3(4, 2, 9));
  }
  // Relies on the last case's roll of -3; the remainder folds an angle such as 357 back to -3.
  EXPECT_NEAR(std::remainder(label->EulerAngles().z, 360.f), -3.f, 1e-3f);
}

}  // namespace
