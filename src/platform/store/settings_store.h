#pragma once
/// The persistent key-value store of integers and floats (SQLite). Every write
/// is committed before it returns (WAL journal), so a value set survives the
/// process being killed right after. A damaged file is moved aside with a
/// warning and a fresh store is made. SQL is only ever built with bound
/// parameters.
///
/// A write the file does not take (another process holds the lock, the disk
/// is full, the file is read-only) is not lost and never waits: it is kept in
/// memory, every read sees it, and Save writes it once the file takes writes
/// again (the game calls it every frame). The first failure of a run of them
/// is warned about once.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/sqlite_db.h"

class SettingsStore {
 public:
  enum class Type { Int, Float };
  struct Entry {
    std::string key;
    Type type;
    double value;
  };

  /// Opens (creating if needed) the store file `settings.db` in `dir`.
  explicit SettingsStore(const std::filesystem::path& dir);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  /// The process's store. Opened on first use in the data directory.
  static SettingsStore& Get();
  /// The process's store if it is open, else none (nothing is opened).
  static SettingsStore* Find();
  /// Where the process's store lives: `--data-dir`, else SDL's pref path (an
  /// empty path goes back to that). Closes an open store so that the next Get
  /// opens the new place; call it before anyone holds on to Get's reference.
  static void SetDataDir(const std::filesystem::path& dir);
  /// The directory given to SetDataDir, else the per-user pref path (created by SDL).
  static std::filesystem::path DataDir();

  bool HasKey(const std::string& key);
  /// A float stored under `key` is rounded to the nearest int (clamped to the
  /// int range; NaN gives the fallback).
  int GetInt(const std::string& key, int fallback = 0);
  /// An int stored under `key` reads as that number.
  float GetFloat(const std::string& key, float fallback = 0);
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  /// Every stored key, sorted by key (bytewise).
  std::vector<Entry> All();

  const std::filesystem::path& File() const { return file_; }
  /// Whether the file could not be used and values are kept only for this run.
  bool InMemory();
  /// Whether what the file held could be read (or there is no file yet):
  /// false when the values start from nothing because the file is out of reach.
  bool Readable();
  /// Whether writes can reach the file at all (it is open for writing).
  bool Writable();
  /// Writes the changes held in memory, waiting up to `patience` for another
  /// process's lock (none during play). True when nothing is left unsaved.
  bool Save(std::chrono::milliseconds patience = std::chrono::milliseconds(0));
  /// How long every write may wait for another process's lock from now on:
  /// zero (the default) for the game, a moment for one-off tools (--set-int).
  void SetPatience(std::chrono::milliseconds patience);
  /// Changes made this run that are not in the file yet.
  std::size_t Unsaved();
  /// Counts this process's writes (set, delete): a reader polling a key every
  /// frame reads it again only when this moved, without a query each frame.
  std::uint64_t Writes() const { return writes_.load(std::memory_order_relaxed); }
  /// Why values are not being saved ("" while they are).
  std::string Problem();

 private:
  std::atomic<std::uint64_t> writes_{0};
  struct Stored {
    Type type;
    std::int64_t i;
    double f;
  };
  /// What a read found: nothing, a value, or an error (the key may exist).
  struct Found {
    bool error = false;
    std::optional<Stored> value;
  };
  Found Lookup(const std::string& key);
  /// Records a change (a value, or none for a deletion) and tries to save it.
  void Change(const std::string& key, std::optional<Stored> value);
  /// Writes every held change in one transaction; an SQLite result code.
  int WriteHeld();
  /// Tries to save what is held; the caller holds mutex_.
  bool SaveLocked();
  /// Runs `op` (which returns an SQLite result code); on damage, replaces the
  /// file and runs it once more. Other failures are logged under `action`.
  bool Run(const char* action, const std::function<int()>& op);

  std::filesystem::path file_;
  SqliteDb db_;
  std::mutex mutex_;
  // Changes not yet in the file, applied over what it holds: DeleteAll first
  // (when `heldClear_`), then each key's last value (none: deleted).
  bool heldClear_ = false;
  std::map<std::string, std::optional<Stored>> held_;
  std::chrono::milliseconds patience_{0};
  bool failing_ = false;  // the last save failed; warned once until one works
  std::string lastError_;
};
