// The process's own store: where it lives and how --data-dir moves it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/store/settings_store.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class ProcessStore : public ::testing::Test {
 protected:
  // The data directory is state of the whole process, so each test clears its override here. A
  // destructor's body runs before the members are destroyed, so the store is moved away while
  // `dir` still exists.
  ~ProcessStore() override { SettingsStore::SetDataDir({}); }
  TempDir dir;
};

TEST_F(ProcessStore, OpensInTheDataDirAndMovesWithIt) {
  const fs::path first = dir / "first/nested";
  const fs::path second = dir / "second";
  SettingsStore::SetDataDir(first);
  EXPECT_EQ(SettingsStore::DataDir(), first);
  EXPECT_EQ(SettingsStore::Get().File(), first / "settings.db");
  EXPECT_TRUE(fs::is_directory(first));
  SettingsStore::Get().SetInt("level", 6);

  // `second` must not show the value set under `first`, and going back must find it again: each
  // directory keeps its own settings.
  SettingsStore::SetDataDir(second);
  EXPECT_EQ(SettingsStore::Get().File(), second / "settings.db");
  EXPECT_FALSE(SettingsStore::Get().HasKey("level"));

  SettingsStore::SetDataDir(first);
  EXPECT_EQ(SettingsStore::Get().GetInt("level"), 6);
}

TEST_F(ProcessStore, WithoutADataDirItUsesThePerUserPrefPath) {
  // The text behind getenv's pointer may change once setenv runs, so it is copied first.
  // Afterwards `old` only tells whether the variable was set at all.
  const char* old = std::getenv("XDG_DATA_HOME");
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
  SettingsStore::SetDataDir({});
  const fs::path expected = dir / "stillshot/stillshot";
  EXPECT_EQ(SettingsStore::DataDir(), expected);
  EXPECT_TRUE(fs::is_directory(expected));
  EXPECT_EQ(SettingsStore::Get().File(), expected / "settings.db");
  SettingsStore::SetDataDir({});  // closes it before the directory goes
  if (old)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
