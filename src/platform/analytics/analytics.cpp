/*
 * Numbers game events and stores them in SQLite. Report appends each event to pending_ and, once
 * start-up is done, flushes that list; StartUp flushes whatever gathered earlier. The list is
 * emptied only after a successful write, so failed events go out with a later one. mutex_ guards
 * the list, the ids and the warnings; warnings collected under it are logged after it is released,
 * so a public call ends with EmitWarnings.
 */
#include "platform/analytics/analytics.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/engine/journal.h"
#include "platform/engine/log.h"
#include "platform/store/settings_store.h"

namespace fs = std::filesystem;

namespace {

// seq follows insertion order across sessions and gives Queued its ordering; id restarts with each
// session, so it is unique only together with the session.
DbSchema Schema() {
  return {"events",
          {"seq", "session", "id", "time", "op", "arg"},
          "CREATE TABLE events ("
          " seq INTEGER PRIMARY KEY,"
          " session TEXT NOT NULL,"
          " id INTEGER NOT NULL,"
          " time REAL NOT NULL,"
          " op TEXT NOT NULL,"
          " arg INTEGER,"
          " UNIQUE (session, id))"};
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Not game randomness: it only has to differ between runs.
std::string NewSessionId() {
  std::random_device rd;
  std::string id;
  char buf[9];
  // Four 32-bit draws of eight hex digits each give 32 characters; the ninth byte of buf holds the
  // terminator.
  for (int i = 0; i < 4; ++i) {
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(rd()));
    id += buf;
  }
  return id;
}

constexpr int kClosingPatienceMs = 1000;

bool Ok(int rc) { return rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW; }

// The mutex covers creating and taking away the shared instance; the instance's own data has its
// own mutex.
struct Process {
  std::mutex mutex;
  std::unique_ptr<Analytics> sdk;
};
Process& process() {
  static Process p;
  return p;
}

}  // namespace

Analytics::Analytics(const fs::path& dir, StartHook beforeStart)
    : db_(dir / "analytics.db", Schema(), "analytics queue", "its events will not be kept") {
  try {
    // The hook is copied into the thread's closure because the constructor's parameter may be gone
    // before the thread runs it.
    startUp_ = std::thread([this, hook = beforeStart] { StartUp(hook); });
  } catch (const std::system_error&) {
    // No thread to be had: start up here rather than never becoming ready.
    StartUp(beforeStart);
  }
}

Analytics::~Analytics() {
  // Joining comes first: start-up uses the database and the members, and must have finished before
  // the last flush and Close.
  if (startUp_.joinable()) startUp_.join();
  {
    std::lock_guard<std::mutex> g(mutex_);
    // The last chance for held events: worth a moment's wait for another
    // process (a second game on the same directory) to finish its write.
    db_.SetBusyTimeout(kClosingPatienceMs);
    FlushLocked();
    if (!pending_.empty())
      WarnLocked("analytics: " + std::to_string(pending_.size()) + " events could not be queued and are dropped");
    db_.Close();
  }
  EmitWarnings();
}

Analytics& Analytics::Get() {
  Process& p = process();
  std::lock_guard<std::mutex> g(p.mutex);
  if (!p.sdk) p.sdk = std::make_unique<Analytics>(SettingsStore::DataDir());
  return *p.sdk;
}

void Analytics::Shutdown() {
  std::unique_ptr<Analytics> sdk;
  {
    Process& p = process();
    std::lock_guard<std::mutex> g(p.mutex);
    // The instance is taken out under the lock but destroyed outside it, as the destructor joins a
    // thread and may wait on the database. Meanwhile Get can already create a new one.
    sdk = std::move(p.sdk);
  }
  sdk.reset();
}

void Analytics::StartUp(const StartHook& beforeStart) {
  if (beforeStart) beforeStart();
  std::vector<std::string> found;
  // Opening runs without mutex_, so reports made meanwhile are not held up by disk work. Its
  // warnings are gathered locally and handed over once the lock is taken.
  db_.Open([&](const std::string& w) { found.push_back(w); });
  std::string session = NewSessionId();
  {
    std::lock_guard<std::mutex> g(mutex_);
    for (auto& w : found) WarnLocked(w);
    // The session must be set before the flush, because WriteLocked stamps it on every held event.
    session_ = std::move(session);
    // Under the same lock as the flip to ready, so no report can be written
    // ahead of the ones that waited for start-up.
    FlushLocked();
    ready_ = true;
  }
  readyCv_.notify_all();
}

void Analytics::WaitReady() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    readyCv_.wait(lock, [this] { return ready_.load(); });
  }
  EmitWarnings();
}

const std::string& Analytics::SessionId() {
  WaitReady();
  return session_;  // fixed once ready
}

std::int64_t Analytics::Report(const char* op, std::optional<int> arg) {
  std::int64_t id;
  {
    std::lock_guard<std::mutex> g(mutex_);
    // The id is taken under the same lock as the append, so pending_ stays in id order even with
    // several reporting threads.
    id = ++lastId_;
    nlohmann::json entry = {{"op", op}};
    if (arg) entry["arg"] = *arg;
    // The journal is not thread-safe on its own; several reporting threads meet here.
    FrameJournal::Get().analytics.push_back(std::move(entry));
    pending_.push_back({id, WallSeconds(), op, arg});
    if (ready_) FlushLocked();
  }
  EmitWarnings();
  return id;
}

void Analytics::FlushLocked() {
  if (pending_.empty()) return;
  int rc = WriteLocked(pending_);
  // A damaged file is recovered and the whole list written once more; a second failure of any kind
  // leaves the events pending.
  if (IsDamage(rc)) {
    db_.Recover(sqlite3_errstr(rc), [this](const std::string& w) { WarnLocked(w); });
    rc = WriteLocked(pending_);
  }
  if (Ok(rc)) {
    pending_.clear();
    writeFailing_ = false;
    return;
  }
  // Kept for the next report to try again; said once per run of failures.
  if (!writeFailing_) WarnLocked(std::string("analytics: cannot queue events (") + sqlite3_errstr(rc) + ")");
  // Three failed writes in a row give one warning; a success clears the flag, so the next failure
  // is announced again.
  writeFailing_ = true;
}

int Analytics::WriteLocked(const std::vector<Pending>& events) {
  const bool batch = events.size() > 1;
  if (batch) {
    // Several events go in as one transaction, so a failure part-way leaves none of them and the
    // retry cannot insert some twice. IMMEDIATE takes the write lock up front, so a busy file
    // shows before any insert. A single event needs no explicit transaction.
    int rc = db_.Exec("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
  }
  int rc = SQLITE_DONE;
  {
    auto insert = db_.Prepare("INSERT INTO events (session, id, time, op, arg) VALUES (?1, ?2, ?3, ?4, ?5)");
    for (const Pending& e : events) {
      insert->Reset();
      insert->Bind(1, session_).Bind(2, e.id).Bind(3, e.time).Bind(4, std::string_view(e.op));
      if (e.arg)
        insert->Bind(5, static_cast<std::int64_t>(*e.arg));
      else
        insert->BindNull(5);
      rc = insert->Run();
      if (!Ok(rc)) break;
    }
  }
  if (batch) {
    // The rollback's own result is dropped so that the caller sees the error that stopped the
    // inserts.
    if (Ok(rc))
      rc = db_.Exec("COMMIT");
    else
      db_.Exec("ROLLBACK");
  }
  return rc;
}

std::vector<Analytics::QueuedEvent> Analytics::Queued() {
  WaitReady();
  std::vector<QueuedEvent> out;
  {
    std::lock_guard<std::mutex> g(mutex_);
    auto read = [&] {
      // The read may run again after a recovery, so rows from a broken first pass are discarded.
      out.clear();
      Statement s(db_.Handle(), "SELECT id, session, time, op, arg FROM events ORDER BY seq");
      int rc;
      while ((rc = s.Step()) == SQLITE_ROW) {
        std::optional<int> arg;
        if (!s.IsNull(4)) arg = static_cast<int>(s.Int(4));
        out.push_back({s.Int(0), s.Text(1), s.Real(2), s.Text(3), arg});
      }
      return rc;
    };
    int rc = read();
    if (IsDamage(rc)) {
      db_.Recover(sqlite3_errstr(rc), [this](const std::string& w) { WarnLocked(w); });
      rc = read();
    }
    if (!Ok(rc)) WarnLocked(std::string("analytics: cannot read the queue (") + sqlite3_errstr(rc) + ")");
    // Events still waiting for a write that failed are queued too, only not in the file yet.
    for (const Pending& e : pending_) out.push_back({e.id, session_, e.time, e.op, e.arg});
  }
  EmitWarnings();
  return out;
}

void Analytics::EmitWarnings() {
  std::vector<std::string> out;
  {
    std::lock_guard<std::mutex> g(mutex_);
    // Swapping empties the list under the lock, so each warning is logged once and no logging
    // happens while mutex_ is held.
    out.swap(warnings_);
  }
  for (auto& w : out) Log::Warning(w);
}

std::int64_t Analytics::MainMenuLoaded() { return Report("mainMenuLoaded", std::nullopt); }
std::int64_t Analytics::GameplayStarted() { return Report("gameplayStarted", std::nullopt); }
std::int64_t Analytics::LevelStarted(int level) { return Report("levelStarted", level); }
std::int64_t Analytics::LevelCompleted() { return Report("levelCompleted", std::nullopt); }
std::int64_t Analytics::LevelFailed() { return Report("levelFailed", std::nullopt); }
std::int64_t Analytics::TutorialStepStarted(int step) { return Report("tutorialStepStarted", step); }
std::int64_t Analytics::TutorialStepCompleted() { return Report("tutorialStepCompleted", std::nullopt); }
std::int64_t Analytics::TutorialStepFailed() { return Report("tutorialStepFailed", std::nullopt); }
