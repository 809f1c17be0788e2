// The real program, headless: a tap on the play button starts the game.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "flow_fixture.h"

namespace {

using nlohmann::json;

/// Runs the program with `args`; returns its standard output, or none when it failed.
std::optional<std::string> RunProgram(const std::string& args) {
  std::string cmd = std::string("'") + STILLSHOT_BINARY + "' " + args + " 2>/dev/null";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return std::nullopt;
  std::string out;
  std::array<char, 4096> buf;
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  int rc = ::pclose(p);
  if (rc != 0) return std::nullopt;
  return out;
}

std::vector<json> ReadTrace(const std::filesystem::path& file) {
  std::vector<json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(json::parse(line));
  return lines;
}

bool Has(const json& list, const json& entry) {
  for (auto& e : list)
    if (e == entry) return true;
  return false;
}

}  // namespace

TEST(EndToEnd, TappingPlayStartsTheGameWithItsReports) {
  flow_test::TempDir dir;
  auto script = dir.path() / "play.txt";
  auto trace = dir.path() / "trace.jsonl";
  // The loading scene waits for the analytics SDK for at most 300 frames;
  // by frame 400 the menu is up.
  // A fresh install starts in the first tutorial level, whose start button is
  // the tutorial loop button (it starts the game as the play button does).
  std::ofstream(script) << "# tap the start button\n400 ui tutorialLoopButton\n";
  std::string common = "--headless --fps 60 --data-dir '" + dir.path().string() + "'";
  ASSERT_TRUE(
      RunProgram(common + " --input-script '" + script.string() + "' --trace '" + trace.string() + "' --frames 420"));

  std::vector<json> frames = ReadTrace(trace);
  ASSERT_EQ(frames.size(), 420u);
  std::size_t play = 0;
  for (std::size_t i = 0; i < frames.size(); ++i)
    if (frames[i]["status"] == "PLAY") {
      play = i;
      break;
    }
  ASSERT_GT(play, 0u) << "the status never became PLAY";
  EXPECT_EQ(frames[play]["frame"], 401) << "the click lands when the finger lifts";
  EXPECT_EQ(frames[play - 1]["status"], "MENU");
  EXPECT_TRUE(Has(frames[play]["events"], "OnGameStarted"));
  EXPECT_EQ(frames[play]["analytics"],
            (json::array({{{"op", "gameplayStarted"}}, {{"op", "tutorialStepStarted"}, {"arg", 1}}})));
  EXPECT_EQ(frames[play]["level"], 1);
  EXPECT_EQ(frames[play]["tutorialCount"], 0);
  EXPECT_EQ(frames.back()["status"], "PLAY");

  // The menu was reported once, on the game scene's first frame.
  int menus = 0;
  for (auto& f : frames)
    if (Has(f["analytics"], json{{"op", "mainMenuLoaded"}})) {
      ++menus;
      EXPECT_EQ(f["status"], "MENU");
    }
  EXPECT_EQ(menus, 1);
  EXPECT_TRUE(frames.front()["status"].is_null()) << "the loading scene has no game status";

  auto settings = RunProgram(common + " --print-settings");
  ASSERT_TRUE(settings);
  json stored = json::parse(*settings);
  EXPECT_EQ(stored["level"], (json{{"type", "int"}, {"value", 1}}));
  EXPECT_EQ(stored["tutotialCount"], (json{{"type", "int"}, {"value", 0}}));
}
