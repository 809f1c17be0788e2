// Runs the real program the way a tester would and checks what it prints,
// writes and returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/program.h"

namespace fs = std::filesystem;

namespace {
// GoogleTest builds a new fixture for each test, and its temp directory holds the settings,
// content, scripts and traces that the test's runs use. A test writes its input files, builds a
// command line, passes it to program::Run and judges the exit code, the output and the files left
// behind. What one run hands to the next lives in the data folder: the settings test depends on
// that, while the seeded test deletes the folder so that both its runs start alike.
class Cli : public ::testing::Test {
 protected:
  Cli() { fs::create_directories(dir_ / "content/scenes"); }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  std::string Flags() { return "--headless --fps 60 --data-dir " + (dir_ / "data").string(); }
  TempDir dir_{"cli"};
};
}  // namespace

TEST_F(Cli, HeadlessRunWritesOneTraceLinePerFrame) {
  auto trace = dir_ / "t.jsonl";
  program::Result r = program::Run(Flags() + " --frames 120 --trace " + trace.string());
  ASSERT_EQ(r.code, 0) << r.output;
  std::ifstream in(trace);
  std::string line;
  int n = 0;
  double lastReal = 0;
  while (std::getline(in, line)) {
    auto j = nlohmann::json::parse(line);
    ++n;
    // n is raised before the comparison, so frames count from 1 and the last of the 120 lines must
    // say 120.
    EXPECT_EQ(j["frame"], n);
    for (const char* k : {"realTime", "dt", "timeScale", "fixedDelta", "status", "events", "analytics", "log"})
      EXPECT_TRUE(j.contains(k)) << k;
    // lastReal starts at 0, so the first frame must already read 1/60 s. Comparing neighbours
    // keeps the tolerance per frame, with no rounding error adding up over the run.
    EXPECT_NEAR(j["realTime"].get<double>() - lastReal, 1.0 / 60, 1e-6);
    lastReal = j["realTime"];
  }
  EXPECT_EQ(n, 120);
}

TEST_F(Cli, BadContentExitsNonZeroNamingFileAndPlace) {
  Write("content/scenes/build.json", R"({"scenes": ["scenes/a.json"]})");
  // The expected text is the file, then a JSON pointer to the fault:
  // /nodes/0/children/0/components/0 is the first component of the first child of the first node.
  struct Case {
    const char* scene;
    const char* expect;
  } cases[] = {
      {R"({"nodes": [ {"name": "x", "colour": "red"} ]})", "scenes/a.json: /nodes/0/colour: unknown field"},
      {R"({"nodes": [ {"name": "x", "children": [ {"name": "y", "components": [
          {"type": "LoadingManager", "loadingSlider": "@x/missing"} ]} ]} ]})",
       "scenes/a.json: /nodes/0/children/0/components/0/loadingSlider: reference \"@x/missing\" resolves to nothing"},
  };
  for (auto& c : cases) {
    // Opening the stream truncates the file, so each case replaces the scene that build.json
    // lists.
    Write("content/scenes/a.json", c.scene);
    program::Result r = program::Run(Flags() + " --frames 5 --content " + (dir_ / "content").string());
    EXPECT_NE(r.code, 0) << r.output;
    EXPECT_NE(r.output.find(c.expect), std::string::npos) << r.output;
  }
}

TEST_F(Cli, SettingsCanBeSetPrintedAndReset) {
  auto data = (dir_ / "data").string();
  ASSERT_EQ(program::Run("--data-dir " + data + " --set-int level=7 --set-float totalMoney=12.5").code, 0);
  program::Result printed = program::Run("--data-dir " + data + " --print-settings");
  ASSERT_EQ(printed.code, 0) << printed.output;
  // parse throws on text around the JSON, so the settings must be printed with nothing else in the
  // output.
  auto j = nlohmann::json::parse(printed.output);
  EXPECT_EQ(j["level"]["type"], "int");
  EXPECT_EQ(j["level"]["value"], 7);
  // 12.5 has an exact binary form, so plain equality holds even if the value is stored as a float.
  EXPECT_EQ(j["totalMoney"]["value"], 12.5);
  EXPECT_NE(program::Run("--data-dir " + data + " --set-int level=seven").code, 0);
  ASSERT_EQ(program::Run(Flags() + " --reset --frames 1").code, 0);
  auto after = nlohmann::json::parse(program::Run("--data-dir " + data + " --print-settings").output);
  // A reset has to remove the key; a totalMoney put back to 0 would still fail here.
  EXPECT_FALSE(after.contains("totalMoney"));
}

TEST_F(Cli, ABadInputScriptIsAClearError) {
  Write("script.txt", "# comment\n10 tap 100 200\n12 jump\n");
  program::Result r = program::Run(Flags() + " --frames 5 --input-script " + (dir_ / "script.txt").string());
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.output.find("script.txt:3: unknown verb \"jump\""), std::string::npos) << r.output;
}

TEST_F(Cli, ASeededRunWithAnInputScriptWritesTheSameTraceTwice) {
  // The first tutorial played by hand: menus, walking, slow motion and shots.
  const std::string script = std::string(STILLSHOT_TEST_DIR) + "/tutorial/scripts/first_level.txt";
  std::string traces[2];
  for (int run = 0; run < 2; ++run) {
    fs::path trace = dir_ / ("t" + std::to_string(run) + ".jsonl");
    // Settings saved by the first run would otherwise be loaded by the second and could change its
    // trace.
    fs::remove_all(dir_ / "data");
    program::Result r = program::Run(Flags() + " --seed 11 --frames 1500 --input-script " + script + " --trace " + trace.string());
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream in(trace);
    std::stringstream s;
    s << in.rdbuf();
    traces[run] = s.str();
  }
  // Two empty traces would also be equal, so this and the search for PLAY make sure there is real
  // play to compare.
  EXPECT_GT(std::count(traces[0].begin(), traces[0].end(), '\n'), 1000);
  EXPECT_NE(traces[0].find("\"PLAY\""), std::string::npos) << "the script reaches play";
  EXPECT_TRUE(traces[0] == traces[1]) << "the two traces differ";
}
