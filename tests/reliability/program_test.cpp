// Short versions of the robustness runs (scripts/monkey.sh, scripts/crash_safety.sh),
// so that every test run, the sanitizer one included, goes through them: random
// gestures over menus and play, autoplay killed outright, and a damaged store.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "support/program.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Headless runs draw nothing, so the GL driver's leftovers that keep leak
// checks off elsewhere are not in play here: the games these tests start
// (which inherit the environment) count leaks.
class Robustness : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1", 1); }
};

struct MonkeyStart {
  const char* name;
  const char* setup;  ///< --set-int flags for the store, or ""
};

TEST_F(Robustness, RandomGesturesOverMenusAndPlayEndCleanly) {
  const MonkeyStart kStarts[] = {{"from the tutorials", ""},
                                 {"from a normal level", "--set-int level=6 --set-int tutotialCount=2"}};
  for (const MonkeyStart& start : kStarts) {
    SCOPED_TRACE(start.name);
    TempDir dir("monkey");
    const fs::path data = dir.path() / "data", trace = dir.path() / "t.jsonl";
    if (*start.setup) {
      ASSERT_EQ(program::Run(program::Headless(data) + " " + start.setup).code, 0);
    }
    auto r = program::Run(program::Headless(data) + " --seed 3 --monkey 3 --frames 2000 --trace '" + trace.string() + "'");
    ASSERT_EQ(r.code, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
    EXPECT_FALSE(program::SanitizerReport(r.output));
    auto lines = program::ReadTrace(trace);
    ASSERT_EQ(lines.size(), 2000u);
    std::set<std::string> states;
    for (auto& l : lines)
      if (l["status"].is_string()) states.insert(l["status"]);
    EXPECT_TRUE(states.count("MENU"));
    EXPECT_TRUE(states.count("PLAY"));
  }
}

TEST_F(Robustness, MonkeyExcludesTheOtherPointerDrivers) {
  TempDir dir("monkey-flags");
  EXPECT_NE(program::Run(program::Headless(dir.path()) + " --monkey 1 --autoplay --frames 5").code, 0);
}

/// Runs an autoplay game into `trace` and SIGKILLs it once `when` holds for
/// the lines traced so far; returns the lines complete at the kill.
std::vector<json> KillAutoplay(const fs::path& data, const fs::path& trace, int seed,
                               const std::function<bool(const std::vector<json>&)>& when) {
  pid_t child = fork();
  if (child == 0) {
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    std::string s = std::to_string(seed);
    execl(STILLSHOT_BINARY, STILLSHOT_BINARY, "--headless", "--fps", "60", "--autoplay", "--seed", s.c_str(),
          "--data-dir", data.c_str(), "--trace", trace.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  EXPECT_GT(child, 0);
  program::TraceTail tail(trace);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  int status = 0;
  bool exited = false;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(child, &status, WNOHANG) == child) {
      exited = true;
      break;
    }
    if (fs::exists(trace) && when(tail.Read())) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!exited) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  EXPECT_FALSE(exited) << "the game ended before the kill, status " << status;
  return fs::exists(trace) ? tail.Read() : std::vector<json>{};
}

TEST_F(Robustness, AKilledRunLeavesAStoreThatOpensCleanAndHoldsTheLevelReached) {
  TempDir dir("crash");
  const fs::path data = dir.path() / "data";
  // Mid-level, on the win panel around the next-level tap that saves the
  // level, and at once on the restart.
  struct Round {
    const char* name;
    std::function<bool(const std::vector<json>&)> when;
  };
  auto wonFor = [](int frames) {
    return [frames](const std::vector<json>& lines) {
      for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i]["status"] == "SUCCESS") return lines.size() >= i + static_cast<std::size_t>(frames);
      return false;
    };
  };
  const Round kRounds[] = {
      {"mid-level", [](const std::vector<json>& l) { return l.size() > 100; }},
      {"after a win", wonFor(60)},
      {"after a win, later", wonFor(85)},
      {"at start-up", [](const std::vector<json>& l) { return !l.empty(); }},
  };
  json previous;
  int seed = 1;
  for (const Round& round : kRounds) {
    SCOPED_TRACE(round.name);
    const fs::path trace = dir.path() / ("t" + std::to_string(seed) + ".jsonl");
    auto lines = KillAutoplay(data, trace, seed++, round.when);
    std::string output;
    json store = program::StoredSettings(data, &output);
    EXPECT_EQ(output.find("damaged"), std::string::npos) << output;
    EXPECT_EQ(output.find("moved"), std::string::npos) << output;

    const json* last = nullptr;
    for (auto& l : lines)
      if (l["level"].is_number()) last = &l;
    if (!last) {
      // Killed before the game scene: the store is as the last round left it.
      EXPECT_EQ(store, previous);
      continue;
    }
    // The next-level tap saves the level inside a frame whose line is written
    // after it: one level ahead of the trace is right only on the win panel.
    const int traced = (*last)["level"], stored = store["level"]["value"];
    if ((*last)["status"] == "SUCCESS") {
      EXPECT_TRUE(stored == traced || stored == traced + 1) << stored << " vs traced " << traced;
    } else {
      EXPECT_EQ(stored, traced);
    }
    if (previous.is_object()) {
      EXPECT_GE(stored, previous["level"]["value"].get<int>());
    }
    previous = store;
  }
}

struct Damage {
  const char* name;
  std::function<void(const fs::path&)> spoil;
};

TEST_F(Robustness, ADamagedStoreIsMovedAsideAndTheGameReachesTheMenu) {
  const Damage kDamage[] = {
      {"truncated", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
      {"garbage", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << std::string(12288, '\x5a'); }},
  };
  for (const Damage& d : kDamage) {
    SCOPED_TRACE(d.name);
    TempDir dir("damaged");
    const fs::path data = dir.path() / "data", trace = dir.path() / "t.jsonl";
    ASSERT_EQ(program::Run(program::Headless(data) + " --set-int level=7 --set-int tutotialCount=2 --set-float totalMoney=40").code, 0);
    d.spoil(data / "settings.db");

    auto r = program::Run(program::Headless(data) + " --frames 200 --trace '" + trace.string() + "'");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("damaged"), std::string::npos) << r.output;
    int aside = 0;
    for (auto& e : fs::directory_iterator(data)) aside += e.path().filename().string().rfind("settings.db.broken-", 0) == 0;
    EXPECT_GE(aside, 1);
    bool menu = false;
    for (auto& l : program::ReadTrace(trace)) menu = menu || l["status"] == "MENU";
    EXPECT_TRUE(menu);

    std::string output;
    json store = program::StoredSettings(data, &output);
    EXPECT_EQ(output.find("damaged"), std::string::npos) << output;
    EXPECT_EQ(store["level"]["value"], 1);  // a fresh start, not the lost level 7
  }
}

}  // namespace
