// The real program, headless: a tap on the play button starts the game.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "flow_fixture.h"
#include "support/program.h"

namespace {

using nlohmann::json;

bool Has(const json& list, const json& entry) {
  for (auto& e : list)
    if (e == entry) return true;
  return false;
}

}  // namespace

TEST(EndToEnd, TappingPlayStartsTheGameWithItsReports) {
  TempDir dir;
  auto script = dir.path() / "play.txt";
  auto trace = dir.path() / "trace.jsonl";
  // The loading scene waits for the analytics SDK for at most 300 frames;
  // by frame 400 the menu is up.
  // A fresh install starts in the first tutorial level, whose start button is
  // the tutorial loop button (it starts the game as the play button does).
  std::ofstream(script) << "# tap the start button\n400 ui tutorialLoopButton\n";
  std::string common = "--headless --fps 60 --data-dir '" + dir.path().string() + "'";
  ASSERT_EQ(
      program::Run(common + " --input-script '" + script.string() + "' --trace '" + trace.string() + "' --frames 420")
          .code,
      0);

  std::vector<json> frames = program::ReadTrace(trace);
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

  auto settings = program::Run(common + " --print-settings");
  ASSERT_EQ(settings.code, 0) << settings.output;
  json stored = json::parse(settings.output);
  EXPECT_EQ(stored["level"], (json{{"type", "int"}, {"value", 1}}));
  EXPECT_EQ(stored["tutotialCount"], (json{{"type", "int"}, {"value", 0}}));
}
