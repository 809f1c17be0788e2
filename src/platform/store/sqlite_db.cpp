#include "platform/store/sqlite_db.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <system_error>
#include <thread>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Opening may meet another process creating the same fresh file (two starts
// at once); that takes milliseconds. Once open nothing waits.
constexpr int kOpenBusyTimeoutMs = 5000;

std::string Stamp() {
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Renames `from` to `to`, or deletes it when it cannot be renamed.
bool Shift(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(from, ec))) return true;
  fs::rename(from, to, ec);
  if (!ec) return true;
  return fs::remove(from, ec) && !ec;
}

// The integrity check lists every problem, one a line, under a banner; the
// first one is enough for a warning.
std::string FirstProblem(const std::string& report) {
  std::string text = report;
  const std::string banner = "*** in database main ***\n";
  if (text.rfind(banner, 0) == 0) text.erase(0, banner.size());
  return "integrity check: " + text.substr(0, text.find('\n'));
}

// SQLite says "unable to open database file" for every way a directory can
// be unusable; the directory itself usually tells which.
std::string Explain(const fs::path& dir, const std::string& reason) {
  std::error_code ec;
  auto st = fs::status(dir, ec);
  if (fs::exists(st) && !fs::is_directory(st)) return dir.string() + " is not a directory";
  if (fs::exists(st) && ::access(dir.c_str(), R_OK | X_OK) != 0) return dir.string() + " cannot be read";
  if (!fs::exists(st)) return dir.string() + " cannot be made";
  return reason;
}

}  // namespace

bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::optional<fs::path> MoveAside(const fs::path& file) {
  const std::string base = file.string() + ".broken-" + Stamp();
  fs::path aside = base;
  std::error_code ec;
  for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = base + "-" + std::to_string(n);

  fs::rename(file, aside, ec);
  if (ec) {
    // Keeping a copy is a courtesy; a fresh store is what matters.
    if (!fs::remove(file, ec) || ec) return std::nullopt;
    aside.clear();
  }
  // A leftover log would be replayed into the fresh file, so it goes with the
  // broken one; the shared-memory index is rebuilt from the log anyway.
  const fs::path wal = file.string() + "-wal";
  const fs::path journal = file.string() + "-journal";
  if (aside.empty()) {
    fs::remove(wal, ec);
    fs::remove(journal, ec);
  } else {
    Shift(wal, aside.string() + "-wal");
    Shift(journal, aside.string() + "-journal");
  }
  fs::remove(file.string() + "-shm", ec);
  return aside;
}

SqliteDb::SqliteDb(fs::path file, DbSchema schema, std::string what, std::string lost, bool readOnlyFallback)
    : file_(std::move(file)),
      schema_(std::move(schema)),
      what_(std::move(what)),
      lost_(std::move(lost)),
      readOnlyFallback_(readOnlyFallback) {}

SqliteDb::~SqliteDb() { Close(); }

void SqliteDb::Close() {
  prepared_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  access_ = Access::Memory;
}

int SqliteDb::Exec(const char* sql) {
  if (!db_) return SQLITE_MISUSE;
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

StatementLoan SqliteDb::Prepare(const std::string& sql) {
  auto& slot = prepared_[sql];
  if (!slot) slot = std::make_unique<Statement>(db_, sql);
  return StatementLoan(*slot);
}

StatementLoan::~StatementLoan() {
  if (s_) s_->Reset();
}

SqliteDb::Outcome SqliteDb::TryOpen(std::string& reason) {
  Close();
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    Close();
    return Outcome::CannotOpen;
  }
  // SQLite falls back to reading a file it may not write without saying so.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    reason = "the file is read-only";
    Close();
    return Outcome::ReadOnly;
  }
  Outcome o = CheckShape(true, reason);
  if (o == Outcome::Ok) access_ = Access::ReadWrite;
  return o;
}

bool SqliteDb::TryOpenReadOnly(std::string& reason) {
  // A WAL file needs its shared-memory index, which a directory without write
  // access cannot get; immutable=1 reads the main file without one (what the
  // log held past the last checkpoint is then out of reach).
  const std::string immutable = "file:" + file_.string() + "?immutable=1";
  const struct {
    const char* name;
    int flags;
  } kWays[] = {{file_.c_str(), SQLITE_OPEN_READONLY}, {immutable.c_str(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI}};
  for (const auto& way : kWays) {
    Close();
    int rc = sqlite3_open_v2(way.name, &db_, way.flags, nullptr);
    if (rc != SQLITE_OK) {
      reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      continue;
    }
    std::string why;
    Outcome o = CheckShape(false, why);
    if (o == Outcome::Ok) {
      access_ = Access::ReadOnly;
      return true;
    }
    if (!why.empty()) reason = why;
  }
  Close();
  return false;
}

SqliteDb::Outcome SqliteDb::CheckShape(bool writable, std::string& reason) {
  auto fail = [&](int code) {
    reason = sqlite3_errmsg(db_);
    if (reason.empty() || reason == "not an error") reason = sqlite3_errstr(code);
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) return Outcome::Busy;
    return IsDamage(code) ? Outcome::Damaged : Outcome::CannotOpen;
  };
  // Another process may be creating this very file: wait for it while
  // opening, never afterwards.
  sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);

  // Checked before anything is written, so a file that gets moved aside is
  // kept exactly as it was found. The first read is of the header: a file
  // that is not a database fails here.
  int rc;
  {
    Statement check(db_, "PRAGMA quick_check");
    rc = check.Step();
    if (rc == SQLITE_ROW && check.Text(0) != "ok") {
      reason = FirstProblem(check.Text(0));
      return Outcome::Damaged;
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
  }
  auto columns = [&](std::vector<std::string>& out) {
    out.clear();
    Statement info(db_, "SELECT name FROM pragma_table_info(?1)");
    info.Bind(1, schema_.table);
    int r;
    while ((r = info.Step()) == SQLITE_ROW) out.push_back(info.Text(0));
    return r;
  };
  std::vector<std::string> found;
  if ((rc = columns(found)) != SQLITE_DONE) return fail(rc);
  auto wrongShape = [&] {
    reason = "table " + schema_.table + " has the wrong columns";
    return Outcome::Damaged;
  };
  if (!found.empty() && found != schema_.columns) return wrongShape();

  if (writable) {
    if ((rc = Exec("PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc);
    // With WAL, NORMAL never loses a committed transaction when the process dies.
    if ((rc = Exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
    if (found.empty()) {
      // Two processes starting on a fresh directory both find no table: the
      // one that comes second must see the first one's table, not fail on it.
      if ((rc = Exec("BEGIN IMMEDIATE")) != SQLITE_OK) return fail(rc);
      rc = columns(found);
      if (rc == SQLITE_DONE && found.empty()) rc = Exec(schema_.createSql.c_str());
      if (rc == SQLITE_OK || rc == SQLITE_DONE) rc = Exec("COMMIT");
      if (rc != SQLITE_OK) {
        Outcome o = fail(rc);
        Exec("ROLLBACK");
        return o;
      }
      if (!found.empty() && found != schema_.columns) return wrongShape();
    }
  }
  // An empty file read-only has no table; reads then find nothing, as in a fresh store.
  if (!writable && found.empty() && Exec(("CREATE TEMP TABLE " + schema_.createSql.substr(13)).c_str()) != SQLITE_OK)
    return fail(SQLITE_ERROR);
  sqlite3_busy_timeout(db_, 0);
  return Outcome::Ok;
}

SqliteDb::Outcome SqliteDb::TryOpenPatiently(std::string& reason) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kOpenBusyTimeoutMs);
  Outcome o = TryOpen(reason);
  while (o == Outcome::Busy && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    o = TryOpen(reason);
  }
  if (o == Outcome::Busy) {
    Close();
    o = Outcome::CannotOpen;
  }
  return o;
}

void SqliteDb::SetBusyTimeout(int ms) {
  if (db_) sqlite3_busy_timeout(db_, ms);
}

void SqliteDb::OpenInMemory(const DbWarn& warn) {
  Close();
  if (sqlite3_open(":memory:", &db_) != SQLITE_OK || Exec(schema_.createSql.c_str()) != SQLITE_OK) {
    warn(what_ + ": no in-memory database either; nothing will be kept");
    Close();
    return;
  }
  access_ = Access::Memory;
}

void SqliteDb::OpenFailed(const std::string& reason, const DbWarn& warn) {
  std::error_code ec;
  if (readOnlyFallback_) {
    std::string why;
    if (TryOpenReadOnly(why)) {
      problem_ = "cannot write " + file_.string() + " (" + reason + ")";
      warn(what_ + " " + file_.string() + " is read-only (" + reason +
           "); playing from what it holds, but " + lost_);
      return;
    }
    // Nothing there yet in a directory that can be read: a fresh store that cannot be saved.
    const bool absent = !fs::exists(fs::symlink_status(file_, ec)) && !ec &&
                        fs::is_directory(file_.parent_path(), ec) && ::access(file_.parent_path().c_str(), R_OK | X_OK) == 0;
    if (absent) {
      OpenInMemory(warn);
      if (db_) access_ = Access::ReadOnly;
      problem_ = "cannot create " + file_.string() + " (" + reason + ")";
      warn(what_ + " " + file_.string() + " cannot be created (" + reason + "); " + lost_);
      return;
    }
  }
  problem_ = "cannot open " + file_.string() + " (" + reason + ")";
  warn(what_ + " " + file_.string() + " cannot be opened (" + reason +
       "); keeping it in memory for this run, " + lost_);
  OpenInMemory(warn);
}

void SqliteDb::Open(const DbWarn& warn) {
  std::error_code ec;
  fs::create_directories(file_.parent_path(), ec);
  problem_.clear();
  std::string reason;
  Outcome outcome = TryOpenPatiently(reason);
  if (outcome == Outcome::Damaged) {
    Recover(reason, warn);
    return;
  }
  if (outcome != Outcome::Ok) OpenFailed(Explain(file_.parent_path(), reason), warn);
}

void SqliteDb::Recover(const std::string& reason, const DbWarn& warn) {
  Close();
  auto aside = MoveAside(file_);
  if (!aside) {
    problem_ = file_.string() + " is damaged (" + reason + ") and cannot be moved aside";
    warn(what_ + " " + problem_ + "; keeping it in memory for this run, " + lost_);
    OpenInMemory(warn);
    return;
  }
  std::string where = aside->empty() ? "deleted it" : "moved it to " + aside->string();
  warn(what_ + " " + file_.string() + " is damaged (" + reason + "); " + where + " and started a fresh one");
  std::string again;
  if (TryOpenPatiently(again) != Outcome::Ok) {
    problem_ = "cannot make " + file_.string() + " afresh (" + again + ")";
    warn(what_ + " " + file_.string() + " cannot be made afresh (" + again +
         "); keeping it in memory for this run, " + lost_);
    OpenInMemory(warn);
  }
}

Statement::Statement(sqlite3* db, std::string_view sql) {
  prepareRc_ = db ? sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) : SQLITE_MISUSE;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::Bind(int index, std::string_view text) {
  // An empty view may carry a null pointer, which SQLite would store as NULL.
  if (stmt_)
    sqlite3_bind_text(stmt_, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}
Statement& Statement::Bind(int index, std::int64_t value) {
  if (stmt_) sqlite3_bind_int64(stmt_, index, value);
  return *this;
}
Statement& Statement::Bind(int index, double value) {
  if (stmt_) sqlite3_bind_double(stmt_, index, value);
  return *this;
}
Statement& Statement::BindNull(int index) {
  if (stmt_) sqlite3_bind_null(stmt_, index);
  return *this;
}

int Statement::Step() {
  if (!stmt_) return prepareRc_ == SQLITE_OK ? SQLITE_DONE : prepareRc_;
  return sqlite3_step(stmt_);
}

int Statement::Run() {
  int rc;
  while ((rc = Step()) == SQLITE_ROW) {
  }
  return rc;
}

void Statement::Reset() {
  if (!stmt_) return;
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

bool Statement::IsNull(int column) const { return !stmt_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
std::int64_t Statement::Int(int column) const { return stmt_ ? sqlite3_column_int64(stmt_, column) : 0; }
double Statement::Real(int column) const { return stmt_ ? sqlite3_column_double(stmt_, column) : 0.0; }
std::string Statement::Text(int column) const {
  if (!stmt_) return {};
  const unsigned char* p = sqlite3_column_text(stmt_, column);
  int n = sqlite3_column_bytes(stmt_, column);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}
