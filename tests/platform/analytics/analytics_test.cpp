/*
 * Sends reports through the analytics object and reads them back from its queue and from the frame
 * journal. Start-up can still be running when reports are made, so several tests hold it behind a
 * gate, a promise whose future the start-up hook waits on, and open it at a chosen moment. Ids
 * count from 1 within a session, while the queue file in the temporary directory outlives the
 * object and is shared by later sessions. The journal is global to the process, so the fixture
 * clears it around each test.
 */
#include "platform/analytics/analytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <future>
#include <latch>
#include <set>
#include <thread>

#include "platform/engine/journal.h"
#include "platform/engine/log.h"
#include "platform/store/settings_store.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Uses the system clock, so that two readings can bracket the times stored with the reports.
double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// One kind of report: how to send it, and the op and argument it should leave behind. An empty arg
// means that none is stored.
struct Report {
  std::function<std::int64_t(Analytics&)> send;
  std::string op;
  std::optional<int> arg;
};

// Tests rely on the order: the report at index i gets id i + 1 in a new session, and index 2 is
// the one with argument 5. The static local is initialised once even when several threads arrive
// together, and it is only read afterwards.
const std::vector<Report>& EveryReport() {
  static const std::vector<Report> reports = {
      {[](Analytics& a) { return a.MainMenuLoaded(); }, "mainMenuLoaded", {}},
      {[](Analytics& a) { return a.GameplayStarted(); }, "gameplayStarted", {}},
      {[](Analytics& a) { return a.LevelStarted(5); }, "levelStarted", 5},
      {[](Analytics& a) { return a.LevelCompleted(); }, "levelCompleted", {}},
      {[](Analytics& a) { return a.LevelFailed(); }, "levelFailed", {}},
      {[](Analytics& a) { return a.TutorialStepStarted(2); }, "tutorialStepStarted", 2},
      {[](Analytics& a) { return a.TutorialStepCompleted(); }, "tutorialStepCompleted", {}},
      {[](Analytics& a) { return a.TutorialStepFailed(); }, "tutorialStepFailed", {}},
  };
  return reports;
}

// A report without an argument has no arg key at all, rather than a null one, and the comparison
// with the journal would tell the two apart.
json JournalEntry(const Report& r) {
  json j = {{"op", r.op}};
  if (r.arg) j["arg"] = *r.arg;
  return j;
}

class AnalyticsTest : public ::testing::Test {
 protected:
  // Cleared before and after, so entries from other tests do not leak in and none are left for the
  // next one.
  AnalyticsTest() { FrameJournal::Get().Clear(); }
  ~AnalyticsTest() override { FrameJournal::Get().Clear(); }
  TempDir dir;
};

TEST_F(AnalyticsTest, EveryReportIsQueuedWithSessionTimeOpAndArg) {
  const double before = WallSeconds();
  Analytics sdk(dir.path());
  sdk.WaitReady();
  EXPECT_TRUE(sdk.IsReady());
  EXPECT_TRUE(fs::exists(dir / "analytics.db"));
  const std::string& session = sdk.SessionId();
  EXPECT_EQ(session.size(), 32u);
  EXPECT_TRUE(std::all_of(session.begin(), session.end(), [](char c) { return std::isxdigit(c) && !std::isupper(c); }))
      << session;

  std::vector<std::int64_t> ids;
  // Sent one after another on this thread, so the ids must follow the order of the table.
  for (auto& r : EveryReport()) ids.push_back(r.send(sdk));
  const double after = WallSeconds();
  EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8}));

  auto queued = sdk.Queued();
  ASSERT_EQ(queued.size(), EveryReport().size());
  for (size_t i = 0; i < queued.size(); ++i) {
    SCOPED_TRACE(EveryReport()[i].op);
    EXPECT_EQ(queued[i].id, ids[i]);
    EXPECT_EQ(queued[i].session, sdk.SessionId());
    EXPECT_EQ(queued[i].op, EveryReport()[i].op);
    EXPECT_EQ(queued[i].arg, EveryReport()[i].arg);
    EXPECT_GE(queued[i].time, before);
    EXPECT_LE(queued[i].time, after);
  }
}

TEST_F(AnalyticsTest, EveryReportGoesIntoTheFrameJournalAtOnce) {
  std::promise<void> release;
  // A shared future can be copied, which lets the hook keep its own copy of the gate.
  std::shared_future<void> gate = release.get_future().share();
  Analytics sdk(dir.path(), [gate] { gate.wait(); });
  // Not ready yet, but the frame that made the report still shows it.
  std::vector<json> expected;
  for (auto& r : EveryReport()) {
    r.send(sdk);
    expected.push_back(JournalEntry(r));
    // Compared after every single report, so an entry that arrives late or out of order fails at
    // the report that caused it.
    EXPECT_EQ(FrameJournal::Get().analytics, expected);
  }
  EXPECT_FALSE(FrameJournal::Get().analytics[0].contains("arg"));
  // The JSON library keeps object keys sorted, which puts arg before op whatever the order of
  // insertion.
  EXPECT_EQ(FrameJournal::Get().analytics[2].dump(), R"({"arg":5,"op":"levelStarted"})");
  // The promise is destroyed after sdk, so nothing else would open the gate before sdk's
  // destructor runs.
  release.set_value();
}

TEST_F(AnalyticsTest, ReportsBeforeReadinessAreKeptInOrder) {
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  Analytics sdk(dir.path(), [gate] { gate.wait(); });
  // The gate is still shut, so the three reports below are certain to come before readiness.
  EXPECT_FALSE(sdk.IsReady());
  EXPECT_EQ(sdk.LevelStarted(4), 1);
  EXPECT_EQ(sdk.LevelFailed(), 2);
  EXPECT_EQ(sdk.TutorialStepStarted(1), 3);
  EXPECT_FALSE(sdk.IsReady());

  release.set_value();
  sdk.WaitReady();
  // Numbering carries on across start-up: three early reports, then 4.
  EXPECT_EQ(sdk.MainMenuLoaded(), 4);

  auto queued = sdk.Queued();
  ASSERT_EQ(queued.size(), 4u);
  const char* ops[] = {"levelStarted", "levelFailed", "tutorialStepStarted", "mainMenuLoaded"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(queued[i].id, i + 1);
    EXPECT_EQ(queued[i].op, ops[i]);
    EXPECT_EQ(queued[i].session, sdk.SessionId());
  }
  EXPECT_EQ(queued[0].arg, 4);
  EXPECT_EQ(queued[2].arg, 1);
  EXPECT_FALSE(queued[3].arg);
}

TEST_F(AnalyticsTest, ReportsFromSeveralThreadsAcrossStartUpAllLandWithUniqueIds) {
  constexpr int kThreads = 8, kEach = 100;
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  Analytics sdk(dir.path(), [gate] { gate.wait(); });

  std::latch someSent(kThreads);
  // Sized before the threads start, and each thread appends only to its own list, so no lock is
  // needed.
  std::vector<std::vector<std::int64_t>> ids(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // Each thread begins at a different kind of report: thread 3 sends index 3 first, then 4,
        // and wraps to 0 after 7.
        ids[t].push_back(EveryReport()[(t + i) % 8].send(sdk));
        // Counted down after a thread's eleventh report, so at least 8 * 11 = 88 reports are made
        // before the gate opens.
        if (i == 10) someSent.count_down();
      }
    });
  }
  // Half-way through, start-up is let go: reports land before, during and after it.
  someSent.wait();
  release.set_value();
  for (auto& th : threads) th.join();

  std::set<std::int64_t> unique;
  for (auto& mine : ids) {
    // Threads interleave, but the ids that one thread receives must still rise.
    EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
    unique.insert(mine.begin(), mine.end());
  }
  EXPECT_EQ(unique.size(), size_t{kThreads * kEach});
  EXPECT_EQ(*unique.begin(), 1);
  // 800 distinct ids with lowest 1 and highest 800 leave no room for a gap.
  EXPECT_EQ(*unique.rbegin(), kThreads * kEach);

  auto queued = sdk.Queued();
  ASSERT_EQ(queued.size(), size_t{kThreads * kEach});
  // The queue is read back in id order, even though the reports were split between the time before
  // and after start-up.
  for (size_t i = 0; i < queued.size(); ++i) EXPECT_EQ(queued[i].id, static_cast<std::int64_t>(i) + 1);
  EXPECT_EQ(FrameJournal::Get().analytics.size(), size_t{kThreads * kEach});
}

TEST_F(AnalyticsTest, SessionsShareTheQueueFile) {
  std::string first;
  {
    // The inner scope ends the first session, so what the second one finds must have come through
    // the file.
    Analytics sdk(dir.path());
    sdk.MainMenuLoaded();
    sdk.GameplayStarted();
    // Copied out, because it is compared after this object is gone.
    first = sdk.SessionId();
  }
  Analytics sdk(dir.path());
  EXPECT_EQ(sdk.LevelStarted(1), 1);  // ids count within a session
  EXPECT_NE(sdk.SessionId(), first);
  auto queued = sdk.Queued();
  ASSERT_EQ(queued.size(), 3u);
  EXPECT_EQ(queued[0].session, first);
  EXPECT_EQ(queued[0].op, "mainMenuLoaded");
  EXPECT_EQ(queued[1].session, first);
  EXPECT_EQ(queued[1].id, 2);
  EXPECT_EQ(queued[2].session, sdk.SessionId());
  EXPECT_EQ(queued[2].id, 1);
}

TEST_F(AnalyticsTest, DamagedQueueIsMovedAsideAndWarnedOnTheCallersThread) {
  // Three thousand filler bytes that cannot be read as a database.
  WriteBytes(dir / "analytics.db", std::string(3000, '#'));
  std::vector<std::pair<std::thread::id, std::string>> seen;
  // A sink may be called from another thread, so the list is guarded and the thread id is stored
  // with the text.
  std::mutex seenMutex;
  int sink = Log::AddSink([&](LogLevel level, const std::string& text) {
    std::lock_guard<std::mutex> g(seenMutex);
    if (level == LogLevel::Warning) seen.emplace_back(std::this_thread::get_id(), text);
  });
  {
    // Destroyed before the sink is removed, so a second warning during shutdown would be counted
    // too.
    Analytics sdk(dir.path());
    sdk.WaitReady();
    EXPECT_EQ(sdk.LevelCompleted(), 1);
    ASSERT_EQ(sdk.Queued().size(), 1u);
  }
  Log::RemoveSink(sink);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, std::this_thread::get_id());
  EXPECT_NE(seen[0].second.find("analytics queue"), std::string::npos) << seen[0].second;
  EXPECT_NE(seen[0].second.find("damaged"), std::string::npos) << seen[0].second;
  // The damaged file is kept under a new name, and the report above went into a fresh queue
  // starting at 1.
  EXPECT_EQ(dir.Matching("analytics.db.broken-").size(), 1u);
}

TEST_F(AnalyticsTest, UnusableDirectoryStillTakesReports) {
  // A plain file stands where the directory should be, so no queue file can be created beneath it.
  WriteBytes(dir / "file", "not a directory");
  LogCapture log;
  Analytics sdk(dir / "file");
  sdk.WaitReady();
  EXPECT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(sdk.LevelStarted(2), 1);
  EXPECT_EQ(sdk.LevelFailed(), 2);
  // The reports can still be read back within this session, although there is nowhere on disk to
  // keep them.
  EXPECT_EQ(sdk.Queued().size(), 2u);
}

TEST_F(AnalyticsTest, ProcessSdkLivesInTheDataDirUntilShutdown) {
  // Set before the first Get, which creates the shared object in this directory.
  SettingsStore::SetDataDir(dir.path());
  Analytics& sdk = Analytics::Get();
  EXPECT_EQ(&Analytics::Get(), &sdk);
  sdk.WaitReady();
  sdk.MainMenuLoaded();
  // A copy, since Shutdown ends the object. The sdk reference must not be used after that call.
  const std::string first = sdk.SessionId();
  EXPECT_TRUE(fs::exists(dir / "analytics.db"));
  Analytics::Shutdown();

  Analytics& next = Analytics::Get();
  EXPECT_NE(next.SessionId(), first);
  auto queued = next.Queued();
  // The first session's report survived the shutdown, and the new session has added none.
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].session, first);
  // Shut down before the data directory is reset and the fixture's temporary directory goes away,
  // so that no later test meets an object still tied to it.
  Analytics::Shutdown();
  SettingsStore::SetDataDir({});
}

}  // namespace
