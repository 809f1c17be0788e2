#include "platform/store/settings_store.h"

#include <SDL.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "platform/engine/log.h"

namespace fs = std::filesystem;

namespace {

// `value` has no declared type so SQLite keeps what was bound (an integer
// stays an integer, 3.0 stays a real); `type` says how to read it back.
// SQLite stores a NaN as NULL, so a float may be NULL.
DbSchema Schema() {
  return {"settings",
          {"key", "type", "value"},
          "CREATE TABLE settings ("
          " key TEXT PRIMARY KEY NOT NULL,"
          " type TEXT NOT NULL CHECK (type IN ('int', 'float')),"
          " value)"};
}

const char* TypeName(SettingsStore::Type t) { return t == SettingsStore::Type::Int ? "int" : "float"; }

void Warn(const std::string& text) { Log::Warning(text); }

struct Process {
  std::mutex mutex;
  std::optional<fs::path> dir;
  std::unique_ptr<SettingsStore> store;
};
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

fs::path DataDirLocked(Process& p) { return p.dir ? *p.dir : PrefPath(); }

int ClampToInt(double v, int fallback) {
  if (std::isnan(v)) return fallback;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(std::lround(v));
}

}  // namespace

SettingsStore::SettingsStore(const fs::path& dir) : file_(dir / "settings.db"), db_(file_, Schema(), "settings store") {
  db_.Open(Warn);
}

SettingsStore::~SettingsStore() = default;

SettingsStore& SettingsStore::Get() {
  Process& p = process();
  std::lock_guard<std::mutex> g(p.mutex);
  if (!p.store) p.store = std::make_unique<SettingsStore>(DataDirLocked(p));
  return *p.store;
}

void SettingsStore::SetDataDir(const fs::path& dir) {
  Process& p = process();
  std::lock_guard<std::mutex> g(p.mutex);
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

std::optional<SettingsStore::Stored> SettingsStore::Lookup(const std::string& key) {
  std::optional<Stored> found;
  Run("read a key", [&] {
    found.reset();
    auto s = db_.Prepare("SELECT type, value FROM settings WHERE key = ?1");
    s->Bind(1, key);
    int rc = s->Step();
    if (rc == SQLITE_ROW) {
      Type type = s->Text(0) == "int" ? Type::Int : Type::Float;
      double f = s->IsNull(1) ? std::numeric_limits<double>::quiet_NaN() : s->Real(1);
      found = Stored{type, s->Int(1), f};
    }
    return rc;
  });
  return found;
}

void SettingsStore::Write(const std::string& key, Type type, std::int64_t i, double f) {
  // One statement outside any transaction: SQLite commits it before Step returns.
  Run("write a key", [&] {
    auto s = db_.Prepare(
        "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3)"
        " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
    s->Bind(1, key).Bind(2, std::string_view(TypeName(type)));
    if (type == Type::Int)
      s->Bind(3, i);
    else if (std::isnan(f))
      s->BindNull(3);
    else
      s->Bind(3, f);
    return s->Run();
  });
}

bool SettingsStore::HasKey(const std::string& key) {
  std::lock_guard<std::mutex> g(mutex_);
  return Lookup(key).has_value();
}

int SettingsStore::GetInt(const std::string& key, int fallback) {
  std::lock_guard<std::mutex> g(mutex_);
  auto v = Lookup(key);
  if (!v) return fallback;
  if (v->type == Type::Int) return static_cast<int>(std::clamp<std::int64_t>(v->i, INT_MIN, INT_MAX));
  return ClampToInt(v->f, fallback);
}

float SettingsStore::GetFloat(const std::string& key, float fallback) {
  std::lock_guard<std::mutex> g(mutex_);
  auto v = Lookup(key);
  if (!v) return fallback;
  return v->type == Type::Int ? static_cast<float>(v->i) : static_cast<float>(v->f);
}

void SettingsStore::SetInt(const std::string& key, int value) {
  std::lock_guard<std::mutex> g(mutex_);
  Write(key, Type::Int, value, 0.0);
}

void SettingsStore::SetFloat(const std::string& key, float value) {
  std::lock_guard<std::mutex> g(mutex_);
  Write(key, Type::Float, 0, static_cast<double>(value));
}

void SettingsStore::DeleteKey(const std::string& key) {
  std::lock_guard<std::mutex> g(mutex_);
  Run("delete a key", [&] {
    auto s = db_.Prepare("DELETE FROM settings WHERE key = ?1");
    s->Bind(1, key);
    return s->Run();
  });
}

void SettingsStore::DeleteAll() {
  std::lock_guard<std::mutex> g(mutex_);
  Run("delete every key", [&] { return Statement(db_.Handle(), "DELETE FROM settings").Run(); });
}

std::vector<SettingsStore::Entry> SettingsStore::All() {
  std::lock_guard<std::mutex> g(mutex_);
  std::vector<Entry> out;
  Run("list the keys", [&] {
    out.clear();
    Statement s(db_.Handle(), "SELECT key, type, value FROM settings ORDER BY key");
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW) {
      Type type = s.Text(1) == "int" ? Type::Int : Type::Float;
      double value = s.IsNull(2)         ? std::numeric_limits<double>::quiet_NaN()
                     : type == Type::Int ? static_cast<double>(s.Int(2))
                                         : s.Real(2);
      out.push_back({s.Text(0), type, value});
    }
    return rc;
  });
  return out;
}

bool SettingsStore::InMemory() {
  std::lock_guard<std::mutex> g(mutex_);
  return db_.InMemory();
}
