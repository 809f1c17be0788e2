/*
 * Gives a test a directory of its own and deletes it when the helper goes. In game-data mode the
 * constructor also points the settings store at it, and the destructor resets the store before
 * removing the files. Both shut analytics down before moving the store. The byte helpers use
 * binary streams, so contents pass through unconverted.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/analytics/analytics.h"
#include "platform/store/settings_store.h"

TempDir::TempDir(const std::string& tag, Use use) : use_(use) {
  // mkdtemp makes a name no other process holds, whatever ran before.
  std::string pattern = (std::filesystem::temp_directory_path() / ("stillshot-" + tag + "-XXXXXX")).string();
  // mkdtemp overwrites the six X characters in place, so pattern holds the real name afterwards.
  if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary directory from " << pattern;
  path_ = pattern;
  if (use_ == kGameData) {
    // The queue's thread holds the old directory's database open.
    Analytics::Shutdown();
    SettingsStore::SetDataDir(path_);
  }
}

TempDir::~TempDir() {
  if (use_ == kGameData) {
    // Both close their files before the directory goes.
    Analytics::Shutdown();
    SettingsStore::SetDataDir({});
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::filesystem::path> TempDir::Matching(const std::string& prefix) const {
  std::vector<std::filesystem::path> out;
  for (auto& e : std::filesystem::directory_iterator(path_))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
  return out;
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}
