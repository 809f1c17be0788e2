#include "platform/store/sqlite_db.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Another process of the game (a tester's --set-int run) may hold the write
// lock for a moment; wait for it rather than failing the write.
constexpr int kBusyTimeoutMs = 2000;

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

SqliteDb::SqliteDb(fs::path file, DbSchema schema, std::string what)
    : file_(std::move(file)), schema_(std::move(schema)), what_(std::move(what)) {}

SqliteDb::~SqliteDb() { Close(); }

void SqliteDb::Close() {
  prepared_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  inMemory_ = false;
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
  auto fail = [&](Outcome o) {
    reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    Close();
    return o;
  };
  auto classify = [&](int code) { return fail(IsDamage(code) ? Outcome::Damaged : Outcome::CannotOpen); };
  if (rc != SQLITE_OK) return fail(Outcome::CannotOpen);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  // Checked before anything is written, so a file that gets moved aside is
  // kept exactly as it was found. The first read is of the header: a file
  // that is not a database fails here.
  {
    Statement check(db_, "PRAGMA quick_check");
    rc = check.Step();
    if (rc == SQLITE_ROW && check.Text(0) != "ok") {
      reason = FirstProblem(check.Text(0));
      Close();
      return Outcome::Damaged;
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return classify(rc);
  }

  std::vector<std::string> columns;
  {
    Statement info(db_, "SELECT name FROM pragma_table_info(?1)");
    info.Bind(1, schema_.table);
    while ((rc = info.Step()) == SQLITE_ROW) columns.push_back(info.Text(0));
    if (rc != SQLITE_DONE) return classify(rc);
  }
  if (!columns.empty() && columns != schema_.columns) {
    reason = "table " + schema_.table + " has the wrong columns";
    Close();
    return Outcome::Damaged;
  }

  if ((rc = Exec("PRAGMA journal_mode=WAL")) != SQLITE_OK) return classify(rc);
  // With WAL, NORMAL never loses a committed transaction when the process dies.
  if ((rc = Exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return classify(rc);
  if (columns.empty() && (rc = Exec(schema_.createSql.c_str())) != SQLITE_OK) return classify(rc);
  return Outcome::Ok;
}

void SqliteDb::OpenInMemory(const DbWarn& warn) {
  Close();
  if (sqlite3_open(":memory:", &db_) != SQLITE_OK || Exec(schema_.createSql.c_str()) != SQLITE_OK) {
    warn(what_ + ": no in-memory database either; nothing will be kept");
    Close();
    return;
  }
  inMemory_ = true;
}

void SqliteDb::Open(const DbWarn& warn) {
  std::error_code ec;
  fs::create_directories(file_.parent_path(), ec);
  std::string reason;
  Outcome outcome = TryOpen(reason);
  if (outcome == Outcome::Damaged) {
    Recover(reason, warn);
    return;
  }
  if (outcome != Outcome::Ok) {
    warn(what_ + " " + file_.string() + " cannot be opened (" + reason + "); keeping it in memory for this run");
    OpenInMemory(warn);
  }
}

void SqliteDb::Recover(const std::string& reason, const DbWarn& warn) {
  Close();
  auto aside = MoveAside(file_);
  if (!aside) {
    warn(what_ + " " + file_.string() + " is damaged (" + reason +
         ") and cannot be moved aside; keeping it in memory for this run");
    OpenInMemory(warn);
    return;
  }
  std::string where = aside->empty() ? "deleted it" : "moved it to " + aside->string();
  warn(what_ + " " + file_.string() + " is damaged (" + reason + "); " + where + " and started a fresh one");
  std::string again;
  if (TryOpen(again) != Outcome::Ok) {
    warn(what_ + " " + file_.string() + " cannot be made afresh (" + again + "); keeping it in memory for this run");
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
