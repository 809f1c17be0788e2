#pragma once
/// One SQLite connection to one small local file (the settings store, the
/// analytics queue), opened for crash-safe single-row writes, plus a prepared
/// statement wrapper. Opening never fails from the caller's point of view: a
/// damaged file is moved aside and replaced; a file that can be read but not
/// written may be opened read-only; and when nothing can be opened on disk the
/// data lives in memory for the rest of the run.
///
/// Writes never wait for another process's lock: once open, the connection's
/// busy timeout is zero and a write that meets a lock fails at once with
/// SQLITE_BUSY, for the caller to keep and try again later. Only opening
/// waits (briefly) for another process that is creating the same file.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

/// Receives a problem found while opening. The caller chooses where it goes
/// (straight to the log, or held until the caller's own thread can log it).
using DbWarn = std::function<void(const std::string&)>;

/// What a file must hold to be usable: one table with exactly these columns.
struct DbSchema {
  std::string table;
  std::vector<std::string> columns;
  /// Creates the table (and nothing that takes data).
  std::string createSql;
};

/// Whether an SQLite result code means the file itself is bad, so it should be
/// moved aside rather than retried.
bool IsDamage(int rc);

/// Moves `file` (and its write-ahead log) aside under a `.broken-<time>` name,
/// drops its shared-memory index, and returns where it went; nullopt when it
/// could be neither renamed nor removed.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file);

class Statement;

/// A cached statement lent out by SqliteDb::Prepare: reset and unbound when the
/// loan ends, so no read stays open and the next borrower starts clean.
class StatementLoan {
 public:
  explicit StatementLoan(Statement& s) : s_(&s) {}
  ~StatementLoan();
  StatementLoan(StatementLoan&& o) noexcept : s_(o.s_) { o.s_ = nullptr; }
  StatementLoan(const StatementLoan&) = delete;
  StatementLoan& operator=(const StatementLoan&) = delete;
  StatementLoan& operator=(StatementLoan&&) = delete;
  Statement* operator->() const { return s_; }
  Statement& operator*() const { return *s_; }

 private:
  Statement* s_;
};

class SqliteDb {
 public:
  /// How the file is open: for writing; only for reading (writes are the
  /// caller's to keep); or not at all, with an empty in-memory database instead.
  enum class Access { ReadWrite, ReadOnly, Memory };

  /// `what` names the file in warnings ("settings store", "analytics queue"),
  /// `lost` says what not saving it costs ("progress will not be saved").
  /// With `readOnlyFallback`, a file that cannot be written is still opened
  /// for reading (a directory without write access, a read-only file).
  SqliteDb(std::filesystem::path file, DbSchema schema, std::string what, std::string lost,
           bool readOnlyFallback = false);
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  /// Opens the file: WAL journal, synchronous=NORMAL, integrity and shape
  /// checked, table created if missing. Damaged → moved aside and a fresh file
  /// made; unopenable → an in-memory database.
  void Open(const DbWarn& warn);
  /// Called when an operation hit damage after opening: close, move aside, reopen.
  void Recover(const std::string& reason, const DbWarn& warn);
  void Close();

  sqlite3* Handle() const { return db_; }
  Access access() const { return access_; }
  bool InMemory() const { return access_ == Access::Memory; }
  /// Why the file is not open for writing ("" while it is).
  const std::string& Problem() const { return problem_; }
  /// How long a statement waits for another connection's lock (0 once open).
  void SetBusyTimeout(int ms);
  const std::filesystem::path& File() const { return file_; }
  /// Runs SQL that takes no parameters (pragmas, transaction control); returns the result code.
  int Exec(const char* sql);
  /// The statement for `sql`, prepared once per connection (reads happen every
  /// frame; preparing costs more than running). Not for concurrent borrowers.
  StatementLoan Prepare(const std::string& sql);

 private:
  enum class Outcome { Ok, Damaged, CannotOpen, ReadOnly, Busy };
  Outcome TryOpen(std::string& reason);
  /// TryOpen again while another process is in the middle of setting the
  /// same file up (SQLite refuses some of those clashes without waiting).
  Outcome TryOpenPatiently(std::string& reason);
  /// Opens the file for reading only: a plain read-only open, else (a WAL
  /// file in a directory where its index cannot be made) an immutable one.
  bool TryOpenReadOnly(std::string& reason);
  /// Checks the file and creates the table if it is missing.
  Outcome CheckShape(bool writable, std::string& reason);
  void OpenInMemory(const DbWarn& warn);
  void OpenFailed(const std::string& reason, const DbWarn& warn);

  std::filesystem::path file_;
  DbSchema schema_;
  std::string what_;
  std::string lost_;
  bool readOnlyFallback_;
  sqlite3* db_ = nullptr;  // owned; closed by Close
  Access access_ = Access::Memory;
  std::string problem_;
  std::unordered_map<std::string, std::unique_ptr<Statement>> prepared_;  // finalized before db_ closes
};

/// A prepared statement, finalized when it goes out of scope. Binding indexes
/// start at 1, column indexes at 0 (as in SQLite). A statement that failed to
/// prepare reports its error from Step.
class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, std::string_view text);
  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, double value);
  Statement& BindNull(int index);

  /// SQLITE_ROW, SQLITE_DONE or an error code.
  int Step();
  /// Steps to the end; SQLITE_DONE on success.
  int Run();
  void Reset();

  bool IsNull(int column) const;
  std::int64_t Int(int column) const;
  double Real(int column) const;
  std::string Text(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;  // owned; finalized in the destructor
  int prepareRc_;
};
