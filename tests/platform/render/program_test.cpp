// The real program: headless screenshots through the offscreen driver, and
// plain headless runs that never start the video system.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "picture.h"

namespace {

namespace fs = std::filesystem;

// The env text goes in front of the binary on the shell line, so it can be any command prefix,
// even "timeout 60 env ...". A wait status that is not a normal exit becomes -1, which no exit
// code can equal.
int RunProgram(const std::string& args, const std::string& env = "") {
  std::string cmd = env + " " + STILLSHOT_BINARY + " " + args + " > /dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

/// A settings folder of this test alone.
std::string DataDir() {
  std::string dir = TempFile("data");
  fs::create_directories(dir);
  return dir;
}

/// A copy of the showcase content with the vignette's intensity replaced.
fs::path ShowcaseWithVignette(float intensity) {
  fs::path src = fs::path(STILLSHOT_TEST_DIR) / "platform/render/content";
  // std::to_string gives 0.600000 for 0.6f and 0.000000 for 0.f, so the two variants get separate
  // folders.
  fs::path dst = TempFile("content_vignette_" + std::to_string(intensity));
  fs::create_directories(dst / "scenes");
  // copy_file would throw on a copy left by an earlier run if it were not told to overwrite.
  fs::copy_file(src / "scenes/build.json", dst / "scenes/build.json", fs::copy_options::overwrite_existing);
  nlohmann::json scene = nlohmann::json::parse(std::ifstream(src / "scenes/showcase.json"));
  for (auto& n : scene["nodes"])
    if (n["name"] == "Volume") n["components"][0]["profile"]["vignette"]["intensity"] = intensity;
  // The stream is a temporary, closed at the end of this statement, so the scene is on disk before
  // the program starts.
  std::ofstream(dst / "scenes/showcase.json") << scene.dump(2);
  return dst;
}

// Removes any older picture first, so a run that writes nothing cannot pass off an earlier one as
// its own. A bad exit code fails the test but the path is still returned.
std::string Shot(const fs::path& content, const std::string& name) {
  std::string file = TempFile(name);
  fs::remove(file);
  int rc = RunProgram("--headless --fps 60 --frames 30 --content " + content.string() + " --data-dir " + DataDir() +
                          " --screenshot " + file + " --screenshot-frame 12",
                      // The GLES driver's own leftovers at exit are not the program's to
                      // answer for in a sanitizer build.
                      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0");
  EXPECT_EQ(rc, 0);
  return file;
}

TEST(Program, HeadlessScreenshotIsAPictureWithDarkenedCorners) {
  Picture vignetted = Picture::Load(Shot(ShowcaseWithVignette(0.6f), "program_vignette.png"));
  Picture plain = Picture::Load(Shot(ShowcaseWithVignette(0.f), "program_plain.png"));
  ASSERT_FALSE(vignetted.Empty());
  ASSERT_FALSE(plain.Empty());
  EXPECT_GT(vignetted.Colours(), 200u);
  EXPECT_GT(vignetted.LumaSpread(), 20.f);
  // Measured against the same scene without a vignette, since its corners may be dark anyway: if
  // the plain corners average 120, the vignetted ones must be below 95.
  EXPECT_LT(vignetted.CornerLuma(24), plain.CornerLuma(24) - 25.f);
}

TEST(Program, PlainHeadlessRunNeverStartsVideo) {
  // A video driver that cannot exist: any attempt to start video would fail.
  int rc =
      RunProgram("--headless --fps 60 --frames 20 --content " +
                     (fs::path(STILLSHOT_TEST_DIR) / "platform/render/content").string() + " --data-dir " + DataDir(),
                 "env SDL_VIDEODRIVER=no-such-driver");
  EXPECT_EQ(rc, 0);
}

TEST(Program, ScreenshotFrameNeverReachedFails) {
  std::string file = TempFile("never.png");
  fs::remove(file);
  // The run ends after 3 frames, so frame 10 never comes; that must show in the exit code as well
  // as in the absent file.
  int rc = RunProgram("--headless --fps 60 --frames 3 --content " +
                      (fs::path(STILLSHOT_TEST_DIR) / "platform/render/content").string() + " --data-dir " + DataDir() +
                      " --screenshot " + file + " --screenshot-frame 10");
  EXPECT_NE(rc, 0);
  EXPECT_FALSE(fs::exists(file));
}

TEST(Program, HeadlessScreenshotWithoutAFrameCountEndsAfterThePicture) {
  std::string file = TempFile("ends.png");
  fs::remove(file);
  // No --frames here: the picture itself has to end the run. If it does not, timeout stops the
  // program after 60 seconds and exits with 124, which fails the check for 0.
  int rc = RunProgram("--headless --fps 60 --content " +
                          (fs::path(STILLSHOT_TEST_DIR) / "platform/render/content").string() + " --data-dir " +
                          DataDir() + " --screenshot " + file + " --screenshot-frame 4",
                      "timeout 60 env ASAN_OPTIONS=detect_leaks=0");
  EXPECT_EQ(rc, 0);
  EXPECT_FALSE(Picture::Load(file).Empty());
}

TEST(Program, WindowedRunWithoutADisplayFails) {
  int rc =
      RunProgram("--fps 60 --frames 5 --content " +
                     (fs::path(STILLSHOT_TEST_DIR) / "platform/render/content").string() + " --data-dir " + DataDir(),
                 "timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen");
  // Exactly 1, so a hang cut off by timeout (124) does not count as the expected failure.
  EXPECT_EQ(rc, 1);
}

}  // namespace
