#pragma once
/// The persistent key-value store of integers and floats (SQLite). Every write
/// is committed before it returns (WAL journal), so a value set survives the
/// process being killed right after. A damaged file is moved aside with a
/// warning and a fresh store is made. SQL is only ever built with bound
/// parameters.
#include <cstdint>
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

 private:
  struct Stored {
    Type type;
    std::int64_t i;
    double f;
  };
  std::optional<Stored> Lookup(const std::string& key);
  void Write(const std::string& key, Type type, std::int64_t i, double f);
  /// Runs `op` (which returns an SQLite result code); on damage, replaces the
  /// file and runs it once more. Other failures are logged under `action`.
  bool Run(const char* action, const std::function<int()>& op);

  std::filesystem::path file_;
  SqliteDb db_;
  std::mutex mutex_;
};
