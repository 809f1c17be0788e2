// The real program with the bot at the controls, and the level preview,
// run as a tester would: exit codes, the trace, the stored settings, the
// picture.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "autoplay_fixture.h"
#include "support/program.h"
#include "support/sanitizers.h"
#include "platform/render/picture.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The GLES driver's own leftovers at exit are not the program's to answer
// for in a sanitizer build.
const std::string kDrawing = "env ASAN_OPTIONS=detect_leaks=0";

const std::string kTestContent = std::string(STILLSHOT_TEST_DIR) + "/app_autoplay/content";

struct Outcome {
  int code = -1;
  std::string out, err;
};

Outcome Program(const TempDir& dir, const std::string& args, const std::string& env = "") {
  fs::path out = dir.path() / "stdout.txt", err = dir.path() / "stderr.txt";
  std::string cmd = env + " '" + STILLSHOT_BINARY + "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
  int status = std::system(cmd.c_str());
  Outcome r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  r.out = ReadBytes(out);
  r.err = ReadBytes(err);
  return r;
}

/// The root names of the game's level templates, in play order, as the
/// game scene lists them.
std::vector<std::string> AuthoredLevels() {
  const fs::path root = STILLSHOT_DEFAULT_CONTENT;
  json build = json::parse(ReadBytes(root / "scenes" / "build.json"));
  json scene = json::parse(ReadBytes(root / build["scenes"][1].get<std::string>()));
  std::vector<std::string> names;
  for (auto& node : scene["nodes"])
    for (auto& c : node.value("components", json::array()))
      if (c["type"] == "LevelManager")
        for (auto& ref : c["levels"]) {
          std::string file = ref.get<std::string>();
          file = file.substr(0, file.find(':'));
          names.push_back(json::parse(ReadBytes(root / file))["name"]);
        }
  return names;
}

/// What a bot's run did, level by level, read from its trace.
struct Played {
  std::vector<std::string> won;     ///< template of each win, in order
  std::map<int, int> failsByLevel;  ///< level number -> losses
  json last;
};

Played ReadPlay(const std::vector<json>& frames) {
  Played p;
  std::string status;
  for (auto& f : frames) {
    std::string now = f["status"].is_string() ? f["status"].get<std::string>() : "";
    if (now != status) {
      if (now == "SUCCESS") p.won.push_back(f["template"]);
      if (now == "FAIL") ++p.failsByLevel[f["level"].get<int>()];
      status = now;
    }
  }
  if (!frames.empty()) p.last = frames.back();
  return p;
}

std::string Bot(const TempDir& dir, int seed, int levels) {
  return "--headless --fps 60 --seed " + std::to_string(seed) + " --autoplay --levels " + std::to_string(levels) +
         " --data-dir '" + (dir.path() / "data").string() + "' --trace '" + (dir.path() / "t.jsonl").string() +
         "' --frames 120000";
}

TEST(AutoplayEndToEnd, WinsBothTutorialsAndEightLevelsThenStops) {
  TempDir dir;
  Outcome run = Program(dir, Bot(dir, 1, 10));
  ASSERT_EQ(run.code, 0) << run.err;

  Played played = ReadPlay(program::ReadTrace(dir.path() / "t.jsonl"));
  std::vector<std::string> authored = AuthoredLevels();
  ASSERT_GE(authored.size(), 10u) << "two tutorials and eight levels are authored";
  EXPECT_EQ(played.won, std::vector<std::string>(authored.begin(), authored.begin() + 10))
      << "each level won once, in the authored order";
  for (auto [level, fails] : played.failsByLevel)
    EXPECT_LE(fails, 2) << "level " << level << " took more than three tries";
  // It stops as soon as the tenth level is left: the eleventh is on screen.
  EXPECT_EQ(played.last["level"], 11);
  EXPECT_EQ(played.last["tutorialCount"], 2);
  EXPECT_NE(played.last["status"], "PLAY");

  Outcome settings = Program(dir, "--data-dir '" + (dir.path() / "data").string() + "' --print-settings");
  ASSERT_EQ(settings.code, 0) << settings.err;
  json stored = json::parse(settings.out);
  EXPECT_EQ(stored["level"]["value"], 11);
  EXPECT_EQ(stored["tutotialCount"]["value"], 2);
}

class AutoplaySeeds : public testing::TestWithParam<int> {};

TEST_P(AutoplaySeeds, WinsEveryLevelWithinThreeTries) {
  TempDir dir;
  Outcome run = Program(dir, Bot(dir, GetParam(), 10));
  ASSERT_EQ(run.code, 0) << run.err;
  Played played = ReadPlay(program::ReadTrace(dir.path() / "t.jsonl"));
  EXPECT_EQ(played.won.size(), 10u);
  for (auto [level, fails] : played.failsByLevel)
    EXPECT_LE(fails, 2) << "level " << level << " took more than three tries";
}

// A seed's outcome is the game's balance, the same in both builds; the
// sanitizer build plays one of them for what it checks there (memory and
// undefined behaviour along a whole run), the plain build all four.
INSTANTIATE_TEST_SUITE_P(Seeds, AutoplaySeeds,
                         testing::ValuesIn(testenv::kSanitized ? std::vector<int>{2} : std::vector<int>{2, 3, 4, 5}));

TEST(AutoplayEndToEnd, ASeededRunPlaysTheSameTwice) {
  TempDir first, second;
  ASSERT_EQ(Program(first, Bot(first, 3, 3)).code, 0);
  ASSERT_EQ(Program(second, Bot(second, 3, 3)).code, 0);
  std::string a = ReadBytes(first.path() / "t.jsonl"), b = ReadBytes(second.path() / "t.jsonl");
  EXPECT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "the two traces differ";
}

TEST(AutoplayEndToEnd, ABotThatCannotGoOnExitsWithAReason) {
  TempDir dir;
  // A menu without any button to press.
  Outcome run = Program(dir, "--headless --fps 60 --seed 1 --autoplay --levels 1 --content '" + kTestContent +
                                 "' --data-dir '" + dir.path().string() + "' --frames 20000");
  EXPECT_NE(run.code, 0);
  EXPECT_NE(run.err.find("autoplay: stuck"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("MENU"), std::string::npos) << run.err;
}

TEST(AutoplayEndToEnd, ARunCutShortOfItsLevelsFails) {
  TempDir dir;
  Outcome run = Program(
      dir, "--headless --fps 60 --seed 1 --autoplay --levels 2 --data-dir '" + dir.path().string() + "' --frames 120");
  EXPECT_NE(run.code, 0);
  EXPECT_NE(run.err.find("0 of 2 levels"), std::string::npos) << run.err;
}

TEST(LevelPreviewEndToEnd, DrawsTheLevelWithItsMeshSplineAndEnemies) {
  TempDir dir;
  fs::path png = dir.path() / "corridor.png";
  Outcome run = Program(
      dir, "--content '" + kTestContent + "' --preview-level Corridor --screenshot '" + png.string() + "'", kDrawing);
  ASSERT_EQ(run.code, 0) << run.err;
  Picture pic = Picture::Load(png.string());
  ASSERT_FALSE(pic.Empty());
  EXPECT_EQ(pic.width * 16, pic.height * 9) << "a portrait picture";
  // The overlay colours: the walkable mesh (teal), the spline (yellow), the enemies (red).
  int mesh = pic.Count([](int r, int g, int b) { return r < 110 && g > 170 && b > 170; });
  int spline = pic.Count([](int r, int g, int b) { return r > 220 && g > 190 && b < 90; });
  int enemy = pic.Count([](int r, int g, int b) { return r > 200 && g < 60 && b < 60; });
  EXPECT_GT(mesh, pic.width * pic.height / 20) << "the navigation mesh covers the floor";
  EXPECT_GT(spline, 300);
  EXPECT_GT(enemy, 300);
}

// One case a level, so that the thirty-odd pictures are drawn side by side.
class EveryAuthoredLevel : public testing::TestWithParam<std::string> {};

TEST_P(EveryAuthoredLevel, Previews) {
  const std::string& level = GetParam();
  TempDir dir;
  fs::path png = dir.path() / "level.png";
  Outcome run = Program(dir, "--preview-level " + level + " --screenshot '" + png.string() + "'", kDrawing);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_FALSE(Picture::Load(png.string()).Empty());
}

INSTANTIATE_TEST_SUITE_P(LevelPreviewEndToEnd, EveryAuthoredLevel, testing::ValuesIn(AuthoredLevels()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(LevelPreviewEndToEnd, AWrongNameOrNoPictureIsRefused) {
  TempDir dir;
  Outcome unknown = Program(
      dir,
      "--content '" + kTestContent + "' --preview-level Cellar --screenshot '" + (dir.path() / "x.png").string() + "'",
      kDrawing);
  EXPECT_NE(unknown.code, 0);
  EXPECT_NE(unknown.err.find("no level template named 'Cellar' (levels: Annex Corridor)"), std::string::npos)
      << unknown.err;
  EXPECT_FALSE(fs::exists(dir.path() / "x.png"));

  Outcome noPicture = Program(dir, "--content '" + kTestContent + "' --preview-level Corridor");
  EXPECT_NE(noPicture.code, 0);
  EXPECT_NE(noPicture.err.find("--screenshot"), std::string::npos) << noPicture.err;
}

}  // namespace
