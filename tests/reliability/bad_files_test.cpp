// Damaged, endless, escaping and unplayable inputs given to the real program:
// each ends the run with exit 1 and a message naming the file (and, for
// content, the JSON pointer), never with a crash, a hang or a level that
// cannot end.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/asan.h"
#include "support/program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Starts the real program on spoiled content, scripts and fonts or under a tight memory limit, and
// judges a run by its exit code and by text searched for in its output. For content cases
// ContentCopy builds a private tree that mixes shipped and fixture levels, and the run is pointed
// at it with `--content`. The tests share no state beyond the process environment, which the font
// test changes around a run. One small playable level goes through the same path as the broken
// ones, to show that the copying itself does no harm.
const fs::path kFixtures = fs::path(STILLSHOT_TEST_DIR) / "reliability" / "levels";

// The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61 there, below 0x20, and
// ordinary accented text would count as control bytes. Newlines pass, since the output has several
// lines; a tab does not.
bool HasControlBytes(const std::string& s) {
  for (char c : s)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f) return true;
  return false;
}

/// A copy of the shipped content whose game scene lists `levels`, with the
/// level fixtures beside the shipped levels (as "levels/fixture/<name>.json").
class ContentCopy {
 public:
  // The shipped tree has to be copied first: the second copy creates the `fixture` directory
  // itself, but not a missing `levels` above it.
  explicit ContentCopy(const json& levels) {
    fs::copy(STILLSHOT_DEFAULT_CONTENT, root(), fs::copy_options::recursive);
    fs::copy(kFixtures, root() / "levels" / "fixture", fs::copy_options::recursive);
    fs::path game = root() / "scenes" / "game.json";
    json scene = json::parse(std::ifstream(game));
    // Looks through the first node's components only. The pointers expected below, such as
    // /nodes/0/components/1/levels, also fix LevelManager as the second component there, so moving
    // it in the shipped scene changes the messages.
    for (auto& c : scene["nodes"][0]["components"])
      if (c["type"] == "LevelManager") c["levels"] = levels;
    // The temporary stream is closed at the end of this statement, so the rewritten scene is on
    // disk before a program starts.
    std::ofstream(game) << scene.dump(1);
  }
  fs::path root() const { return dir_.path() / "content"; }

 private:
  TempDir dir_{"bad-content"};
};

// `levels` replaces the scene's list as it is, so it may be an empty array or hold a null.
// `message` is matched as a substring, which leaves room for whatever the program prints around
// it.
struct UnplayableCase {
  const char* name;
  json levels;
  const char* message;  ///< the file, the pointer and the rule
  const char* warning = nullptr;  ///< a warning met on the way, which names the node's file
};

TEST(BadFiles, UnplayableContentIsAContentErrorNamingTheFileAndPointer) {
  const UnplayableCase cases[] = {
      {"an empty list", json::array(), "scenes/game.json: /nodes/0/components/1/levels: lists no level"},
      {"a null entry", json::parse("[null]"), "scenes/game.json: /nodes/0/components/1/levels/0: names no level"},
      {"tutorials only", json::array({"levels/t1.json:LevelProperties", "levels/t2.json:LevelProperties"}),
       "scenes/game.json: /nodes/0/components/1/levels: lists tutorial levels only"},
      {"no enemies", json::array({"levels/fixture/no_enemies.json:LevelProperties"}),
       "levels/fixture/no_enemies.json: /components/0/enemies: a level needs at least one enemy or target"},
      {"no ground", json::array({"levels/fixture/no_ground.json:LevelProperties"}),
       "levels/fixture/no_ground.json: /: no walkable ground under the player's start"},
      {"a zero-scale floor", json::array({"levels/fixture/zero_scale_floor.json:LevelProperties"}),
       "levels/fixture/zero_scale_floor.json: /: no walkable ground under the player's start"},
      {"an enemy 500 m away", json::array({"levels/fixture/enemy_far_away.json:LevelProperties"}),
       "levels/fixture/enemy_far_away.json: /components/0/enemies/0: enemy \"E1\" at (500.00, 0.00, 0.00) stands off "
       "the navigation mesh",
       "Navigation agent on EnemyFarAway/Enemies/E1 (levels/fixture/enemy_far_away.json) is not near the navigation mesh"},
      {"an enemy on an island", json::array({"levels/fixture/enemy_on_an_island.json:LevelProperties"}),
       "levels/fixture/enemy_on_an_island.json: /components/0/enemies/0: enemy \"E1\" at (0.00, 0.00, 45.00) cannot "
       "reach the player"},
  };
  for (const UnplayableCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new content tree and data directory for each case, so neither a level list nor stored
    // progress carries over to the next.
    ContentCopy content(c.levels);
    TempDir data("bad-content-data");
    // Far fewer frames than a level that never ends would run: the error comes at load.
    auto r = program::Run(program::Headless(data.path()) + " --frames 9000 --content '" + content.root().string() + "'");
    // Exactly 1, not just nonzero: a run ended by a signal shows up as 128 plus the signal number,
    // and a crash must not pass for a reported error.
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("content error:"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    if (c.warning) {
      EXPECT_NE(r.output.find(c.warning), std::string::npos) << r.output;
    }
  }
}

// The control for the cases above: were it to fail as well, their errors could come from the
// copied tree or the fixture path rather than from the rule each one breaks.
TEST(BadFiles, ASmallPlayableLevelPassesTheSameRules) {
  // The fixtures above differ from this one by what each breaks.
  ContentCopy content(json::array({"levels/fixture/playable.json:LevelProperties"}));
  TempDir data("bad-content-data");
  auto r = program::Run(program::Headless(data.path()) + " --frames 120 --content '" + content.root().string() + "'");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output.find("content error"), std::string::npos) << r.output;
}

// The listed path looks as if it lies inside the root, and the link's target is well-formed JSON,
// so neither the name nor a parse error can account for the refusal; the link has to be resolved.
// The shipped file is removed first because create_symlink fails on an existing path.
TEST(BadFiles, ALinkOutOfTheContentRootIsRefused) {
  ContentCopy content(json::parse(R"(["levels/l01.json:LevelProperties"])"));
  TempDir outside("outside");
  std::ofstream(outside.path() / "stolen.json") << R"({ "name": "Stolen" })";
  fs::remove(content.root() / "levels" / "l01.json");
  fs::create_symlink(outside.path() / "stolen.json", content.root() / "levels" / "l01.json");
  TempDir data("bad-content-data");
  auto r = program::Run(program::Headless(data.path()) + " --frames 600 --content '" + content.root().string() + "'");
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("levels/l01.json: lies outside the content root"), std::string::npos) << r.output;
}

TEST(BadFiles, InputScriptsThatNeverEndOrHoldControlBytesAreErrorsNamingTheFile) {
  TempDir dir("bad-script");
  // A device reports no useful size and reading it yields zeros without end, so the limit has to
  // act on the bytes read.
  auto r = program::Run(program::Headless(dir.path()) + " --frames 10 --input-script /dev/zero");
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("/dev/zero: larger than 64 MB"), std::string::npos) << r.output;

  fs::path script = dir.path() / "esc.txt";
  std::ofstream(script) << "\x1b[2J\x1b[31m 1 press 10 10\n";
  r = program::Run(program::Headless(dir.path()) + " --frames 10 --input-script '" + script.string() + "'");
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("esc.txt:1: expected a frame number, got \"\\u001b[2J\\u001b[31m\""), std::string::npos)
      << r.output;
  EXPECT_FALSE(HasControlBytes(r.output)) << r.output;
}

struct FontCase {
  const char* name;
  std::size_t regularBytes;  ///< how much of the real regular face to keep (0: random bytes)
  bool goodBold;
  int code;
  const char* message;
};

TEST(BadFiles, DamagedFontsFallBackToTheOtherFaceOrStopTheRun) {
  // The macro gives the folder of the intact fonts. The same name in quotes further down is an
  // environment variable, which the preprocessor leaves alone.
  const fs::path system = STILLSHOT_FONT_DIR;
  const FontCase cases[] = {
      {"truncated regular, good bold", 5000, true, 0, "DejaVuSans.ttf: not a usable font"},
      {"random regular, good bold", 0, true, 0, "DejaVuSans-Bold.ttf stands in for it"},
      {"truncated regular, random bold", 5000, false, 1, "font error:"},
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir fonts("fonts"), data("fonts-data");
    std::string regular;
    {
      std::ifstream in(system / "DejaVuSans.ttf", std::ios::binary);
      regular.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string noise(20000, '\0');
    // Noise from a formula, so a failure repeats with the same bytes: i = 0 gives 0x00, and i = 1
    // gives 2654435761 >> 13 = 324027, whose low byte is 0xbb.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    // A truncated face still begins with the real file's header and breaks off later; the noise is
    // wrong from the start.
    std::ofstream(fonts.path() / "DejaVuSans.ttf", std::ios::binary)
        << (c.regularBytes ? regular.substr(0, c.regularBytes) : noise);
    if (c.goodBold)
      fs::copy_file(system / "DejaVuSans-Bold.ttf", fonts.path() / "DejaVuSans-Bold.ttf");
    else
      std::ofstream(fonts.path() / "DejaVuSans-Bold.ttf", std::ios::binary) << noise;
    ::setenv("STILLSHOT_FONT_DIR", fonts.path().c_str(), 1);
    // The program inherits the variable when it starts, so it is set just before this call and
    // removed right after, or later tests would run with the damaged fonts.
    auto r = program::Run(program::Headless(data.path()) + " --frames 30");
    ::unsetenv("STILLSHOT_FONT_DIR");
    EXPECT_EQ(r.code, c.code) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

TEST(BadFiles, RunningOutOfMemoryEndsWithAMessageNotACrash) {
#ifdef STILLSHOT_ASAN
  GTEST_SKIP() << "ulimit -v cannot hold AddressSanitizer's shadow memory";
#else
  // The limits are in units of 1024 bytes. Different sizes let memory run out at different points,
  // so the larger ones may end either way as long as the end is orderly.
  for (int kb : {40000, 50000, 54000}) {
    SCOPED_TRACE(kb);
    TempDir data("oom-data");
    // `&&` keeps the game from starting without the limit if ulimit fails, and `exec` puts the
    // game in the place of the limited shell.
    auto r = program::Shell("ulimit -v " + std::to_string(kb) + " && exec '" STILLSHOT_BINARY "' " + program::Headless(data.path()) +
                      " --seed 2 --autoplay --levels 1");
    // A segmentation fault, signal 11, would arrive here as 139 and be printed as 11.
    EXPECT_TRUE(r.code == 0 || r.code == 1) << "ended by signal " << r.code - 128 << "\n" << r.output;
    if (r.code == 1) {
      EXPECT_NE(r.output.find("out of memory"), std::string::npos) << r.output;
    }
    // This little memory is too little even to load the game scene.
    if (kb == 40000) {
      EXPECT_EQ(r.code, 1) << r.output;
    }
  }
#endif
}

}  // namespace
