// Writes the file does not take: another connection holds the write lock.
// They must neither wait for it nor be lost: reads see them at once, and the
// next save after the lock goes writes them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <string>

#include "platform/engine/log.h"
#include "platform/store/settings_store.h"
#include "support/store_file.h"
#include "support/temp_dir.h"

namespace {

// The default file system of SQLite, counting its sleeps: a busy timeout
// sleeps while it waits for a lock, so no sleep means no write waited.
std::atomic<int> sleeps{0};
sqlite3_vfs counting;
sqlite3_vfs* real = nullptr;

int CountingSleep(sqlite3_vfs*, int micros) {
  ++sleeps;
  return real->xSleep(real, micros);
}

class CountSleeps {
 public:
  CountSleeps() {
    real = sqlite3_vfs_find(nullptr);
    counting = *real;
    counting.zName = "counting-sleeps";
    counting.xSleep = CountingSleep;
    sqlite3_vfs_register(&counting, /*makeDflt=*/1);
    sleeps = 0;
  }
  ~CountSleeps() {
    sqlite3_vfs_unregister(&counting);
    sqlite3_vfs_register(real, 1);
  }
};

using store_file::InFile;
using store_file::WriteLock;

int WarningsWith(const LogCapture& log, const std::string& text) {
  int n = 0;
  for (auto& e : log.Entries()) n += e.level == LogLevel::Warning && e.text.find(text) != std::string::npos;
  return n;
}

bool Mentions(const LogCapture& log, const std::string& text) {
  for (auto& e : log.Entries())
    if (e.text.find(text) != std::string::npos) return true;
  return false;
}

TEST(SettingsStoreHeld, WritesUnderAnotherConnectionsLockAreHeldReadAndSavedAfterIt) {
  TempDir dir;
  const auto file = dir / "settings.db";
  { SettingsStore(dir.path()).SetInt("level", 3); }
  CountSleeps count;
  LogCapture log;
  auto lock = std::make_unique<WriteLock>(file);
  SettingsStore store(dir.path());
  ASSERT_FALSE(store.InMemory());
  EXPECT_EQ(store.GetInt("level"), 3) << "the file is read under another's write lock";

  store.SetInt("level", 4);
  store.SetFloat("totalMoney", 7.5f);
  store.SetInt("Gaslevel", 2);
  store.DeleteKey("Gaslevel");
  EXPECT_EQ(sleeps, 0) << "a write waited for the lock";
  EXPECT_EQ(store.GetInt("level"), 4);
  EXPECT_EQ(store.GetFloat("totalMoney"), 7.5f);
  EXPECT_FALSE(store.HasKey("Gaslevel"));
  ASSERT_EQ(store.All().size(), 2u);
  EXPECT_EQ(store.All()[0].key, "level");
  EXPECT_EQ(store.Unsaved(), 3u);
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(InFile(file, "level"), 3);
  EXPECT_EQ(WarningsWith(log, "cannot save"), 1) << "one warning for a run of failures";
  EXPECT_NE(store.Problem().find("locked"), std::string::npos) << store.Problem();

  lock->Release();
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(store.Unsaved(), 0u);
  EXPECT_EQ(store.Problem(), "");
  EXPECT_EQ(InFile(file, "level"), 4);
  EXPECT_EQ(InFile(file, "Gaslevel"), -1);
  EXPECT_TRUE(Mentions(log, "saved again"));
  EXPECT_EQ(sleeps, 0);
}

TEST(SettingsStoreHeld, DeleteAllUnderALockHidesTheFileUntilItIsSaved) {
  TempDir dir;
  const auto file = dir / "settings.db";
  {
    SettingsStore s(dir.path());
    s.SetInt("level", 6);
    s.SetFloat("totalMoney", 40);
  }
  LogCapture log;
  SettingsStore store(dir.path());
  {
    WriteLock lock(file);
    store.DeleteAll();
    store.SetInt("level", 1);
    EXPECT_FALSE(store.HasKey("totalMoney"));
    ASSERT_EQ(store.All().size(), 1u);
    EXPECT_EQ(store.GetInt("level"), 1);
    EXPECT_EQ(InFile(file, "totalMoney"), 40);
  }
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(InFile(file, "totalMoney"), -1);
  EXPECT_EQ(InFile(file, "level"), 1);
}

TEST(SettingsStoreHeld, AStoreClosedUnderALockSavesWhatItCanAndTheFileStaysWhole) {
  // Held changes that never got in are lost with the process, never half-written.
  TempDir dir;
  const auto file = dir / "settings.db";
  { SettingsStore(dir.path()).SetInt("level", 2); }
  {
    LogCapture log;
    WriteLock lock(file);
    SettingsStore store(dir.path());
    store.SetInt("level", 5);
    store.SetInt("tutotialCount", 2);
  }
  LogCapture log;
  SettingsStore again(dir.path());
  EXPECT_EQ(again.GetInt("level"), 2);
  EXPECT_FALSE(again.HasKey("tutotialCount"));
  EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
