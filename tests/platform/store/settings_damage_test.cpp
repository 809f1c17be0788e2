// What happens to the store file when things go wrong outside the game: a
// damaged file, a process killed mid-run, a directory that cannot be used.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/engine/log.h"
#include "platform/store/settings_store.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Warnings(const LogCapture& log) {
  std::vector<std::string> out;
  for (auto& e : log.Entries())
    if (e.level == LogLevel::Warning) out.push_back(e.text);
  return out;
}

// A real store file with enough keys to span several pages.
void MakeBigStore(const fs::path& dir) {
  // The store is destroyed on return, so callers damage the file only once nothing here has it
  // open.
  SettingsStore store(dir);
  for (int i = 0; i < 400; ++i) store.SetInt("upgrade" + std::to_string(i) + "Level", i);
}

// sqlite3_open creates the file when there is none, so this can build a database from an empty
// directory.
void RunSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// One way to spoil a store. make gets an empty directory and must leave a settings.db in it,
// because the test reads that file straight afterwards.
struct Damage {
  const char* name;
  std::function<void(const fs::path& dir)> make;
};

const Damage kDamage[] = {
    {"garbage",
     [](const fs::path& dir) {
       std::string junk;
       for (int i = 0; i < 300; ++i) junk += "this is not a database at all. ";
       WriteBytes(dir / "settings.db", junk);
     }},
    {"truncated to half",
     [](const fs::path& dir) {
       MakeBigStore(dir);
       fs::resize_file(dir / "settings.db", fs::file_size(dir / "settings.db") / 2);
     }},
    {"truncated inside the header",
     [](const fs::path& dir) {
       MakeBigStore(dir);
       // SQLite's header is 100 bytes long, so 60 bytes cut it off partway.
       fs::resize_file(dir / "settings.db", 60);
     }},
    {"pages overwritten",
     [](const fs::path& dir) {
       MakeBigStore(dir);
       std::string bytes = ReadBytes(dir / "settings.db");
       // Starting at 4096, SQLite's default page size, leaves the first page and its header
       // intact, so the file still looks like a database at first sight.
       for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
       WriteBytes(dir / "settings.db", bytes);
     }},
    {"last page overwritten",
     [](const fs::path& dir) {
       // Only the integrity check at opening sees this: reads of other keys never touch the page.
       MakeBigStore(dir);
       std::string bytes = ReadBytes(dir / "settings.db");
       for (size_t i = bytes.size() - 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
       WriteBytes(dir / "settings.db", bytes);
     }},
    {"table of the wrong shape",
     [](const fs::path& dir) {
       // A sound SQLite file whose table has the right name but other columns, so no check of the
       // file's structure alone would find it.
       RunSql(dir / "settings.db",
              "CREATE TABLE settings (name TEXT, amount INTEGER); INSERT INTO settings VALUES ('a', 1)");
     }},
};

TEST(SettingsStoreDamage, DamagedFileIsMovedAsideAndAFreshStoreWorks) {
  for (const Damage& d : kDamage) {
    SCOPED_TRACE(d.name);
    TempDir dir;
    d.make(dir.path());
    // Taken before the store opens the file, to prove later that the copy moved aside is the
    // damaged file byte for byte.
    const std::string damaged = ReadBytes(dir / "settings.db");
    {
      // Declared before the store, so that warnings given while opening are captured.
      LogCapture log;
      SettingsStore store(dir.path());
      // The first read is where a lazily noticed problem would show up.
      EXPECT_EQ(store.GetInt("upgrade1Level", -1), -1);
      auto warnings = Warnings(log);
      // Must stop here on a mismatch, as the next lines index warnings[0].
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_NE(warnings[0].find("damaged"), std::string::npos) << warnings[0];
      EXPECT_NE(warnings[0].find((dir / "settings.db").string()), std::string::npos) << warnings[0];

      auto aside = dir.Matching("settings.db.broken-");
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_NE(warnings[0].find(aside[0].string()), std::string::npos) << warnings[0];
      // Compared inside EXPECT_TRUE so that a failure does not print two whole binary files.
      EXPECT_TRUE(ReadBytes(aside[0]) == damaged) << "the file moved aside was changed";

      // The replacement must be a real file, not the in-memory fallback used when the directory is
      // unusable.
      EXPECT_FALSE(store.InMemory());
      EXPECT_TRUE(store.All().empty());
      store.SetInt("level", 4);
      store.SetFloat("totalMoney", 2.5f);
    }
    LogCapture log;
    // Opened after the first store is gone: the values must come from disk, and the silent log
    // shows that the fresh file is not taken for damaged in its turn.
    SettingsStore again(dir.path());
    EXPECT_EQ(again.GetInt("level"), 4);
    EXPECT_EQ(again.GetFloat("totalMoney"), 2.5f);
    EXPECT_TRUE(log.Entries().empty());
  }
}

TEST(SettingsStoreDamage, EachDamagedFileGetsItsOwnPlaceAside) {
  TempDir dir;
  // Each round overwrites settings.db with new junk after the previous store has closed. The
  // rounds follow within moments, so three files at the end mean that the names set aside do not
  // collide even then.
  for (int i = 0; i < 3; ++i) {
    WriteBytes(dir / "settings.db", "junk number " + std::to_string(i) + std::string(2000, 'x'));
    LogCapture log;
    SettingsStore store(dir.path());
    store.SetInt("ok", i);
  }
  EXPECT_EQ(dir.Matching("settings.db.broken-").size(), 3u);
}

TEST(SettingsStoreDamage, AValueSetSurvivesTheProcessBeingKilled) {
  TempDir dir;
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    SettingsStore store(dir.path());
    for (int i = 0; i < 20; ++i) store.SetInt("level", i);
    store.SetFloat("totalMoney", 99.5f);
    // SIGKILL cannot be caught, so no destructor runs and nothing is flushed or closed on the way
    // out. The child also never returns into the test runner.
    kill(getpid(), SIGKILL);
    _exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Makes sure the child died from the signal; a normal exit would leave the test proving nothing.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  // The child never closed its connection, so its writes are still in the log.
  EXPECT_TRUE(fs::exists(dir / "settings.db-wal"));

  LogCapture log;
  SettingsStore store(dir.path());
  // The loop set 0 to 19 under one key, so 19 shows that the last write survived, not just some
  // earlier one.
  EXPECT_EQ(store.GetInt("level", -1), 19);
  EXPECT_EQ(store.GetFloat("totalMoney"), 99.5f);
  // Recovering the log after a kill is ordinary work and must not be reported as damage.
  EXPECT_TRUE(log.Entries().empty());
}

TEST(SettingsStoreDamage, UnusableDirectoryKeepsValuesForTheRun) {
  TempDir dir;
  // A plain file in the directory's place fails for every user, whereas a permission bit would not
  // stop root.
  WriteBytes(dir / "not-a-dir", "a file where the data directory should be");
  LogCapture log;
  SettingsStore store(dir / "not-a-dir");
  EXPECT_EQ(Warnings(log).size(), 1u);
  EXPECT_TRUE(store.InMemory());
  store.SetInt("level", 5);
  EXPECT_EQ(store.GetInt("level"), 5);
  EXPECT_EQ(store.All().size(), 1u);
}

}  // namespace
