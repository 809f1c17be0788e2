// What the frame trace shows of slow motion.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/trace.h"
#include "control/control_fixture.h"

namespace {

// Run steps the engine and writes one trace line after each frame, then parses the file back, so
// the tests see what a reader of the trace would see.
class TraceFieldsTest : public ControlTest {
 protected:
  std::vector<nlohmann::json> Run(int frames) {
    // The process id keeps test processes running at the same time from sharing a file.
    auto file = std::filesystem::temp_directory_path() / ("stillshot-trace-" + std::to_string(::getpid()) + ".jsonl");
    {
      // The inner scope destroys the writer before the file is opened for reading.
      TraceWriter trace(file.string());
      for (int i = 0; i < frames; ++i) {
        Step();
        trace.WriteFrame(engine());
      }
    }
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    std::filesystem::remove(file);
    return lines;
  }
};

TEST_F(TraceFieldsTest, StandingStillShowsTheSlowMotionLook) {
  SlowMotionRig rig = MakeTimeControl();
  rig.time->SetMovementState(false);
  auto lines = Run(1500);
  ASSERT_EQ(lines.size(), 1500u);
  // One frame covers a quarter of the way from 1 to 0.05: 1 - 0.25 * 0.95 = 0.7625.
  EXPECT_NEAR(lines[0]["timeScale"].get<float>(), 0.7625f, 1e-4f);
  const auto& last = lines.back();
  EXPECT_NEAR(last["timeScale"].get<float>(), 0.05f, 1e-3f);
  EXPECT_NEAR(last["fov"].get<float>(), 46.f, 0.01f);
  EXPECT_NEAR(last["vignette"].get<float>(), 0.3f, 1e-3f);
  EXPECT_NEAR(last["aberration"].get<float>(), 0.3f, 1e-3f);
  EXPECT_NEAR(last["frameAlpha"].get<float>(), 0.3f, 1e-3f);
}

TEST_F(TraceFieldsTest, WithoutTimeControlTheFieldsAreNull) {
  auto lines = Run(1);
  ASSERT_EQ(lines.size(), 1u);
  for (const char* key : {"fov", "vignette", "aberration", "frameAlpha"}) {
    // Has to come before the null check, since indexing a non-const json object with an absent key
    // inserts a null and would make that check pass.
    ASSERT_TRUE(lines[0].contains(key)) << key;
    EXPECT_TRUE(lines[0][key].is_null()) << key;
  }
  EXPECT_EQ(engine().FindFirst<TimeManager>(), nullptr) << "the trace makes no service holder";
}

}  // namespace
