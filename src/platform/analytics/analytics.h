#pragma once
/// The publisher's analytics SDK, as the game sees it: eight reports and a
/// readiness query. It starts up on a background thread; every report is
/// queued in a local SQLite file (`analytics.db` in the data directory) with a
/// session id, the time and an event id, as a real SDK keeps events before it
/// sends them. Thread-safe. Reports also appear in the frame trace.
///
/// Reports never wait for start-up: one made before the SDK is ready gets its
/// id at once, is held in memory and is written, in order, the moment start-up
/// has opened the queue. Event ids count 1, 2, 3... within a session, so the
/// key of a queued event is (session, id).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/sqlite_db.h"

class Analytics {
 public:
  struct QueuedEvent {
    std::int64_t id;
    std::string session;
    double time;
    std::string op;
    std::optional<int> arg;
  };

  /// Runs on the start-up thread before the queue is opened; tests hold start-up back with it.
  using StartHook = std::function<void()>;

  explicit Analytics(const std::filesystem::path& dir, StartHook beforeStart = {});
  ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  /// The process's SDK, started on first use in the settings store's data directory.
  static Analytics& Get();
  /// Closes the process's SDK (the next Get starts a new session).
  static void Shutdown();

  bool IsReady() const { return ready_.load(); }
  /// Blocks until start-up is done (tests).
  void WaitReady();

  std::int64_t MainMenuLoaded();
  std::int64_t GameplayStarted();
  std::int64_t LevelStarted(int level);
  std::int64_t LevelCompleted();
  std::int64_t LevelFailed();
  std::int64_t TutorialStepStarted(int step);
  std::int64_t TutorialStepCompleted();
  std::int64_t TutorialStepFailed();

  /// This session's id (random hex). Waits for start-up, which makes it.
  const std::string& SessionId();
  /// Every queued event of every session in the file, oldest first. Waits for start-up.
  std::vector<QueuedEvent> Queued();

 private:
  struct Pending {
    std::int64_t id;
    double time;
    const char* op;
    std::optional<int> arg;
  };
  std::int64_t Report(const char* op, std::optional<int> arg);
  void StartUp(const StartHook& beforeStart);
  // The rest hold mutex_.
  void FlushLocked();
  int WriteLocked(const std::vector<Pending>& events);
  void WarnLocked(const std::string& text) { warnings_.push_back(text); }
  /// Logs the warnings start-up or a write left, on the calling thread: log
  /// sinks (the frame trace's among them) belong to the game's thread.
  void EmitWarnings();

  SqliteDb db_;  // opened by start-up; touched by others only once ready_
  std::mutex mutex_;
  std::condition_variable readyCv_;
  std::atomic<bool> ready_{false};
  std::string session_;
  std::int64_t lastId_ = 0;
  std::vector<Pending> pending_;  // reported but not yet in the file
  bool writeFailing_ = false;
  std::vector<std::string> warnings_;
  std::thread startUp_;  // last: it starts once every other member exists
};
