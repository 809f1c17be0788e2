/*
 * Writes a build list and a scene to a temporary folder, loads the scene through the engine and
 * checks that the camera components got the values in the file. The values are read before any
 * frame is stepped, since the blender then overwrites the real camera's lens and pose.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/render/camera.h"
#include "platform/vcam/camera_blender.h"
#include "platform/vcam/virtual_camera.h"
#include "support/scene_test.h"
#include "support/temp_dir.h"

namespace {

class VcamContent : public SceneTest {};

TEST_F(VcamContent, CamerasLoadFromSceneFilesUnderTheirFieldNames) {
  namespace fs = std::filesystem;
  TempDir dir("vcam");
  const fs::path& root = dir.path();
  fs::create_directories(root / "scenes");
  // The stream is a temporary, so the file is flushed and closed at the end of the statement,
  // before the engine reads it. Scene paths in the list are relative to the content root.
  std::ofstream(root / "scenes/build.json") << R"({ "scenes": ["scenes/cams.json"] })";
  std::ofstream(root / "scenes/cams.json") << R"({ "name": "Cams", "nodes": [
    { "name": "Main Camera", "tag": "MainCamera", "components": [
        { "type": "Camera", "fieldOfView": 60, "near": 0.05, "far": 150 },
        { "type": "CameraBlender", "defaultBlend": 0.75 } ] },
    { "name": "FPS", "position": [0, 1.6, 0], "components": [
        { "type": "VirtualCamera", "fieldOfView": 50, "priority": 12,
          "noise": { "amplitudeGain": 0.5, "frequencyGain": 2 } } ] } ] })";
  engine().SetContentRoot(root);
  // The 0 picks the first entry in the build list, so the content root must be set before this.
  engine().LoadSceneNow(0);

  auto* blender = engine().FindFirst<CameraBlender>();
  auto* fps = engine().FindFirst<VirtualCamera>();
  ASSERT_TRUE(blender && fps);
  EXPECT_FLOAT_EQ(blender->defaultBlend, 0.75f);
  EXPECT_EQ(fps->Name(), "FPS");
  EXPECT_FLOAT_EQ(fps->fieldOfView, 50.f);
  EXPECT_EQ(fps->priority, 12);
  EXPECT_FLOAT_EQ(fps->noise.amplitudeGain, 0.5f);
  EXPECT_FLOAT_EQ(fps->noise.frequencyGain, 2.f);
  Camera* cam = Camera::Main();
  ASSERT_NE(cam, nullptr);
  // The file says "near" and "far" while the members are nearPlane and farPlane; the shorter names
  // are the ones that scene files must keep.
  EXPECT_FLOAT_EQ(cam->nearPlane, 0.05f);
  EXPECT_FLOAT_EQ(cam->farPlane, 150.f);

  Step();
  // The file gives the real camera 60, but one frame later it has the virtual camera's 50.
  EXPECT_FLOAT_EQ(cam->fieldOfView, 50.f);
  EXPECT_NEAR(cam->node()->Position().y, 1.6f, 0.05f) << "follows the FPS camera, shake included";
}

}  // namespace
