#pragma once
/// Keeps a test's settings store and analytics queue in a fresh directory of
/// its own, out of the user's data, and removes it afterwards.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/analytics/analytics.h"
#include "platform/store/settings_store.h"

class TestDataDir {
 public:
  explicit TestDataDir(const std::string& tag) {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("stillshot-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
    Analytics::Shutdown();
    SettingsStore::SetDataDir(path_);
  }
  ~TestDataDir() {
    Analytics::Shutdown();
    SettingsStore::SetDataDir({});
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TestDataDir(const TestDataDir&) = delete;
  TestDataDir& operator=(const TestDataDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
