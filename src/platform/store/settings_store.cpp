/*
 * Keeps integer and float settings in an SQLite table, with an in-memory overlay for changes the
 * file has not taken. A change goes into held_ first and SaveLocked then tries to write the
 * overlay out, so a failed write only leaves it there for a later Save. Reads look in the overlay
 * before the file. The private helpers expect mutex_ to be held already and must not lock it
 * again. A second mutex in Process guards the one shared store and its directory.
 */
#include "platform/store/settings_store.h"

#include <SDL.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <map>

#include "platform/engine/log.h"

namespace fs = std::filesystem;

namespace {

// `value` has no declared type so SQLite keeps what was bound (an integer
// stays an integer, 3.0 stays a real); `type` says how to read it back.
// SQLite stores a NaN as NULL, so a float may be NULL.
DbSchema Schema() {
  // SqliteDb compares the column list with the table by name and order and treats a difference as
  // damage, moving the file aside. The SQL must begin with exactly "CREATE TABLE ", because the
  // read-only path cuts those 13 characters to make a temporary table.
  return {"settings",
          {"key", "type", "value"},
          "CREATE TABLE settings ("
          " key TEXT PRIMARY KEY NOT NULL,"
          " type TEXT NOT NULL CHECK (type IN ('int', 'float')),"
          " value)"};
}

// These words must match the CHECK in the schema and the "int" comparisons in Lookup and All.
const char* TypeName(SettingsStore::Type t) { return t == SettingsStore::Type::Int ? "int" : "float"; }

void Warn(const std::string& text) { Log::Warning(text); }

struct Process {
  std::mutex mutex;
  std::optional<fs::path> dir;
  std::unique_ptr<SettingsStore> store;
};
// Built on first use and destroyed at normal exit, when the store's destructor makes its last
// save.
Process& process() {
  static Process p;
  return p;
}

fs::path PrefPath() {
  char* raw = SDL_GetPrefPath("stillshot", "stillshot");
  if (!raw) {
    Log::Warning(std::string("no per-user data directory (") + SDL_GetError() + "); using the working directory");
    std::error_code ec;
    return fs::current_path(ec);
  }
  fs::path dir(raw);
  SDL_free(raw);
  // SDL ends the path with a separator; drop it so paths print cleanly.
  if (!dir.has_filename()) dir = dir.parent_path();
  return dir;
}

// The caller holds p.mutex; Get could not call DataDir instead, which would lock the same mutex
// twice.
fs::path DataDirLocked(Process& p) { return p.dir ? *p.dir : PrefPath(); }

// The bounds are tested before rounding so that lround gets only values an int can hold: 1e10
// gives INT_MAX, 2.5 gives 3 and -2.5 gives -3.
int ClampToInt(double v, int fallback) {
  if (std::isnan(v)) return fallback;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(std::lround(v));
}

}  // namespace

SettingsStore::SettingsStore(const fs::path& dir)
    : file_(dir / "settings.db"), db_(file_, Schema(), "settings store", "progress will not be saved", /*readOnlyFallback=*/true) {
  db_.Open(Warn);
}

// The last try for held changes; what the file refuses here is gone with the object.
SettingsStore::~SettingsStore() {
  std::lock_guard<std::mutex> g(mutex_);
  if (!held_.empty() || heldClear_) SaveLocked();
}

SettingsStore& SettingsStore::Get() {
  Process& p = process();
  std::lock_guard<std::mutex> g(p.mutex);
  if (!p.store) p.store = std::make_unique<SettingsStore>(DataDirLocked(p));
  return *p.store;
}

SettingsStore* SettingsStore::Find() {
  Process& p = process();
  std::lock_guard<std::mutex> g(p.mutex);
  return p.store.get();
}

void SettingsStore::SetDataDir(const fs::path& dir) {
  Process& p = process();
  std::lock_guard<std::mutex> g(p.mutex);
  // Destroying the store gives its held changes a last try at the old file.
  p.store.reset();
  if (dir.empty())
    p.dir.reset();
  else
    p.dir = dir;
}

fs::path SettingsStore::DataDir() {
  Process& p = process();
  std::lock_guard<std::mutex> g(p.mutex);
  return DataDirLocked(p);
}

// `op` may run twice, so it must reset its output and prepare its statements inside: Recover
// destroys the cached ones, and a loan still alive then would dangle.
bool SettingsStore::Run(const char* action, const std::function<int()>& op) {
  int rc = op();
  if (IsDamage(rc)) {
    db_.Recover(sqlite3_errstr(rc), Warn);
    rc = op();
  }
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
  Log::Warning(std::string("settings store: cannot ") + action + " (" + sqlite3_errstr(rc) + ")");
  return false;
}

SettingsStore::Found SettingsStore::Lookup(const std::string& key) {
  // A held deletion is an entry without a value; it ends the search here, so the old row in the
  // file stays hidden.
  if (auto it = held_.find(key); it != held_.end()) return {false, it->second};
  if (heldClear_) return {};
  Found found;
  found.error = !Run("read a key", [&] {
    found.value.reset();
    auto s = db_.Prepare("SELECT type, value FROM settings WHERE key = ?1");
    s->Bind(1, key);
    int rc = s->Step();
    if (rc == SQLITE_ROW) {
      Type type = s->Text(0) == "int" ? Type::Int : Type::Float;
      double f = s->IsNull(1) ? std::numeric_limits<double>::quiet_NaN() : s->Real(1);
      // Both number fields are filled, but readers choose by `type`.
      found.value = Stored{type, s->Int(1), f};
    }
    return rc;
  });
  return found;
}

int SettingsStore::WriteHeld() {
  auto apply = [this](const std::string& key, const std::optional<Stored>& v) {
    if (!v) {
      auto s = db_.Prepare("DELETE FROM settings WHERE key = ?1");
      s->Bind(1, key);
      return s->Run();
    }
    auto s = db_.Prepare(
        "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3)"
        " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
    s->Bind(1, key).Bind(2, std::string_view(TypeName(v->type)));
    if (v->type == Type::Int)
      s->Bind(3, v->i);
    else if (std::isnan(v->f))
      s->BindNull(3);
    else
      s->Bind(3, v->f);
    return s->Run();
  };
  // One change is one statement, which SQLite commits before Step returns;
  // several go in one transaction so that a failure leaves none of them.
  const bool batch = held_.size() + (heldClear_ ? 1 : 0) > 1;
  int rc;
  // IMMEDIATE takes the write lock up front, so another writer's lock is met before anything
  // changes.
  if (batch && (rc = db_.Exec("BEGIN IMMEDIATE")) != SQLITE_OK) return rc;
  rc = SQLITE_DONE;
  // The clear must come first: after DeleteAll and then SetInt("a", 1), the other order would
  // delete the new "a".
  if (heldClear_) rc = Statement(db_.Handle(), "DELETE FROM settings").Run();
  for (auto it = held_.begin(); rc == SQLITE_DONE && it != held_.end(); ++it) rc = apply(it->first, it->second);
  if (batch && rc == SQLITE_DONE) rc = db_.Exec("COMMIT");
  // Autocommit is off while a transaction is open, so this undoes a failed batch, including a
  // COMMIT that was refused, and is skipped where SQLite has already rolled back.
  if (!sqlite3_get_autocommit(db_.Handle())) db_.Exec("ROLLBACK");
  return rc == SQLITE_OK ? SQLITE_DONE : rc;
}

bool SettingsStore::SaveLocked() {
  if (held_.empty() && !heldClear_) return true;
  // Without a writable file, changes stay in held_ for the whole run and reads find them there.
  if (db_.access() != SqliteDb::Access::ReadWrite) return false;  // said when it was opened
  int rc = WriteHeld();
  if (IsDamage(rc)) {
    // The fresh file gets what was held: nothing set this run is lost with the old one.
    db_.Recover(sqlite3_errstr(rc), Warn);
    // Recovery may have ended in an in-memory database; writing there would empty held_ and report
    // the changes as saved.
    if (db_.access() != SqliteDb::Access::ReadWrite) return false;
    rc = WriteHeld();
  }
  if (rc == SQLITE_DONE) {
    held_.clear();
    heldClear_ = false;
    if (failing_) Log::Line("settings store: saved again; the progress kept in memory is in " + file_.string());
    failing_ = false;
    lastError_.clear();
    return true;
  }
  lastError_ = sqlite3_errstr(rc);
  if (!failing_)
    Log::Warning("settings store: cannot save to " + file_.string() + " (" + lastError_ +
                 "); keeping the progress in memory and saving it as soon as the file takes writes again");
  failing_ = true;
  return false;
}

void SettingsStore::Change(const std::string& key, std::optional<Stored> value) {
  // A later change to the same key replaces the earlier one, so setting "a" to 1 and then 2 under
  // a lock leaves one entry to write.
  held_[key] = value;
  SaveLocked();
}

bool SettingsStore::Save(std::chrono::milliseconds patience) {
  std::lock_guard<std::mutex> g(mutex_);
  if (held_.empty() && !heldClear_) return true;
  // The longer wait wins: Save(0) with a standing patience of 200 ms still waits up to 200 ms.
  db_.SetBusyTimeout(static_cast<int>(std::max(patience, patience_).count()));
  bool ok = SaveLocked();
  db_.SetBusyTimeout(static_cast<int>(patience_.count()));
  return ok;
}

void SettingsStore::SetPatience(std::chrono::milliseconds patience) {
  std::lock_guard<std::mutex> g(mutex_);
  patience_ = patience;
  db_.SetBusyTimeout(static_cast<int>(patience_.count()));
}

std::size_t SettingsStore::Unsaved() {
  std::lock_guard<std::mutex> g(mutex_);
  // A held clear counts as one change, however many keys it removes.
  return held_.size() + (heldClear_ ? 1 : 0);
}

std::string SettingsStore::Problem() {
  std::lock_guard<std::mutex> g(mutex_);
  // The reason from opening comes first, since SaveLocked sets no lastError_ when the file is not
  // writable.
  if (!db_.Problem().empty()) return db_.Problem();
  if (!held_.empty() || heldClear_) return "cannot write " + file_.string() + " (" + lastError_ + ")";
  return {};
}

bool SettingsStore::Readable() {
  std::lock_guard<std::mutex> g(mutex_);
  return db_.access() != SqliteDb::Access::Memory;
}

bool SettingsStore::Writable() {
  std::lock_guard<std::mutex> g(mutex_);
  return db_.access() == SqliteDb::Access::ReadWrite;
}

bool SettingsStore::HasKey(const std::string& key) {
  std::lock_guard<std::mutex> g(mutex_);
  // A key that could not be read may well be there: callers that store a
  // default when a key is missing must not write it over the real value.
  Found f = Lookup(key);
  return f.error || f.value.has_value();
}

int SettingsStore::GetInt(const std::string& key, int fallback) {
  std::lock_guard<std::mutex> g(mutex_);
  auto v = Lookup(key).value;
  if (!v) return fallback;
  // The file can hold 64-bit integers, so 5000000000 reads as 2147483647.
  if (v->type == Type::Int) return static_cast<int>(std::clamp<std::int64_t>(v->i, INT_MIN, INT_MAX));
  return ClampToInt(v->f, fallback);
}

float SettingsStore::GetFloat(const std::string& key, float fallback) {
  std::lock_guard<std::mutex> g(mutex_);
  auto v = Lookup(key).value;
  if (!v) return fallback;
  // A stored NaN comes back as NaN, not as the fallback, and integers beyond 2^24 may round:
  // 16777217 reads as 16777216.
  return v->type == Type::Int ? static_cast<float>(v->i) : static_cast<float>(v->f);
}

void SettingsStore::SetInt(const std::string& key, int value) {
  std::lock_guard<std::mutex> g(mutex_);
  // Counted under mutex_, so a reader that sees the new count and then calls a getter waits until
  // the change is in held_.
  ++writes_;
  Change(key, Stored{Type::Int, value, 0.0});
}

void SettingsStore::SetFloat(const std::string& key, float value) {
  std::lock_guard<std::mutex> g(mutex_);
  ++writes_;
  Change(key, Stored{Type::Float, 0, static_cast<double>(value)});
}

void SettingsStore::DeleteKey(const std::string& key) {
  std::lock_guard<std::mutex> g(mutex_);
  ++writes_;
  Change(key, std::nullopt);
}

void SettingsStore::DeleteAll() {
  std::lock_guard<std::mutex> g(mutex_);
  ++writes_;
  // Earlier held changes are overtaken by the clear; heldClear_ then hides the file's rows from
  // reads until the delete is saved.
  held_.clear();
  heldClear_ = true;
  SaveLocked();
}

std::vector<SettingsStore::Entry> SettingsStore::All() {
  std::lock_guard<std::mutex> g(mutex_);
  std::map<std::string, Entry> merged;
  if (!heldClear_) {
    Run("list the keys", [&] {
      // A second run after recovery must not keep rows from the damaged file.
      merged.clear();
      Statement s(db_.Handle(), "SELECT key, type, value FROM settings ORDER BY key");
      int rc;
      while ((rc = s.Step()) == SQLITE_ROW) {
        Type type = s.Text(1) == "int" ? Type::Int : Type::Float;
        double value = s.IsNull(2)         ? std::numeric_limits<double>::quiet_NaN()
                       : type == Type::Int ? static_cast<double>(s.Int(2))
                                           : s.Real(2);
        std::string key = s.Text(0);
        merged[key] = {key, type, value};
      }
      return rc;
    });
  }
  // Lays the held changes over the file's rows: with a=1 and b=2 in the file, a held deletion of a
  // and a held c=3 give b=2, c=3.
  for (auto& [key, v] : held_) {
    if (!v)
      merged.erase(key);
    else
      merged[key] = {key, v->type, v->type == Type::Int ? static_cast<double>(v->i) : v->f};
  }
  std::vector<Entry> out;
  out.reserve(merged.size());
  for (auto& [key, e] : merged) out.push_back(std::move(e));
  return out;
}

bool SettingsStore::InMemory() {
  std::lock_guard<std::mutex> g(mutex_);
  return db_.InMemory();
}
