// The settings store seen from outside the game: files another process
// locks, a disk that fills, directories the game may not write or read,
// two games starting at once, numbers that do not fit, and the signals that
// end a run. Each runs the real program the way a tester or a phone would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/program.h"
#include "support/sanitizers.h"
#include "support/store_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Prepares a data directory with `--set-int` runs, puts an obstacle in the store's way, plays, and
// compares what the trace shows with what a later process reads back from the store. Most runs
// block until the program ends; Game keeps one in the background, so that a test can follow its
// trace and release a lock or send a signal at a chosen moment. Wins reduces a trace to the levels
// won, which makes a replayed level visible as a repeated entry. Preparing runs must finish before
// the obstacle is set, since they write to the same store.
const std::string kNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

// For paths placed in shell lines: blanks and `$` lose their meaning inside the quotes. The path
// must not contain a single quote, which would end them.
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// For shell lines only. Game hands the bare path to execv, where the quotes would become part of
// the file name.
const std::string kGame = Quote(STILLSHOT_BINARY);

/// The templates won in a trace, in order, with the level each was won at.
std::vector<std::pair<std::string, int>> Wins(const std::vector<json>& lines) {
  std::vector<std::pair<std::string, int>> out;
  std::string prev;
  for (auto& l : lines) {
    // A line whose status is not a string counts as no status and so also ends a run of SUCCESS
    // lines. The key itself has to be present, because operator[] on a const json does not add it.
    std::string status = l["status"].is_string() ? l["status"].get<std::string>() : "";
    // The win panel lasts many frames, so only the step into SUCCESS counts: PLAY, SUCCESS,
    // SUCCESS, MENU, SUCCESS gives two wins.
    if (status == "SUCCESS" && prev != "SUCCESS") out.emplace_back(l["template"], l["level"]);
    prev = status;
  }
  return out;
}

using store_file::WriteLock;

/// The game started with `args` in the background, its output in a file.
class Game {
 public:
  // The child leaves this constructor only through execv or _exit, so it never goes on running the
  // tests as a second copy. Its argument pointers refer to strings in `args`, which live until
  // execv has replaced the process.
  Game(const std::vector<std::string>& args, const fs::path& output) {
    pid_ = fork();
    if (pid_ == 0) {
      int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // Both streams share one open file, so errors and normal messages end up in the same text,
      // where Count and find look for them.
      dup2(out, 1);
      dup2(out, 2);
      std::vector<char*> argv{const_cast<char*>(STILLSHOT_BINARY)};
      for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(STILLSHOT_BINARY, argv.data());
      // Reached only when execv fails. Plain exit would run the exit handlers and flush the
      // buffers copied from the test process.
      _exit(127);
    }
  }
  /// Waits (up to `limit`) until `when` holds for the trace so far.
  template <class When>
  bool WaitFor(const fs::path& trace, When when, std::chrono::seconds limit = std::chrono::seconds(180)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    program::TraceTail tail(trace);
    while (std::chrono::steady_clock::now() < deadline) {
      // The trace is looked at before the process, so a condition that is already met counts even
      // if the game has just ended.
      if (when(tail.Read())) return true;
      int status;
      // A process can be collected only once, so its status is kept for Wait and `pid_` is
      // cleared; the number may soon belong to another process. False therefore means either an
      // early end or the time limit, and after the limit the game is still running.
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  void Signal(int sig) {
    // The guard is more than tidiness: kill with -1 addresses every process the caller may signal.
    if (pid_ > 0) kill(pid_, sig);
  }
  /// The exit status as waitpid gives it.
  int Wait() {
    // Blocks without a time limit. Once the game has been collected, here or in WaitFor, further
    // calls return the kept status.
    if (pid_ > 0) {
      waitpid(pid_, &status_, 0);
      pid_ = -1;
    }
    return status_;
  }
  ~Game() {
    // Reached with a live game when an ASSERT leaves the test early. Waiting after the kill means
    // the game has let go of its files before the temporary directory, declared earlier in the
    // tests and so destroyed later, goes away.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

std::string ReadFile(const fs::path& f) {
  std::ifstream in(f);
  return {std::istreambuf_iterator<char>(in), {}};
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  // Moves on by one character, so overlapping matches count too: "aa" is found twice in "aaa".
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Storage, ALockedStoreNeverReplaysAWonLevelAndSavesOnceTheLockGoes) {
  TempDir dir("locked");
  const fs::path data = dir.path() / "data", trace = dir.path() / "t.jsonl", out = dir.path() / "out.txt";
  ASSERT_EQ(program::Run(program::Headless(data) + " --set-int level=3 --set-int tutotialCount=2 --set-float totalMoney=0").code, 0);
  // Taken after the preparing run, which needs to write, and before the game starts, so the game
  // meets the lock from its first save.
  auto lock = std::make_unique<WriteLock>(data / "settings.db");
  Game game({"--headless", "--fps", "60", "--seed", "2", "--autoplay", "--levels", "3", "--data-dir", data.string(),
             "--trace", trace.string()},
            out);
  // Two levels are won (and saved to memory only) under the lock; then it goes.
  ASSERT_TRUE(game.WaitFor(trace, [](const std::vector<json>& l) { return Wins(l).size() >= 2; }));
  // Released with the third level still to be won, so the game has time to write what it kept and
  // to report it.
  lock->Release();
  int status = game.Wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << ReadFile(out);
  const std::string output = ReadFile(out);
  auto wins = Wins(program::ReadTrace(trace));
  // Stored level 3 with two tutorials counted begins at L01. A game that went back to the store
  // after a win would find 3 there and list L01 again.
  EXPECT_EQ(wins, (std::vector<std::pair<std::string, int>>{{"L01", 3}, {"L02", 4}, {"L03", 5}})) << output;
  // Two wins fall under the lock, yet the complaint appears once.
  EXPECT_EQ(Count(output, "cannot save"), 1) << output;
  EXPECT_NE(output.find("saved again"), std::string::npos) << output;
  // The last win was at level 5, so 6 is stored; a new process reads it, which shows that it
  // reached the file and not just the game's memory.
  EXPECT_EQ(program::StoredSettings(data)["level"]["value"], 6);
}

TEST(Storage, AFullDiskNeverReplaysAWonLevelAndSavesOnceThereIsRoom) {
  // Tries the mount in a throwaway namespace, which disappears with the shell, so nothing stays
  // mounted on the machine.
  if (program::Shell("unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs /mnt'").code != 0)
    GTEST_SKIP() << "no private mounts here: cannot make a small disk";
  TempDir dir("full");
  const fs::path data = dir.path() / "data", trace = dir.path() / "t.jsonl";
  // A mount needs an existing directory to cover.
  fs::create_directories(data);
  // Inside a mount namespace of its own: the game on a 1 MB disk, filled up
  // once the game scene is up and freed after the second win.
  const std::string game = std::string(STILLSHOT_BINARY) + " " + program::Headless(data);
  // Exit codes 90, 91 and 92 tell a failed mount, preparation and game apart. The trace lies
  // outside the small disk, so filling that disk does not cut it short. dd stops by itself when no
  // room is left. The later grep counts frames on the win panel, not wins. The settings are
  // printed inside the script because the mounted disk cannot be seen from outside its namespace.
  const std::string script =
      "mount -t tmpfs -o size=1m tmpfs " + Quote(data) + " || exit 90\n" + game +
      " --set-int level=3 --set-int tutotialCount=2 --set-float totalMoney=0 || exit 91\n" + game +
      " --seed 2 --autoplay --levels 3 --trace " + Quote(trace) + " & pid=$!\n" +
      "until grep -q '\"level\":3' " + Quote(trace) + " 2>/dev/null; do sleep 0.01; done\n" +
      "dd if=/dev/zero of=" + Quote(data / "filler") + " bs=4k 2>/dev/null\n" +
      "until [ $(grep -c '\"status\":\"SUCCESS\"' " + Quote(trace) + ") -gt 100 ]; do sleep 0.01; done\n" +
      "rm " + Quote(data / "filler") + "\n" + "wait $pid || exit 92\n" + game + " --print-settings\n";
  std::ofstream(dir.path() / "run.sh") << script;
  auto r = program::Shell("unshare -m sh " + Quote(dir.path() / "run.sh"));
  ASSERT_EQ(r.code, 0) << r.output;
  auto wins = Wins(program::ReadTrace(trace));
  EXPECT_EQ(wins, (std::vector<std::pair<std::string, int>>{{"L01", 3}, {"L02", 4}, {"L03", 5}})) << r.output;
  EXPECT_EQ(Count(r.output, "cannot save"), 1) << r.output;
  EXPECT_NE(r.output.find("saved again"), std::string::npos) << r.output;
  // The game's messages come before the settings, so the last line holding just an opening brace
  // marks the start of the JSON. The match begins at the newline, hence the step forward; npos is
  // left out of it, since npos + 1 is 0 and would slip past the check below.
  auto brace = r.output.rfind("\n{\n");
  if (brace != std::string::npos) ++brace;
  ASSERT_NE(brace, std::string::npos) << r.output;
  EXPECT_EQ(json::parse(r.output.substr(brace))["level"]["value"], 6) << r.output;
}

// `make` receives a store that holds level 3 and has to leave it at 4, so a game that overlooks
// the latest write gives itself away by playing level 3.
struct Placement {
  const char* name;
  std::function<void(const fs::path& data)> make;  ///< after level 4 was stored, as root
};

TEST(Storage, AReadOnlyDirectoryIsPlayedFromItsStoredLevelAndSaysNothingIsSaved) {
  // Root is needed to change user, and the change is needed because permission bits do not hold
  // root back.
  if (::getuid() != 0) GTEST_SKIP() << "needs root to run the game as another user";
  const Placement kPlaces[] = {
      {"closed cleanly", [](const fs::path& data) { ASSERT_EQ(program::Run(program::Headless(data) + " --set-int level=4").code, 0); }},
      {"the last run killed (the level only in the log)",
       [](const fs::path& data) {
         // A separate process, so that the kill takes the database connection with it. A normal
         // close of the last connection would move the log into settings.db and delete it, which
         // is the first case again.
         pid_t child = fork();
         if (child == 0) {
           // What a game killed right after saving leaves: the write in settings.db-wal, its index beside it.
           sqlite3* db = nullptr;
           sqlite3_open((data / "settings.db").c_str(), &db);
           // Outside a transaction the statement commits on its own, so the level is already in
           // the log when the kill comes.
           sqlite3_exec(db, "UPDATE settings SET value = 4 WHERE key = 'level'", nullptr, nullptr, nullptr);
           kill(getpid(), SIGKILL);
         }
         waitpid(child, nullptr, 0);
         // Makes sure the log really was left behind; without it this case would test nothing
         // beyond the first.
         ASSERT_TRUE(fs::file_size(data / "settings.db-wal") > 0);
         ASSERT_TRUE(fs::exists(data / "settings.db-shm"));
       }},
  };
  for (const Placement& place : kPlaces) {
    SCOPED_TRACE(place.name);
    TempDir dir("readonly");
    const fs::path data = dir.path() / "data", trace = dir.path() / "t.jsonl";
    ASSERT_EQ(program::Run(program::Headless(data) + " --set-int level=3 --set-int tutotialCount=2").code, 0);
    place.make(data);
    fs::permissions(dir.path(), fs::perms::all);  // the unprivileged player may write the trace
    // The data directory was made by root, and opening up its parent does not change it, so this
    // user can read the store but not write to it.
    auto r = program::Shell(kNobody + kGame + " " + program::Headless(data) + " --frames 150 --trace " + Quote(trace));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("progress will not be saved"), std::string::npos) << r.output;
    auto lines = program::ReadTrace(trace);
    ASSERT_FALSE(lines.empty());
    // Level 4 with two tutorials counted is the second normal template, L02; a game that ignored
    // the log would show level 3.
    EXPECT_EQ(lines.back()["level"], 4);
    EXPECT_EQ(lines.back()["template"], "L02");
  }
}

struct Unusable {
  const char* name;
  std::function<fs::path(const fs::path& dir)> make;  ///< the data directory
  bool printable;                                      ///< what is there can still be read
};

TEST(Storage, StoringOrPrintingWhereTheStoreCannotBeUsedFailsWithTheReason) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to run the game as another user";
  // The read-only case changes nothing: a directory made by root is enough. The two cases with a
  // file point away from the store prepared in `data`, to a place where no directory can be.
  const Unusable kPlaces[] = {
      {"a file", [](const fs::path& d) { std::ofstream(d / "file") << "x"; return d / "file"; }, false},
      {"read-only", [](const fs::path& d) { return d / "data"; }, true},
      {"unreadable",
       [](const fs::path& d) {
         fs::permissions(d / "data", fs::perms::none);
         return d / "data";
       },
       false},
      {"a file for a parent", [](const fs::path& d) { std::ofstream(d / "file") << "x"; return d / "file" / "data"; },
       false},
  };
  for (const Unusable& u : kPlaces) {
    SCOPED_TRACE(u.name);
    TempDir dir("unusable");
    // The unprivileged player must reach what lies inside; what it may do there is the case's.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    ASSERT_EQ(program::Run(program::Headless(dir.path() / "data") + " --set-int level=4").code, 0);
    const fs::path data = u.make(dir.path());
    // Tries to store 5 over 4, so the print that follows also shows that the refused write left
    // the old value in place.
    auto set = program::Shell(kNobody + kGame + " " + program::Headless(data) + " --set-int level=5");
    EXPECT_NE(set.code, 0) << set.output;
    EXPECT_NE(set.output.find("--set-int: nothing was stored: "), std::string::npos) << set.output;
    auto print = program::Shell(kNobody + kGame + " " + program::Headless(data) + " --print-settings");
    if (u.printable) {
      EXPECT_EQ(print.code, 0) << print.output;
      EXPECT_NE(print.output.find("\"value\": 4"), std::string::npos) << print.output;
    } else {
      EXPECT_NE(print.code, 0) << print.output;
      EXPECT_NE(print.output.find("--print-settings: cannot open"), std::string::npos) << print.output;
      // An empty object is the answer for a fresh directory, as checked at the end, and must not
      // be given for a store that could not be read.
      EXPECT_EQ(print.output.find("{}"), std::string::npos) << print.output;
    }
  }
  // A fresh directory is no error: there is nothing stored yet.
  TempDir fresh("fresh");
  auto r = program::Run(program::Headless(fresh.path()) + " --print-settings");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output, "{}\n");
}

TEST(Storage, SettingUnderAnotherProgramsLockFailsWithTheReason) {
  TempDir dir("set-locked");
  const fs::path data = dir.path() / "data";
  ASSERT_EQ(program::Run(program::Headless(data) + " --set-int level=4").code, 0);
  {
    // The block confines the lock to the refused run; the stored level is read after it.
    WriteLock lock(data / "settings.db");
    auto r = program::Run(program::Headless(data) + " --set-int level=5 --set-float totalMoney=3");
    EXPECT_NE(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("database is locked"), std::string::npos) << r.output;
  }
  EXPECT_EQ(program::StoredSettings(data)["level"]["value"], 4);
}

TEST(Storage, TwoGamesStartingOnAFreshDirectoryBothKeepTheirWrites) {
  // Each round starts five games; a sanitized game starts five times slower,
  // so the sanitizer build races a third as many rounds.
  const int rounds = testenv::kSanitized ? 10 : 30;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The directory has to be new each round, because the race is over who creates the databases.
    TempDir dir("race");
    const fs::path data = dir.path() / "data";
    const std::string game = kGame + " " + program::Headless(data);
    // Settings from two testers' tools and the analytics queue of two games, each pair at once.
    std::ofstream(dir.path() / "race.sh") << game << " --set-int a=1 & a=$!\n"
                                           << game << " --set-int b=2 || exit 89\n"
                                           << "wait $a || exit 90\n"
                                           << game << " --frames 3 & a=$!\n"
                                           << game << " --frames 3 & b=$!\n"
                                           << "wait $a && wait $b || exit 91\n";
    // 89 and 90 stand for a failed `--set-int` run, 91 for a failed game. `wait` with a process
    // number returns that process's exit code, so a failure in the background is not lost.
    auto r = program::Shell("sh " + Quote(dir.path() / "race.sh"));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find("already exists"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("cannot be opened"), std::string::npos) << r.output;
    json stored = program::StoredSettings(data);
    EXPECT_EQ(stored["a"]["value"], 1);
    EXPECT_EQ(stored["b"]["value"], 2);
    sqlite3* db = nullptr;
    // Read-only mode does not create a missing file, so a database that was never made fails the
    // check on sqlite3_step instead of passing as an empty one.
    sqlite3_open_v2((data / "analytics.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(DISTINCT session) FROM events", -1, &s, nullptr);
    EXPECT_EQ(sqlite3_step(s), SQLITE_ROW);
    // Exactly two: one session for each `--frames 3` game, and none from the runs that store or
    // print settings.
    EXPECT_EQ(sqlite3_column_int(s, 0), 2) << "both games' events are queued";
    sqlite3_finalize(s);
    sqlite3_close(db);
    // EXPECT lets a round finish after a failure; this stops the rounds that would repeat it.
    if (HasFailure()) break;
  }
}
}  // namespace

namespace {

struct Refused {
  const char* args;
  const char* says;  ///< the flag and its range
};

TEST(Numbers, ValuesOutOfRangeAreRefusedNamingTheFlagAndTheRange) {
  // The numbers sit on different edges: 2147483648 is one past the int range, 99999999999999999999
  // does not fit 64 bits either, and 1e39 is beyond float, which ends near 3.4e38. A seed of -1
  // would become 18446744073709551615 if it were simply converted to unsigned.
  const Refused kCases[] = {
      {"--set-int level=99999999999", "--set-int level=99999999999: must be an integer from -2147483648 to 2147483647"},
      {"--set-int level=-99999999999999999999", "--set-int level=-99999999999999999999: must be an integer from -2147483648 to 2147483647"},
      {"--set-int level=2147483648", "from -2147483648 to 2147483647"},
      {"--set-int level=12abc", "from -2147483648 to 2147483647"},
      {"--set-float totalMoney=1e39", "--set-float totalMoney=1e39: must be a finite number from"},
      {"--set-float totalMoney=nan", "--set-float totalMoney=nan: must be a finite number from"},
      {"--seed -1 --frames 1", "--seed -1: must be an integer from 0 to 18446744073709551615"},
      {"--seed 12345678901234567890123 --frames 1", "--seed 12345678901234567890123: must be an integer from 0 to 18446744073709551615"},
      {"--monkey -3 --frames 1", "--monkey -3: must be an integer from 0 to 18446744073709551615"},
      {"--frames 99999999999999999999", "--frames 99999999999999999999: must be an integer from 0 to"},
      {"--fps 0 --frames 1", "--fps 0: must be an integer from 1 to 1000"},
  };
  for (const Refused& c : kCases) {
    SCOPED_TRACE(c.args);
    TempDir dir("numbers");
    auto r = program::Run("--headless --data-dir " + Quote(dir.path()) + " " + c.args);
    EXPECT_NE(r.code, 0) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    // Works because the directory is new for each case: the file's absence shows that the value
    // was refused before a store was created.
    EXPECT_FALSE(fs::exists(dir.path() / "settings.db")) << "nothing is stored on a refused command line";
  }
}

TEST(Numbers, TheEndsOfEachRangeAreTakenExactly) {
  TempDir dir("ends");
  ASSERT_EQ(program::Run(program::Headless(dir.path()) + " --set-int high=2147483647 --set-int low=-2147483648 --set-int plus=+5"
                                             " --set-float big=3.4e38")
                .code,
            0);
  json stored = program::StoredSettings(dir.path());
  EXPECT_EQ(stored["high"]["value"], 2147483647);
  EXPECT_EQ(stored["low"]["value"], -2147483648LL);
  EXPECT_EQ(stored["plus"]["value"], 5);
  // 3.4e38 lies just under the largest float and has no exact binary form, so it is compared as a
  // float with a small tolerance.
  EXPECT_FLOAT_EQ(stored["big"]["value"].get<float>(), 3.4e38f);
  EXPECT_EQ(program::Run(program::Headless(dir.path()) + " --seed 18446744073709551615 --frames 1").code, 0);
  EXPECT_EQ(program::Run(program::Headless(dir.path()) + " --seed 0 --frames 1").code, 0);
}

// `set` is what gets stored and `level` what the game makes of it: 2147483647 is played as
// 1000000000 and -2147483648 as 0, while an extreme tutorial count leaves level 5 alone.
struct StoredLevel {
  const char* set;
  int level;          ///< what the game plays as
  const char* played;  ///< the template
  bool win;            ///< the bot wins it (levels far up are too hard for it)
};

TEST(Numbers, StoredLevelsAtTheIntLimitsArePlayedWithoutOverflow) {
  const StoredLevel kCases[] = {
      {"--set-int level=2147483647 --set-int tutotialCount=2", 1000000000, "L08", false},
      {"--set-int level=-2147483648 --set-int tutotialCount=2", 0, "L01", true},
      {"--set-int level=5 --set-int tutotialCount=2147483647", 5, "L03", true},
      {"--set-int level=5 --set-int tutotialCount=-2147483648", 5, "L03", true},  // no tutorial counted: the fifth template
  };
  for (const StoredLevel& c : kCases) {
    SCOPED_TRACE(c.set);
    TempDir dir("limits");
    const fs::path data = dir.path() / "data", trace = dir.path() / "t.jsonl";
    ASSERT_EQ(program::Run(program::Headless(data) + " " + c.set).code, 0);
    auto r = program::Run(program::Headless(data) + " --seed 1 --trace " + Quote(trace) +
                          (c.win ? " --autoplay --levels 1" : " --frames 300"));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_FALSE(program::SanitizerReport(r.output)) << r.output;
    auto lines = program::ReadTrace(trace);
    // Without a win there is no next level to look for in the store, so such a case is judged by
    // its last traced frame alone.
    if (!c.win) {
      EXPECT_EQ(lines.back()["level"], c.level);
      EXPECT_EQ(lines.back()["template"], c.played);
      continue;
    }
    auto wins = Wins(lines);
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_EQ(wins[0], (std::pair<std::string, int>{c.played, c.level}));
    const int next = program::StoredSettings(data)["level"]["value"];
    // The cases that get here start at 0, 5 and 5, so 1, 6 and 6 are expected. The addition cannot
    // overflow, as the played levels end at 1000000000.
    EXPECT_EQ(next, std::min(c.level + 1, 1000000000)) << "the next level, never a wrapped one";
  }
}

struct Stop {
  int sig;
  const char* name;
};

TEST(Signals, StopSignalsEndTheGameAsClosingTheWindowDoesAndSave) {
  const Stop kStops[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  for (const Stop& stop : kStops) {
    SCOPED_TRACE(stop.name);
    TempDir dir("signal");
    const fs::path data = dir.path() / "data", trace = dir.path() / "t.jsonl", out = dir.path() / "out.txt";
    ASSERT_EQ(program::Run(program::Headless(data) + " --set-int level=3 --set-int tutotialCount=2").code, 0);
    Game game({"--headless", "--fps", "60", "--seed", "1", "--autoplay", "--data-dir", data.string(), "--trace",
               trace.string()},
              out);
    // The store starts at 3, so level 4 on the menu means a win has been made and saved in this
    // run; a signal sent earlier would leave nothing new to check.
    ASSERT_TRUE(game.WaitFor(trace, [](const std::vector<json>& l) {
      for (auto& line : l)
        if (line["level"] == 4 && line["status"] == "MENU") return true;
      return false;
    }));
    game.Signal(stop.sig);
    int status = game.Wait();
    const std::string output = ReadFile(out);
    // Unhandled, these signals end a process without an exit code. WIFEXITED is true only if the
    // game caught the signal and left through its normal end.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal: " << status << "\n" << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find(std::string("stopping on ") + stop.name), std::string::npos) << output;
    EXPECT_EQ(program::StoredSettings(data)["level"]["value"], 4) << output;
  }
}

}  // namespace
